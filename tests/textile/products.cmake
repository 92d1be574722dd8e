# The garment picker and its cart strip, offscreen, on a picker catalogue of our own in
# the session the screen fixture sets up.
velmo_add_test(tst_textileproducts
    SOURCES screens/tst_textileproducts.cpp screens/TextileScreenFixture.cpp screens/TextileScreenFixture.h
            TextileCatalogueFixture.cpp TextileCatalogueFixture.h
    LIBS velmo_textile velmo_test_session TIMEOUT 90)
# The road of a textile order from the home screen, online and offline.
velmo_add_test(tst_textileroad
    SOURCES screens/tst_textileroad.cpp screens/TextileScreenFixture.cpp screens/TextileScreenFixture.h
            TextileSampleOrder.cpp TextileSampleOrder.h
    LIBS velmo_textile velmo_test_session TIMEOUT 90)
# A saved textile order opened from the orders list, with the orders tests' fixture.
velmo_add_test(tst_textileorderediting SOURCES screens/tst_textileorderediting.cpp
    LIBS velmo_orders_test_fixture velmo_textile TIMEOUT 90)
