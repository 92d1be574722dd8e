# The font registration needs the application's font database.
find_package(Qt6 REQUIRED COMPONENTS Gui)
# The session: remembered credentials in the keychain, the stored session files, the
# documents-folder JSON files and the catalogue's fonts.
list(APPEND VELMO_CORE_SOURCES
    AuthCredentials.cpp AuthCredentials.h
    AuthManager.cpp AuthManager.h
    AuthManagerShared.cpp
    DocumentFiles.cpp DocumentFiles.h
    FontDownloader.cpp FontDownloader.h
    PostScriptFonts.cpp PostScriptFonts.h
    TokenRefresher.cpp TokenRefresher.h
    AppSingleton.cpp AppSingleton.h
    AppSingletonShared.cpp
    TokenRefreshInstall.cpp TokenRefreshInstall.h)
list(APPEND VELMO_CORE_LIBS velmo_platform_keychain velmo_platform_http Qt6::Gui)
