#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

// The device's pictures are its files: the photo picker of the forms is a file dialog
// over the image formats Qt reads, made once by the screen that owns it.
namespace PhotoPicker {
// A dialog (child of `parent`, not shown yet) that hands a chosen file's picture to
// `onPick` (a null image for a file that holds none) and tells `onCancel` when closed
// without a choice.
QFileDialog *makeDialog(QWidget *parent, const QString &title, std::function<void(const QImage &)> onPick,
                        std::function<void()> onCancel);
// Shows it over its screen without blocking.
void present(QFileDialog *dialog);
}
