# Shared screens and widgets: text inputs and their edit filters, the form base, the
# small shared views, tables, collections, carousel and picker, the table kit, the
# brand QR section, the customer search, the manuals screen and the suggestion mailbox.
list(APPEND VELMO_APP_SOURCES
    shared/BrandQrSection.cpp shared/BrandQrSection.h
    shared/FittedPictureLabel.cpp shared/FittedPictureLabel.h
    shared/CarouselView.cpp shared/CarouselView.h
    shared/CellPictures.cpp shared/CellPictures.h
    shared/CollectionView.cpp shared/CollectionView.h
    shared/CustomerBlock.cpp shared/CustomerBlock.h
    shared/CustomerSearchViewController.cpp shared/CustomerSearchViewController.h
    shared/DimmingEffect.cpp shared/DimmingEffect.h
    shared/DismissSegue.cpp shared/DismissSegue.h
    shared/EditFilters.cpp shared/EditFilters.h
    shared/HexColor.cpp shared/HexColor.h
    shared/ImagePreviewViewController.cpp shared/ImagePreviewViewController.h
    shared/IndexPath.h
    shared/OrderHandOverAlerts.cpp shared/OrderHandOverAlerts.h
    shared/PickerView.cpp shared/PickerView.h
    shared/RemoteImages.cpp shared/RemoteImages.h
    shared/RequestErrors.cpp shared/RequestErrors.h
    shared/ReusableCells.h
    shared/RoundedUITextField.cpp shared/RoundedUITextField.h
    shared/RoundedUITextView.cpp shared/RoundedUITextView.h
    shared/SectionButton.cpp shared/SectionButton.h
    shared/SectionMenuViewController.cpp shared/SectionMenuViewController.h
    shared/SharedImages.cpp shared/SharedImages.h
    shared/SharedScenes.cpp
    shared/AppStyle.cpp shared/AppStyle.h
    shared/SharedStyle.cpp shared/SharedStyle.h
    shared/SharedViews.cpp shared/SharedViews.h
    shared/SnappingCollectionViewLayout.cpp shared/SnappingCollectionViewLayout.h
    shared/SuggestonMailboxViewController.cpp shared/SuggestonMailboxViewController.h
    shared/TableColumns.cpp shared/TableColumns.h
    shared/TableKit.h
    shared/TableKitCells.cpp shared/TableKitCells.h
    shared/TableView.cpp shared/TableView.h
    shared/CellImageCarousel.cpp shared/CellImageCarousel.h
    shared/TutorialesController.cpp shared/TutorialesController.h
    shared/VeilView.cpp shared/VeilView.h)
list(APPEND VELMO_APP_SCENES registerSharedScenes)
