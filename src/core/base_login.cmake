# The login answer, its notifications and the user profile: the session state keeps
# them, so they sit in the shared base.
list(APPEND VELMO_CORE_BASE_SOURCES
    LoginResult.cpp LoginResult.h
    UserProfile.cpp UserProfile.h)
