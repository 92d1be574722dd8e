// Keeps the resource library a real archive; the resources themselves come from qt_add_resources.
