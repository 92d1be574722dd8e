# The garment picker of a textile order with its cart strip, and the hand-over of a
# saved textile order from the orders list into the editing state.
list(APPEND SECTION_SOURCES
    products/TextileProductsViewController.cpp products/TextileProductsViewController.h
    products/TextileProductsCartStrip.cpp
    products/TextileProductsScenes.cpp)
list(APPEND SECTION_LIBS velmo_textile_editing velmo_platform_images velmo_orders)
list(APPEND SECTION_SCENES registerTextileProductsScenes installTextileOrderEditing)
