# The garment picker and its cart strip, offscreen, on a picker catalogue of our own in
# the session the screen fixture sets up.
velmo_add_test(tst_textileproducts
    SOURCES screens/tst_textileproducts.cpp screens/TextileScreenFixture.cpp screens/TextileScreenFixture.h
            TextileCatalogueFixture.cpp TextileCatalogueFixture.h
    LIBS velmo_textile velmo_test_support TIMEOUT 90)
# The road of a textile order from the home screen, online and offline.
velmo_add_test(tst_textileroad
    SOURCES screens/tst_textileroad.cpp screens/TextileScreenFixture.cpp screens/TextileScreenFixture.h
    LIBS velmo_textile velmo_test_support TIMEOUT 90)
