list(APPEND VELMO_CORE_BASE_SOURCES
    PropertyList.cpp PropertyList.h
    NetworkConfiguration.cpp NetworkConfiguration.h)
