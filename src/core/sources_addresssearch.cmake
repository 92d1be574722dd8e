# The address search: its request on the REST client and the server's answer.
list(APPEND VELMO_CORE_SOURCES
    SearchMapsResponse.cpp SearchMapsResponse.h
    AddressSearch.cpp)
