velmo_add_test(tst_orderrecords SOURCES tst_orderrecords.cpp LIBS velmo_core)
