#include "app/kit/HexColor.h"

std::optional<QColor> colorWithHexString(const QString &hexString)
{
    if (!hexString.startsWith(QLatin1Char('#')))
        return std::nullopt;
    const QString digits = hexString.mid(1).toUpper();
    if (digits.size() != 6)
        return std::nullopt;
    // Every one of the six must be a digit: a scan that stops early ("#12ZZZZ") or reads
    // a "0X" prefix would give a colour the server never meant.
    for (QChar c : digits) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return std::nullopt;
    }
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QColor::fromRgbF(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0,
                            1.0);
}
