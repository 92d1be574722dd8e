# The orders screen's lists: the server's answer, the merging of the saved list, the
# loading against the back-office peer, the cells and the ways in and out.
velmo_add_test(tst_orderlistanswer SOURCES list/tst_orderlistanswer.cpp LIBS velmo_core TIMEOUT 30)
velmo_add_test(tst_savedorderrows SOURCES list/tst_savedorderrows.cpp LIBS velmo_orders TIMEOUT 30)
foreach(test tst_ordersloading tst_orderscells tst_ordersnavigation)
    velmo_add_test(${test} SOURCES list/${test}.cpp LIBS velmo_orders_test_fixture TIMEOUT 90)
    target_compile_definitions(${test} PRIVATE VELMO_BACKOFFICE_SAMPLES="${PROJECT_SOURCE_DIR}/tools/backoffice/data")
endforeach()
# Off the main thread, reached from home, with the large catalogue.
velmo_add_test(tst_ordersbackgroundloading SOURCES list/tst_ordersbackgroundloading.cpp
        ${PROJECT_SOURCE_DIR}/bench/LargeCatalogue.cpp ${PROJECT_SOURCE_DIR}/bench/LargeCatalogue.h
    LIBS velmo_orders_test_fixture TIMEOUT 120)
target_compile_definitions(tst_ordersbackgroundloading PRIVATE
    VELMO_BACKOFFICE_SAMPLES="${PROJECT_SOURCE_DIR}/tools/backoffice/data")
# The orders opened from a desktop notification: it takes the notification service's
# name on the session bus, as the other desktop-notification tests do.
target_link_libraries(tst_ordersnavigation PRIVATE velmo_test_desktop_notifications)
set_tests_properties(tst_ordersnavigation PROPERTIES RESOURCE_LOCK desktop_notifications)
