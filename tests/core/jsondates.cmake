velmo_add_test(tst_jsondates SOURCES tst_jsondates.cpp LIBS velmo_core_base)
