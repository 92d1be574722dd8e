list(APPEND VELMO_CORE_BASE_SOURCES
    AppNotifications.cpp AppNotifications.h
    GenericOrderResponse.cpp GenericOrderResponse.h)
