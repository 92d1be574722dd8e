#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

// The app's own pictures ("cartadecervezas", "login_image", …), shipped as PNG files in
// the resources' "images" folder. A null pixmap when there is no such picture; a name
// that is not one plain file name never reaches the file system.
QPixmap appImage(const QString &name);

// Decodes the named pictures on a worker, so that the screen that shows them takes them
// ready (appImage waits for one still being decoded rather than decoding it twice).
void decodeAppImagesAhead(const QStringList &names);

// How many pictures appImage decoded on the main thread, in this process.
int appImagesDecodedOnMainThread();

// Forgets the pictures made so far: the next appImage decodes again.
void forgetAppImagesForTesting();
