# The activation event form, its rows and the sending of the order.
list(APPEND SECTION_SOURCES
    send/ActivationsSendViewController.cpp send/ActivationsSendViewController.h)
list(APPEND SECTION_SCENES registerActivationSendScenes)
