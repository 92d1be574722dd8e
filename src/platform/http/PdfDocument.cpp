/*
 * Accepts a body as PDF by its declared type, else by "%PDF-" within the first 1024 bytes.
 */
#include "platform/http/PdfDocument.h"

namespace http {

bool isPdfDocument(const QByteArray &body, const QByteArray &contentType)
{
    if (contentType.trimmed().toLower().startsWith("application/pdf"))
        return true;
    return body.left(1024).contains("%PDF-");
}

} // namespace http
