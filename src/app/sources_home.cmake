# The home screen (resource refresh, section buttons, notifications, logout, upload of
# pending orders) and the profile screen.
list(APPEND VELMO_APP_SOURCES
    home/AppImages.cpp home/AppImages.h
    home/ButtonsContainerView.cpp home/ButtonsContainerView.h
    home/FrameCoalescedCount.cpp home/FrameCoalescedCount.h
    home/HomeScenes.cpp
    home/HomeSections.cpp home/HomeSections.h
    home/HomeShell.cpp home/HomeShell.h
    home/LayoutConstraint.h
    home/NotificationsView.cpp home/NotificationsView.h
    home/ProfileInformationViewController.cpp home/ProfileInformationViewController.h
    home/ProgressView.h
    home/WelcomeButton.cpp home/WelcomeButton.h
    home/WelcomeOrderUpload.cpp
    home/WelcomeResourceRefresh.cpp
    home/WelcomeViewController.cpp home/WelcomeViewController.h)
list(APPEND VELMO_APP_LIBS velmo_platform_images velmo_model_catalogue velmo_model_brochure)
list(APPEND VELMO_APP_SCENES registerHomeScenes)
