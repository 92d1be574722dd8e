# The garment picker and its cart strip, offscreen, on a picker catalogue of our own in
# the session the screen fixture sets up.
velmo_add_test(tst_textileproducts
    SOURCES screens/tst_textileproducts.cpp screens/TextileScreenFixture.cpp screens/TextileScreenFixture.h
            TextileCatalogueFixture.cpp TextileCatalogueFixture.h
    LIBS velmo_textile velmo_test_support TIMEOUT 90)
# The road of a textile order from the home screen, online and offline.
velmo_add_test(tst_textileroad
    SOURCES screens/tst_textileroad.cpp screens/TextileScreenFixture.cpp screens/TextileScreenFixture.h
    LIBS velmo_textile velmo_test_support TIMEOUT 90)
# A saved textile order opened from the orders list, with the orders tests' fixture.
if(NOT TARGET velmo_orders_test_fixture)
    add_library(velmo_orders_test_fixture STATIC ${PROJECT_SOURCE_DIR}/tests/orders/support/OrdersTestFixture.cpp
                                                 ${PROJECT_SOURCE_DIR}/tests/orders/support/OrdersTestFixture.h)
    target_include_directories(velmo_orders_test_fixture PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(velmo_orders_test_fixture PUBLIC velmo_orders velmo_test_support Qt6::Test)
    target_compile_definitions(velmo_orders_test_fixture PRIVATE
        VELMO_BACKOFFICE_SAMPLES="${PROJECT_SOURCE_DIR}/tools/backoffice/data")
    velmo_apply_defaults(velmo_orders_test_fixture)
endif()
velmo_add_test(tst_textileorderediting SOURCES screens/tst_textileorderediting.cpp
    LIBS velmo_orders_test_fixture velmo_textile TIMEOUT 90)
