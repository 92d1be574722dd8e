# The orders screen's lists: the server's answer, the merging of the saved list, the
# loading against the back-office peer, the cells and the ways in and out.
# The orders tests' shared fixture, built once for all of them.
if(NOT TARGET velmo_orders_test_fixture)
    add_library(velmo_orders_test_fixture STATIC support/OrdersTestFixture.cpp support/OrdersTestFixture.h)
    target_include_directories(velmo_orders_test_fixture PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(velmo_orders_test_fixture PUBLIC velmo_orders velmo_test_support Qt6::Test)
    target_compile_definitions(velmo_orders_test_fixture PRIVATE
        VELMO_BACKOFFICE_SAMPLES="${PROJECT_SOURCE_DIR}/tools/backoffice/data")
    velmo_apply_defaults(velmo_orders_test_fixture)
endif()
velmo_add_test(tst_orderlistanswer SOURCES list/tst_orderlistanswer.cpp LIBS velmo_core TIMEOUT 30)
velmo_add_test(tst_savedorderrows SOURCES list/tst_savedorderrows.cpp LIBS velmo_orders TIMEOUT 30)
foreach(test tst_ordersloading tst_orderscells tst_ordersnavigation)
    velmo_add_test(${test} SOURCES list/${test}.cpp LIBS velmo_orders_test_fixture TIMEOUT 90)
    target_compile_definitions(${test} PRIVATE VELMO_BACKOFFICE_SAMPLES="${PROJECT_SOURCE_DIR}/tools/backoffice/data")
endforeach()
