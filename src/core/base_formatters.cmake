list(APPEND VELMO_CORE_BASE_SOURCES
    NumberFormatter.cpp NumberFormatter.h
    DateFormatter.cpp DateFormatter.h
    AppFormatter.cpp AppFormatter.h)
