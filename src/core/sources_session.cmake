# The session: remembered credentials in the keychain, the stored session files, the
# documents-folder JSON files and the catalogue's fonts.
list(APPEND VELMO_CORE_SOURCES
    AuthCredentials.cpp AuthCredentials.h
    AuthManager.cpp AuthManager.h
    AuthManagerShared.cpp
    DocumentFiles.cpp DocumentFiles.h)
list(APPEND VELMO_CORE_LIBS velmo_platform_keychain)
