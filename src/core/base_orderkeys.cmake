# The key every request of one intended order carries.
list(APPEND VELMO_CORE_BASE_SOURCES
    OrderKey.cpp OrderKey.h)
