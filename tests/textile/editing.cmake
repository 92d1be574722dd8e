# The textile editing state, its checks and the request it builds, on a small catalogue
# of our own.
velmo_add_test(tst_textileeditingstate
    SOURCES editing/tst_textileeditingstate.cpp TextileCatalogueFixture.cpp TextileCatalogueFixture.h
    LIBS velmo_textile_editing TIMEOUT 30)
