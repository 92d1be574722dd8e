// The app's link ("velmopedidos://…?login=…&token=…"), which any program of the user may
// hand over: whatever its text, the pieces of its query are the texts between the
// separators, none empty, and a value asked for is one of them, never empty.
#include "FuzzCheck.h"

#include "app/launch/URLParser.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>

namespace {
void check(const QUrl &url)
{
    const URLParser parser(url);
    VELMO_FUZZ_CHECK(parser.variables.has_value());
    for (const QString &piece : *parser.variables) {
        VELMO_FUZZ_CHECK(!piece.isEmpty());
        VELMO_FUZZ_CHECK(!piece.startsWith(u'?'));
        VELMO_FUZZ_CHECK(!piece.contains(u'&'));
        // The first piece of a name gives its value, unless an earlier one of the same
        // name has a value (or this one has none).
        const qsizetype equals = piece.indexOf(u'=');
        if (equals < 0)
            continue;
        const std::optional<QString> value = parser.valueForVariable(piece.left(equals));
        if (equals + 1 < piece.size())
            VELMO_FUZZ_CHECK(value.has_value());
        if (value) {
            VELMO_FUZZ_CHECK(!value->isEmpty());
            VELMO_FUZZ_CHECK(parser.variables->contains(piece.left(equals + 1) + *value));
        }
    }
    for (const QString &name : {QStringLiteral("login"), QStringLiteral("token")}) {
        if (const std::optional<QString> value = parser.valueForVariable(name))
            VELMO_FUZZ_CHECK(!value->isEmpty());
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // As a desktop hands a link over (text) and as it may arrive already encoded.
    check(QUrl(QString::fromUtf8(bytes)));
    check(QUrl::fromEncoded(bytes));
    return 0;
}
