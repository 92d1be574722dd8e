# The downloaded fonts found by the PostScript names the catalogue gives them.
velmo_add_test(tst_postscriptfonts SOURCES tst_postscriptfonts.cpp LIBS velmo_core Qt6::Gui TIMEOUT 30)
