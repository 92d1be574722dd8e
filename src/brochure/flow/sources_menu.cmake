# The brochure section menu (with the working file of the order in progress) and the
# send screen.
list(APPEND VELMO_BROCHURE_FLOW_SOURCES
    menu/SerializeAutoSave.cpp menu/SerializeAutoSave.h
    menu/BrochureMenuViewController.cpp menu/BrochureMenuViewController.h
    menu/MenuScenes.cpp
    send/BrochureSendViewController.cpp send/BrochureSendViewController.h)
list(APPEND VELMO_BROCHURE_FLOW_SCENES registerBrochureMenuScenes)
# The summary's pictures come through the image cache; the order's hand-over decides what
# the send screen shows.
list(APPEND VELMO_BROCHURE_FLOW_LIBS velmo_platform_images velmo_brochure_handover)
