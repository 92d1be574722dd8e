#pragma once

// The point of sale's logo travels inside the order as the text
// "data:image/png;base64," followed by the PNG bytes in standard Base64.

#include <QImage>
#include <QString>

#include <optional>

inline constexpr const char *customerLogoPrefix = "data:image/png;base64,";

// The logo text of an image, or none for a null image or one that cannot be written as PNG.
std::optional<QString> customerLogoText(const QImage &image);

// The image of a logo text: the text after the first comma must be valid Base64 of PNG
// data. A text without a comma, broken Base64 or bytes that are no PNG give no logo.
std::optional<QImage> customerLogoImage(const QString &logoText);
