# The promotions section of a brochure menu, with the poster picker and form it opens.
velmo_add_test(tst_brochurepromotions
    SOURCES promotions/tst_brochurepromotions.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../flow/menu/FlowTestFixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../flow/menu/FlowTestFixture.h
    LIBS velmo_brochure_content velmo_promotion velmo_test_session TIMEOUT 90)
