/*
 * Builds a file dialog limited to readable image formats and shows it modal to its window. The
 * dialog is made once with its callbacks connected and can then be presented repeatedly; each
 * choice is decoded and handed over, and each rejection is reported.
 */
#include "app/shared/PhotoPicker.h"

#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>
#include <QStringList>

QFileDialog *PhotoPicker::makeDialog(QWidget *parent, const QString &title, std::function<void(const QImage &)> onPick,
                                     std::function<void()> onCancel)
{
    auto *dialog = new QFileDialog(parent, title);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The pictures folder is only a standard path and may not exist on disk; the home folder then
    // takes its place.
    dialog->setDirectory(QDir(pictures).exists() ? pictures : QDir::homePath());
    QStringList patterns;
    // The filter follows the image plugins Qt finds at run time. With png and jpg it would read
    // "Imágenes (*.png *.jpg)".
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    dialog->setNameFilter(QStringLiteral("Imágenes (%1)").arg(patterns.join(QLatin1Char(' '))));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [onPick = std::move(onPick)](const QString &path) {
        // Decoding happens only after the choice. A file that cannot be read gives a null image,
        // which is still passed on, so onPick must check for it.
        QImageReader reader(path);
        if (onPick)
            onPick(reader.read());
    });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [onCancel = std::move(onCancel)] {
        if (onCancel)
            onCancel();
    });
    return dialog;
}

void PhotoPicker::present(QFileDialog *dialog)
{
    if (!dialog)
        return;
    dialog->setWindowModality(Qt::WindowModal);
    // open() returns at once; the outcome arrives through the signals connected in makeDialog.
    dialog->open();
}
