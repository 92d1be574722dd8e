# The QR re-print demand of a sent order.
velmo_add_test(tst_demandbrandqr SOURCES aftersales/tst_demandbrandqr.cpp LIBS velmo_orders_test_fixture TIMEOUT 90)
