# The activation brand and type screens, with the turned picture buttons of the catalogue.
list(APPEND SECTION_SOURCES
    choice/RotatedImageButton.cpp choice/RotatedImageButton.h
    choice/ActivationChoiceScenes.cpp choice/ActivationChoiceScenes.h
    choice/ActivationsBrandSelectionViewController.cpp choice/ActivationsBrandSelectionViewController.h
    choice/ActivationsSelectionViewController.cpp choice/ActivationsSelectionViewController.h)
list(APPEND SECTION_SCENES registerActivationChoiceScenes)
