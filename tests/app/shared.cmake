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
velmo_add_test(tst_shared_carousel SOURCES ${shared_test_dir}/tst_carousel.cpp LIBS velmo_app TIMEOUT 30)
