# The cart and sending screen of a textile order.
list(APPEND SECTION_SOURCES
    send/TextileCartItemTableViewCell.cpp send/TextileCartItemTableViewCell.h
    send/TextileSendingViewController.cpp send/TextileSendingViewController.h
    send/TextileSendScenes.cpp)
list(APPEND SECTION_LIBS velmo_textile_editing velmo_textile_handover velmo_platform_images velmo_storage)
list(APPEND SECTION_SCENES registerTextileSendScenes)
