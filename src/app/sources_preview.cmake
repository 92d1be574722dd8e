# The shared preview scenes: web preview (documents in the app, pages in the browser),
# image viewer and date selector.
find_package(Qt6 6.4 REQUIRED COMPONENTS Pdf PdfWidgets)
list(APPEND VELMO_APP_SOURCES
    preview/PreviewWebView.cpp preview/PreviewWebView.h
    preview/WebPreviewViewController.cpp preview/WebPreviewViewController.h
    preview/ThemeView.cpp preview/ThemeView.h
    preview/DateSelectorViewController.cpp preview/DateSelectorViewController.h
    preview/PreviewScenes.cpp)
list(APPEND VELMO_APP_LIBS Qt6::Pdf Qt6::PdfWidgets velmo_platform_http velmo_model_catalogue)
list(APPEND VELMO_APP_SCENES registerPreviewScenes)
