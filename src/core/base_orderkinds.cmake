# Small enumerations and values shared by the catalogue, the order models and the REST
# client.
list(APPEND VELMO_CORE_BASE_SOURCES
    OrderRequestType.h
    PriceType.h
    TripleTuple.h)
