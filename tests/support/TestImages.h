#pragma once

// Small images to serve from the back-office peer. Header-only so that the peer
// library itself stays free of QtGui (the back-office program links it too).

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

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
}
