/*
 * Converts single JSON values to typed fields and back, and words the error when a value does not
 * fit. A codec reports its error with an empty path; each enclosing list, map or record then puts
 * its index or key in front, so the path is complete once the error reaches the outermost record.
 * The decoders here write to `out` only on success, so a failed read leaves the field as it was.
 * JsonKeyReader keeps the first failure of its record.
 */
#include "core/JsonKeyTable.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

QString JsonError::toString() const
{
    return path.isEmpty() ? reason : path + QStringLiteral(": ") + reason;
}

JsonError JsonError::under(const QString &key) const
{
    if (path.isEmpty())
        return {key, reason};
    // An index follows its key without a dot: "[2].price" under "formats" becomes
    // "formats[2].price", while "price" under "format" becomes "format.price".
    if (path.startsWith(QLatin1Char('[')))
        return {key + path, reason};
    return {key + QLatin1Char('.') + path, reason};
}

JsonError JsonError::underIndex(qsizetype index) const
{
    const QString step = QStringLiteral("[%1]").arg(index);
    if (path.isEmpty())
        return {step, reason};
    // Lists inside lists join directly: "[1]" under index 0 becomes "[0][1]".
    if (path.startsWith(QLatin1Char('[')))
        return {step + path, reason};
    return {step + QLatin1Char('.') + path, reason};
}

QString describeJsonValue(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return json.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // 17 significant digits tell any two doubles apart, at the price of showing 0.1 as
        // 0.10000000000000001.
        return QString::number(json.toDouble(), 'g', 17);
    case QJsonValue::String:
        return QLatin1Char('"') + json.toString() + QLatin1Char('"');
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

namespace {
JsonError typeError(const char *expected, const QJsonValue &json)
{
    // Both texts go in with one arg call, so a "%1" inside the found value is not taken for a
    // placeholder.
    return {QString(), QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), describeJsonValue(json))};
}
}

bool JsonCodec<bool>::decode(const QJsonValue &json, bool &out, JsonError &error)
{
    if (!json.isBool()) {
        error = typeError("a Boolean", json);
        return false;
    }
    out = json.toBool();
    return true;
}

bool JsonCodec<qint64>::decode(const QJsonValue &json, qint64 &out, JsonError &error)
{
    if (!json.isDouble()) {
        error = typeError("an integer", json);
        return false;
    }
    // toInteger gives its default for a fraction or a value out of range; two
    // different defaults tell that apart from a real 0 or 1.
    const qint64 a = json.toInteger(0);
    const qint64 b = json.toInteger(1);
    // For 2.5 the two calls give 0 and 1, so it is refused; for 7 both give 7.
    if (a != b) {
        error = typeError("an integer", json);
        return false;
    }
    out = a;
    return true;
}

bool JsonCodec<quint64>::decode(const QJsonValue &json, quint64 &out, JsonError &error)
{
    qint64 signedValue = 0;
    // Fractions and values beyond the signed range already fail here, with the wording for
    // integers.
    if (!JsonCodec<qint64>::decode(json, signedValue, error))
        return false;
    if (signedValue < 0) {
        error = typeError("a count of zero or more", json);
        return false;
    }
    out = quint64(signedValue);
    return true;
}

QJsonValue JsonCodec<quint64>::encode(quint64 value)
{
    // Beyond the signed range a JSON number would lose digits; writing the largest
    // value that travels exactly is better than a wrapped negative count.
    return qint64(std::min<quint64>(value, quint64(std::numeric_limits<qint64>::max())));
}

bool JsonCodec<int>::decode(const QJsonValue &json, int &out, JsonError &error)
{
    qint64 wide = 0;
    if (!JsonCodec<qint64>::decode(json, wide, error))
        return false;
    // Checked before the cast, which would otherwise change the value: 3000000000 fits qint64 but
    // not a 32-bit int.
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
        error = typeError("an integer in range", json);
        return false;
    }
    out = int(wide);
    return true;
}

bool JsonCodec<double>::decode(const QJsonValue &json, double &out, JsonError &error)
{
    // Whole numbers pass too, since JSON has one number type: 3 is read as 3.0.
    if (!json.isDouble()) {
        error = typeError("a number", json);
        return false;
    }
    out = json.toDouble();
    return true;
}

bool JsonCodec<QString>::decode(const QJsonValue &json, QString &out, JsonError &error)
{
    if (!json.isString()) {
        error = typeError("a text", json);
        return false;
    }
    out = json.toString();
    return true;
}

namespace {
bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Picks the parse mode only: false does not mean the URL is bad, just that the strict parse has to
// decide.
bool isPlainUrlText(const QString &text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            continue;
        switch (c) {
        case u'-': case u'.': case u'_': case u'~': case u':': case u'/': case u'?': case u'#':
        case u'@': case u'!': case u'$': case u'&': case u'\'': case u'(': case u')': case u'*':
        case u'+': case u',': case u';': case u'=':
            continue;
        case u'%':
            // Both hex digits must lie inside the text. In "a%20b" the escape starts at 1, i moves
            // to 3, and the loop goes on at "b"; a text ending in "%2" gives false.
            if (i + 2 < size && isHexDigit(text.at(i + 1).unicode()) && isHexDigit(text.at(i + 2).unicode())) {
                i += 2;
                continue;
            }
            return false;
        default:
            return false; // brackets, spaces, non-ASCII...: let the strict parse judge
        }
    }
    return true;
}
}

bool JsonCodec<QUrl>::decode(const QJsonValue &json, QUrl &out, JsonError &error)
{
    if (!json.isString()) {
        error = typeError("a URL text", json);
        return false;
    }
    const QString text = json.toString();
    // Strict parsing only adds the character checks to the tolerant one; text made of
    // nothing but the characters a URL may hold (and well-formed %-escapes) passes them,
    // so it takes the cheaper tolerant parse with the same result.
    QUrl url(text, isPlainUrlText(text) ? QUrl::TolerantMode : QUrl::StrictMode);
    // An address without a scheme, such as "img/a.png", still passes, because isValid does not ask
    // for one.
    if (text.isEmpty() || !url.isValid()) {
        error = {QString(), QStringLiteral("not a URL: %1").arg(describeJsonValue(json))};
        return false;
    }
    out = url;
    return true;
}

bool JsonCodec<QDateTime>::decode(const QJsonValue &json, QDateTime &out, JsonError &error)
{
    if (!json.isString()) {
        error = typeError("a date text", json);
        return false;
    }
    // The format must match exactly: no zone suffix, no fractions, two-digit fields.
    static const QRegularExpression shape(QStringLiteral("^\\d{2}-\\d{2}-\\d{4} \\d{2}:\\d{2}:\\d{2}$"));
    const QString text = json.toString();
    QDateTime date;
    // The pattern checks only the form. "31-02-2024 10:00:00" matches it but gives an invalid
    // date, and a text that does not match leaves `date` invalid, so one test below covers both.
    if (shape.match(text).hasMatch())
        date = QDateTime::fromString(text, QLatin1String(jsonDateFormat));
    if (!date.isValid()) {
        error = {QString(), QStringLiteral("not a date in the form dd-MM-yyyy HH:mm:ss: %1").arg(describeJsonValue(json))};
        return false;
    }
    out = date;
    return true;
}

QJsonValue JsonCodec<QDateTime>::encode(const QDateTime &value)
{
    // The format carries no zone and is read back as local time, so the value is converted first:
    // 10:00 UTC is written as 12:00 on a machine two hours ahead.
    return value.toLocalTime().toString(QLatin1String(jsonDateFormat));
}

JsonKeyReader::JsonKeyReader(const QJsonValue &json)
{
    // On anything but an object the reader starts out failed: required and optional then do
    // nothing, and finish returns this error. Its path stays empty for the enclosing reader to
    // fill.
    if (!json.isObject()) {
        m_ok = false;
        m_error = typeError("an object", json);
        return;
    }
    m_object = json.toObject();
}

bool JsonKeyReader::contains(const char *key) const
{
    // True for a key whose value is null as well, which optional treats like an absent one.
    return m_object.contains(QString::fromUtf8(key));
}

QJsonValue JsonKeyReader::raw(const char *key) const
{
    // An absent key gives an undefined value, not null, so a caller can tell the two apart.
    return m_object.value(QString::fromUtf8(key));
}

void JsonKeyReader::fail(const char *key, const QString &reason)
{
    failWith(key, JsonError{QString(), reason});
}

void JsonKeyReader::failWith(const char *key, const JsonError &inner)
{
    // Later failures are dropped, so the error names the first bad value in the order the record
    // reads its keys.
    if (!m_ok)
        return;
    m_ok = false;
    m_error = inner.under(QString::fromUtf8(key));
}
