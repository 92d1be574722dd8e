velmo_add_test(tst_addresssearch SOURCES tst_addresssearch.cpp
    LIBS velmo_core velmo_test_support TIMEOUT 30)
