# The poster promotion order form, offscreen, on a promotion of our own; the sending and
# the customer lookup against the back-office peer.
set(promotion_form_fixture form/PromotionFormFixture.cpp form/PromotionFormFixture.h)
velmo_add_test(tst_promotionformorder SOURCES form/tst_promotionformorder.cpp ${promotion_form_fixture}
    LIBS velmo_promotion velmo_test_session TIMEOUT 90)
velmo_add_test(tst_promotionformsending SOURCES form/tst_promotionformsending.cpp ${promotion_form_fixture}
    LIBS velmo_promotion velmo_test_session TIMEOUT 90)
velmo_add_test(tst_promotionforminputs SOURCES form/tst_promotionforminputs.cpp ${promotion_form_fixture}
    LIBS velmo_promotion velmo_test_session TIMEOUT 90)
velmo_add_test(tst_promotionformmenu SOURCES form/tst_promotionformmenu.cpp ${promotion_form_fixture}
    LIBS velmo_promotion velmo_test_session TIMEOUT 90)
