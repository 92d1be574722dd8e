# The brochure section menu (with the working file of the order in progress) and the
# send screen.
list(APPEND VELMO_BROCHURE_FLOW_SOURCES
    menu/SerializeAutoSave.cpp menu/SerializeAutoSave.h
    menu/BrochureMenuViewController.cpp menu/BrochureMenuViewController.h
    menu/MenuScenes.cpp
    send/BrochureSendViewController.cpp send/BrochureSendViewController.h)
list(APPEND VELMO_BROCHURE_FLOW_SCENES registerBrochureMenuScenes)
# The summary's pictures come through the image cache.
list(APPEND VELMO_BROCHURE_FLOW_LIBS velmo_platform_images)
