# Reading the app's JSON dates without a zone lookup per date.
list(APPEND VELMO_CORE_BASE_SOURCES
    JsonDates.cpp JsonDates.h)
