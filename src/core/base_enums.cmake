list(APPEND VELMO_CORE_BASE_SOURCES
    EnumJson.h
    ApplicationKinds.cpp ApplicationKinds.h
    OrderStates.cpp OrderStates.h)
