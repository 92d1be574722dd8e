# The customer and print-text form of a textile order, with its font grid.
list(APPEND SECTION_SOURCES
    configuration/SelectableTextCollectionViewCell.cpp configuration/SelectableTextCollectionViewCell.h
    configuration/TextileConfigurationViewController.cpp configuration/TextileConfigurationViewController.h
    configuration/TextileConfigurationScenes.cpp)
list(APPEND SECTION_LIBS velmo_textile_editing velmo_platform_location)
list(APPEND SECTION_SCENES registerTextileConfigurationScenes)
