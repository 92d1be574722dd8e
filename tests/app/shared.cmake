# Tests of the shared screens and widgets.
set(shared_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/shared)
velmo_add_test(tst_shared_editfilters SOURCES ${shared_test_dir}/tst_editfilters.cpp LIBS velmo_app TIMEOUT 30)
velmo_add_test(tst_shared_views SOURCES ${shared_test_dir}/tst_sharedviews.cpp LIBS velmo_app TIMEOUT 30)
velmo_add_test(tst_shared_tablekit SOURCES ${shared_test_dir}/tst_tablekit.cpp LIBS velmo_app TIMEOUT 30)
velmo_add_test(tst_shared_customersearch
    SOURCES ${shared_test_dir}/tst_customersearch.cpp ${shared_test_dir}/ScreenFixture.cpp ${shared_test_dir}/ScreenFixture.h
    LIBS velmo_app velmo_test_support TIMEOUT 60)
velmo_add_test(tst_shared_manuals
    SOURCES ${shared_test_dir}/tst_manuals.cpp ${shared_test_dir}/ScreenFixture.cpp ${shared_test_dir}/ScreenFixture.h
    LIBS velmo_app velmo_test_support TIMEOUT 30)
velmo_add_test(tst_shared_suggestionmailbox
    SOURCES ${shared_test_dir}/tst_suggestionmailbox.cpp ${shared_test_dir}/ScreenFixture.cpp ${shared_test_dir}/ScreenFixture.h
    LIBS velmo_app velmo_test_support TIMEOUT 60)
# Deletable table rows and the collection view's selection.
velmo_add_test(tst_shared_tableediting SOURCES ${shared_test_dir}/tst_tableediting.cpp LIBS velmo_app TIMEOUT 30)
velmo_add_test(tst_shared_collectionselection SOURCES ${shared_test_dir}/tst_collectionselection.cpp LIBS velmo_app
    TIMEOUT 30)
velmo_add_test(tst_shared_carousel SOURCES ${shared_test_dir}/tst_carousel.cpp LIBS velmo_app TIMEOUT 30)
# Every screen in the app's window: each text reads on what it is drawn on, and the
# buttons are the named ones. Needs every scene the program registers.
velmo_add_test(tst_shared_onelook
    SOURCES ${shared_test_dir}/tst_onelook.cpp ${CMAKE_SOURCE_DIR}/tests/brochure/flow/menu/FlowTestFixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/brochure/flow/menu/FlowTestFixture.h
    ${CMAKE_SOURCE_DIR}/tests/brochure/flow/menu/EveryScene.h
    LIBS velmo_brochure_flow velmo_section_scenes velmo_test_session TIMEOUT 120)
