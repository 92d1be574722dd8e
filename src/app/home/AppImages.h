#pragma once

#include <QPixmap>
#include <QString>

// The app's own pictures ("cartadecervezas", "login_image", …), shipped as PNG files in
// the resources' "images" folder. A null pixmap when there is no such picture; a name
// that is not one plain file name never reaches the file system.
QPixmap appImage(const QString &name);
