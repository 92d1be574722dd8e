# The device's location for the order forms: one position, turned into an address.
list(APPEND VELMO_APP_SOURCES
    location/ReverseLocationManager.cpp location/ReverseLocationManager.h)
list(APPEND VELMO_APP_LIBS velmo_platform_location)
