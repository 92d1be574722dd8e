# Small enumerations shared by the catalogue, the order model and the REST client.
list(APPEND VELMO_CORE_BASE_SOURCES
    OrderRequestType.h
    PriceType.h)
