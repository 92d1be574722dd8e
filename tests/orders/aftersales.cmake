# The sent list's filters and document links, and the claim about a sent order.
if(NOT TARGET velmo_orders_test_fixture)
    add_library(velmo_orders_test_fixture STATIC support/OrdersTestFixture.cpp support/OrdersTestFixture.h)
    target_include_directories(velmo_orders_test_fixture PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(velmo_orders_test_fixture PUBLIC velmo_orders velmo_test_support Qt6::Test)
    target_compile_definitions(velmo_orders_test_fixture PRIVATE
        VELMO_BACKOFFICE_SAMPLES="${PROJECT_SOURCE_DIR}/tools/backoffice/data")
    velmo_apply_defaults(velmo_orders_test_fixture)
endif()
foreach(test tst_orderssentfilters tst_claimorder)
    velmo_add_test(${test} SOURCES aftersales/${test}.cpp LIBS velmo_orders_test_fixture TIMEOUT 90)
endforeach()
