# The re-print of a sent order's brand QR units.
list(APPEND SECTION_SOURCES
    aftersales/DemandBrandQrController.cpp aftersales/DemandBrandQrController.h
    aftersales/DemandQrScenes.cpp)
list(APPEND SECTION_SCENES registerDemandQrScenes)
