# The other-drinks editor: its lists and table on a session with the sample catalogue,
# and the editor itself through the brochure menu against the back-office peer.
set(drinks_session drinks/DrinksTestSession.cpp drinks/DrinksTestSession.h
    ../editing/EditingFixture.cpp ../editing/EditingFixture.h)
velmo_add_test(tst_drinkstable SOURCES drinks/tst_drinkstable.cpp ${drinks_session}
    LIBS velmo_brochure_prices TIMEOUT 60)
velmo_add_test(tst_drinkseditor SOURCES drinks/tst_drinkseditor.cpp ../flow/menu/FlowTestFixture.cpp
    ../flow/menu/FlowTestFixture.h ../editing/EditingFixture.cpp ../editing/EditingFixture.h
    LIBS velmo_brochure_prices velmo_test_session TIMEOUT 90)
