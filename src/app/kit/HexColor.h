#pragma once

#include <QColor>
#include <QString>

#include <optional>

// A colour from a text such as "#FF4A4A" (either case), opaque. Nothing when the text
// is not "#" followed by exactly six hexadecimal digits.
std::optional<QColor> colorWithHexString(const QString &hexString);
