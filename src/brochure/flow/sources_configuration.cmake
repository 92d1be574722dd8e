# The configuration section of a brochure order and the selectable tiles of the
# brochure screens (format cards of the form, format tiles of the brand cells).
list(APPEND VELMO_BROCHURE_FLOW_SOURCES
    tiles/TileAppearance.cpp tiles/TileAppearance.h
    tiles/SelectableFormatTile.cpp tiles/SelectableFormatTile.h
    tiles/SelectableMenuFormatPrint.cpp tiles/SelectableMenuFormatPrint.h
    tiles/SelectableFormatType.cpp tiles/SelectableFormatType.h
    tiles/SelectableFormat.cpp tiles/SelectableFormat.h
    tiles/SelectableHighlightableElement.cpp tiles/SelectableHighlightableElement.h
    tiles/BrandSelectorCell.cpp tiles/BrandSelectorCell.h
    configuration/BrochureConfigurationViewController.cpp configuration/BrochureConfigurationViewController.h
    configuration/ConfigurationScenes.cpp
    configuration/BrochureConfigurationOrder.cpp
    configuration/BrochureConfigurationTiles.cpp
    configuration/BrochureConfigurationCustomer.cpp)
list(APPEND VELMO_BROCHURE_FLOW_LIBS velmo_brochure_editing velmo_platform_images velmo_platform_location)
list(APPEND VELMO_BROCHURE_FLOW_SCENES registerBrochureConfigurationScenes)
