# The QR re-print demand of a sent order.
if(NOT TARGET velmo_orders_test_fixture)
    add_library(velmo_orders_test_fixture STATIC support/OrdersTestFixture.cpp support/OrdersTestFixture.h)
    target_include_directories(velmo_orders_test_fixture PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(velmo_orders_test_fixture PUBLIC velmo_orders velmo_test_support Qt6::Test)
    target_compile_definitions(velmo_orders_test_fixture PRIVATE
        VELMO_BACKOFFICE_SAMPLES="${PROJECT_SOURCE_DIR}/tools/backoffice/data")
    velmo_apply_defaults(velmo_orders_test_fixture)
endif()
velmo_add_test(tst_demandbrandqr SOURCES aftersales/tst_demandbrandqr.cpp LIBS velmo_orders_test_fixture TIMEOUT 90)
