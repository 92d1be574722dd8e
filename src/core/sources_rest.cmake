# The REST client: sessions, requests, answers and their Spanish error texts.
list(APPEND VELMO_CORE_SOURCES
    NetworkResponses.cpp NetworkResponses.h
    NetworkManager.cpp NetworkManager.h
    AnswerOnWorker.h
    NetworkManagerShared.cpp
    ServerReachability.cpp ServerReachability.h
    CatalogueDownload.cpp CatalogueDownload.h)
list(APPEND VELMO_CORE_LIBS velmo_platform_http velmo_platform_reachability)
