#pragma once

// The point of sale's logo travels inside the order as the text
// "data:image/png;base64," followed by the PNG bytes in standard Base64.

#include <QImage>
#include <QString>

#include <optional>

inline constexpr const char *customerLogoPrefix = "data:image/png;base64,";

// The logo text of an image, or none for a null image or one that cannot be written as PNG.
std::optional<QString> customerLogoText(const QImage &image);

// The image of a logo text: the text after the first comma must be valid Base64 of a
// picture in any format the image plugins read (what stands before the comma is not
// looked at: a JPEG or BMP logo is shown, and written back as PNG). A text without a
// comma, broken Base64 or bytes that are no picture give no logo.
std::optional<QImage> customerLogoImage(const QString &logoText);

// Whether a logo text is there but gives no picture: the screens say so, so that a
// logo that cannot be shown is never dropped without a word.
bool isUnreadableCustomerLogo(const std::optional<QString> &logoText);

// What the screens say of such a logo.
inline constexpr const char16_t *unreadableCustomerLogoText =
    u"El logotipo guardado no es una imagen que se pueda leer. Adjunte de nuevo el logotipo.";
