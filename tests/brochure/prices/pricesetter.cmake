# The price step and its volume editor, offscreen, against the back-office peer with the
# sample catalogue and a real documents folder.
set(prices_fixture pricesetter/PriceSetterFixture.cpp pricesetter/PriceSetterFixture.h
    ../flow/menu/FlowTestFixture.cpp ../flow/menu/FlowTestFixture.h)
velmo_add_test(tst_pricesetterorderings SOURCES pricesetter/tst_pricesetterorderings.cpp
    LIBS velmo_brochure_prices TIMEOUT 30)
velmo_add_test(tst_pricesetterrules SOURCES pricesetter/tst_pricesetterrules.cpp
    ../editing/EditingFixture.cpp ../editing/EditingFixture.h LIBS velmo_brochure_prices TIMEOUT 30)
velmo_add_test(tst_pricesetterscreen SOURCES pricesetter/tst_pricesetterscreen.cpp ${prices_fixture}
    LIBS velmo_brochure_prices velmo_test_session TIMEOUT 90)
velmo_add_test(tst_pricesetterblackboard SOURCES pricesetter/tst_pricesetterblackboard.cpp ${prices_fixture}
    LIBS velmo_brochure_prices velmo_test_session TIMEOUT 90)
velmo_add_test(tst_volumeeditor SOURCES pricesetter/tst_volumeeditor.cpp
    LIBS velmo_brochure_prices TIMEOUT 60)
velmo_add_test(tst_pricerecommendation SOURCES pricesetter/tst_pricerecommendation.cpp ${prices_fixture}
    LIBS velmo_brochure_prices velmo_test_session TIMEOUT 90)
velmo_add_test(tst_priceassistant SOURCES pricesetter/tst_priceassistant.cpp
    LIBS velmo_brochure_prices TIMEOUT 30)
velmo_add_test(tst_profitaccount SOURCES pricesetter/tst_profitaccount.cpp ${prices_fixture}
    LIBS velmo_brochure_prices velmo_test_session TIMEOUT 90)
