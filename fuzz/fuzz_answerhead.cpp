// What the app reads of an HTTP answer's head itself (curl parses the rest): each header
// line as curl hands it over, and the proxy exceptions a no_proxy value names.
#include "platform/http/SystemProxy.h"
#include "platform/http/TransferPool.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto field = http::answerHeaderField(bytes)) {
        // A field has a name, never spaces around its parts, and comes from the line.
        if (field->first.isEmpty() || field->first != field->first.trimmed() || field->second != field->second.trimmed()
            || field->first.size() + field->second.size() >= bytes.size())
            std::abort();
    }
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
