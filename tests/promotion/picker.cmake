# The poster promotion picker, its hand-over to the order form and where a confirmed
# promotion goes on a brochure menu.
velmo_add_test(tst_promotionpicker
    SOURCES picker/tst_promotionpicker.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../brochure/flow/menu/FlowTestFixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../brochure/flow/menu/FlowTestFixture.h
    LIBS velmo_promotion velmo_brochure_flow velmo_test_support TIMEOUT 90)
velmo_add_test(tst_menupromotionplacement
    SOURCES picker/tst_menupromotionplacement.cpp
    LIBS velmo_promotion)
