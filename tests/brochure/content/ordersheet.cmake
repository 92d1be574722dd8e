# The order-sheet section, offscreen on the sample catalogue with its pictures served by
# the back-office peer.
velmo_add_test(tst_ordersheet SOURCES ordersheet/tst_ordersheet.cpp
    products/ContentScreenFixture.cpp products/ContentScreenFixture.h
    LIBS velmo_brochure_content velmo_test_session TIMEOUT 90)
