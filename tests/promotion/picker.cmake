# The poster promotion picker and its hand-over to the order form.
velmo_add_test(tst_promotionpicker
    SOURCES picker/tst_promotionpicker.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../brochure/flow/menu/FlowTestFixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../brochure/flow/menu/FlowTestFixture.h
    LIBS velmo_promotion velmo_brochure_flow velmo_test_session TIMEOUT 90)
