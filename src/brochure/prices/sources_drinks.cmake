# The other drinks of a menu: the editor with its three pick lists and the table of the
# drinks on the menu.
list(APPEND SECTION_SOURCES
    drinks/TableArrayDataSource.cpp drinks/TableArrayDataSource.h
    drinks/BeveragesTableViewCell.cpp drinks/BeveragesTableViewCell.h
    drinks/BeveragesTableView.cpp drinks/BeveragesTableView.h
    drinks/BrochureDrinkListViewController.cpp drinks/BrochureDrinkListViewController.h
    drinks/BrochureDrinkListActions.cpp
    drinks/DrinkListScenes.cpp)
list(APPEND SECTION_SCENES registerBrochureDrinkScenes)
