# The activation element screen and its detail document.
velmo_add_test(tst_activationelements SOURCES elements/tst_activationelements.cpp
    choice/ActivationChoiceFixture.cpp choice/ActivationChoiceFixture.h
    LIBS velmo_activation velmo_test_session TIMEOUT 90)
