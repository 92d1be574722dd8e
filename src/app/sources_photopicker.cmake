# The photo picker the forms share (a file dialog over the device's pictures).
list(APPEND VELMO_APP_SOURCES shared/PhotoPicker.cpp shared/PhotoPicker.h)
