# What the user does with the listed orders: edit, send, delete and copy, offscreen
# against the back-office peer with real order files.
# The orders tests' shared fixture, built once for all of them.
if(NOT TARGET velmo_orders_test_fixture)
    add_library(velmo_orders_test_fixture STATIC support/OrdersTestFixture.cpp support/OrdersTestFixture.h)
    target_include_directories(velmo_orders_test_fixture PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(velmo_orders_test_fixture PUBLIC velmo_orders velmo_test_support Qt6::Test)
    target_compile_definitions(velmo_orders_test_fixture PRIVATE
        VELMO_BACKOFFICE_SAMPLES="${PROJECT_SOURCE_DIR}/tools/backoffice/data")
    velmo_apply_defaults(velmo_orders_test_fixture)
endif()
foreach(test tst_ordersedit tst_orderssend tst_ordersdelete tst_orderscopy)
    velmo_add_test(${test} SOURCES actions/${test}.cpp LIBS velmo_orders_test_fixture TIMEOUT 120)
    target_compile_definitions(${test} PRIVATE VELMO_BACKOFFICE_SAMPLES="${PROJECT_SOURCE_DIR}/tools/backoffice/data")
endforeach()
