# The pennant sections of a brochure order: the pennants with their style and places,
# and the brand pennant. They share the style step's carousel pieces and preview.
list(APPEND SECTION_SOURCES
    pennants/BrochureOrderPennantViewController.cpp pennants/BrochureOrderPennantViewController.h
    pennants/PennantBrandViewController.cpp pennants/PennantBrandViewController.h
    pennants/PennantScenes.cpp)
list(APPEND SECTION_SCENES registerBrochurePennantScenes)
