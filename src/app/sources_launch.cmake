# Launch and login: the application delegate and its first-screen choice, the launch
# and login screens, opened URLs, the form screen base and the program's options.
list(APPEND VELMO_APP_SOURCES
    launch/AppDelegate.cpp launch/AppDelegate.h
    launch/FormKeyboardViewController.cpp launch/FormKeyboardViewController.h
    launch/LaunchOptions.cpp launch/LaunchOptions.h
    launch/LaunchSettingKeys.h
    launch/LaunchScenes.cpp launch/LaunchScenes.h
    launch/LaunchViewController.cpp launch/LaunchViewController.h
    launch/LoginViewController.cpp launch/LoginViewController.h
    launch/RootSwapSnapshot.cpp launch/RootSwapSnapshot.h
    launch/Translations.cpp launch/Translations.h
    launch/URLParser.cpp launch/URLParser.h
    launch/UrlSchemeServer.cpp launch/UrlSchemeServer.h)
find_package(Qt6 REQUIRED COMPONENTS Network)
list(APPEND VELMO_APP_LIBS
    velmo_platform_analytics velmo_platform_background velmo_platform_push
    velmo_platform_usernotifications Qt6::Network)
list(APPEND VELMO_APP_SCENES registerLaunchScenes)
