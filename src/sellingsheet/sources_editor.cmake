# The selling-sheet editor: the sheet's check, the page container, the style, general
# data and modules pages, and the module editor.
list(APPEND SECTION_SOURCES
    model/SellingSheetValidation.cpp model/SellingSheetValidation.h
    editor/PageViewController.cpp editor/PageViewController.h
    editor/OrderSheetFatherController.cpp editor/OrderSheetFatherController.h
    editor/StyleSelectorOrderSheet.cpp editor/StyleSelectorOrderSheet.h
    editor/DataViewController.cpp editor/DataViewController.h
    editor/SellingSheetCatalogue.cpp editor/SellingSheetCatalogue.h
    editor/ModulesManagementController.cpp editor/ModulesManagementController.h
    editor/ModifySingleModuleViewController.cpp editor/ModifySingleModuleViewController.h
    editor/SellingSheetEditorScenes.cpp)
list(APPEND SECTION_SCENES registerSellingSheetEditorScenes)
