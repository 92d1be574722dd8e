# The element choice of an activation, its element cards and the detail document.
list(APPEND SECTION_SOURCES
    elements/SelectableItemCollectionViewCell.cpp elements/SelectableItemCollectionViewCell.h
    elements/ActivationElementsSelectionViewController.cpp elements/ActivationElementsSelectionViewController.h
    elements/ActivationDetailViewController.cpp elements/ActivationDetailViewController.h
    elements/ActivationElementsScenes.cpp)
list(APPEND SECTION_SCENES registerActivationElementsScenes)
