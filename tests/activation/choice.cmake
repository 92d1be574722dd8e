# The activation brand and type screens, offscreen, against the back-office peer with
# the sample catalogue.
set(activation_choice_fixture choice/ActivationChoiceFixture.cpp choice/ActivationChoiceFixture.h)
velmo_add_test(tst_activationchoice SOURCES choice/tst_activationchoice.cpp ${activation_choice_fixture}
    LIBS velmo_activation velmo_test_session TIMEOUT 90)
