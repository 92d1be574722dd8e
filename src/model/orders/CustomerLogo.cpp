#include "model/orders/CustomerLogo.h"

#include <QBuffer>
#include <QByteArray>

std::optional<QString> customerLogoText(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return QString::fromLatin1(customerLogoPrefix) + QString::fromLatin1(png.toBase64());
}

std::optional<QImage> customerLogoImage(const QString &logoText)
{
    const qsizetype comma = logoText.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    const QByteArray encoded = logoText.mid(comma + 1).toLatin1();
    if (encoded.isEmpty())
        return std::nullopt;
    // Lenient Base64 decoding skips stray characters; a damaged logo must give no
    // logo rather than a picture made of whatever bytes survived.
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // The format is read from the bytes themselves, whatever the text's prefix says.
    QImage image;
    if (!image.loadFromData(*decoded) || image.isNull())
        return std::nullopt;
    return image;
}

bool isUnreadableCustomerLogo(const std::optional<QString> &logoText)
{
    return logoText && !logoText->isEmpty() && !customerLogoImage(*logoText);
}
