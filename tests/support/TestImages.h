#pragma once

// Small images to serve from the back-office peer. Header-only so that the peer
// library itself stays free of QtGui (the back-office program links it too).

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QString>

namespace TestImages {
// The bytes of a PNG picture of one colour, `side` pixels square.
inline QByteArray png(QColor colour = Qt::red, int side = 4)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// `image` as a logo data text of `format` ("JPEG", "BMP", "PNG"), named by its own type;
// empty when the format cannot be written.
inline QString dataText(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        return {};
    return QStringLiteral("data:image/%1;base64,").arg(QString::fromLatin1(format).toLower())
           + QString::fromLatin1(bytes.toBase64());
}

// A logo data text whose Base64 is sound but whose bytes are no picture.
inline QString damagedDataText()
{
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(QByteArray("no picture here").toBase64());
}

// The format of the picture a data text holds, as its bytes say ("png", "jpeg", ...).
inline QByteArray dataTextFormat(const QString &text)
{
    QByteArray bytes = QByteArray::fromBase64(text.section(QLatin1Char(','), 1).toLatin1());
    QBuffer buffer(&bytes);
    return QImageReader(&buffer).format();
}
}
