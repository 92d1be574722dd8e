/*
 * Words an HttpError for reading and builds one for each kind of failure. The factories fix the
 * kind and leave timedOut false, so a time-out has to be marked on the returned value.
 */
#include "platform/http/HttpTypes.h"

namespace http {

QString HttpError::toString() const
{
    switch (kind) {
    case Kind::statusRejected:
        // Worded from the code alone; the description is not read for this kind.
        return QStringLiteral("unacceptable status %1").arg(code);
    case Kind::transport:
        return QStringLiteral("transport failure %1: %2").arg(code).arg(description);
    case Kind::decoding:
        return QStringLiteral("answer not decodable: %1").arg(description);
    case Kind::encoding:
        return QStringLiteral("request not encodable: %1").arg(description);
    }
    return description;
}

HttpError HttpError::statusRejection(int status)
{
    return HttpError{Kind::statusRejected, status, QStringLiteral("unacceptable status %1").arg(status), false};
}

HttpError HttpError::transportFailure(int code, const QString &description)
{
    return HttpError{Kind::transport, code, description, false};
}

HttpError HttpError::decodingFailure(const QString &description)
{
    // The code is the same for every decoding failure, so only the description tells them apart.
    return HttpError{Kind::decoding, ErrorCode::cannotParseResponse, description, false};
}

HttpError HttpError::encodingFailure(const QString &description)
{
    return HttpError{Kind::encoding, ErrorCode::unknown, description, false};
}

}
