#pragma once

#include <QPixmap>
#include <QString>

// The app's own pictures, by name ("new_close"), from resources/images. A folder named
// by VELMO_RESOURCES_DIR may hold an "images" folder whose files replace them.
namespace SharedImages {
// A null pixmap when there is no picture of that name (or the name is not one plain name).
QPixmap named(const QString &name);
}
