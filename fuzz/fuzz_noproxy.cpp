// The proxy exceptions a no_proxy value names, read by the app itself because Qt's own
// requests and the reachability check take the same decision as curl's.
#include "platform/http/SystemProxy.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\n');
    if (split >= 0) {
        const QString noProxy = QString::fromUtf8(bytes.first(split));
        const QString host = QString::fromUtf8(bytes.sliced(split + 1));
        // Every host is in "*", and a host named alone is in its own list.
        if (!http::bypassesProxy(QStringLiteral("*"), host))
            std::abort();
        const QString simple = host.trimmed().toLower();
        if (!simple.isEmpty() && !simple.contains(QLatin1Char(',')) && !simple.contains(QLatin1Char(':'))
            && !simple.startsWith(QLatin1Char('[')) && !simple.startsWith(QLatin1Char('.'))
            && !http::bypassesProxy(simple, simple))
            std::abort();
        (void)http::bypassesProxy(noProxy, host);
    }
    return 0;
}
