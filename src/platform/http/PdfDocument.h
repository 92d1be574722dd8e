#pragma once

#include <QByteArray>

namespace http {

// Whether an answer's body is a PDF document: by the type the server gives it or, for
// servers that name no type or a generic one, by the file's own signature, which may
// follow a little leading junk. A captive portal's or a proxy's page is neither.
bool isPdfDocument(const QByteArray &body, const QByteArray &contentType);

} // namespace http
