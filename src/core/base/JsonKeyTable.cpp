/*
 * Decodes JSON into C++ fields and encodes fields back, with errors that carry the path to the
 * failing value. Input comes either as a QJsonValue or as a node of a JsonTree, and the two routes
 * share their checks: a node of an unexpected kind is turned into a QJsonValue and given to the
 * plain decoder, which words the error. JsonKeyReader picks the route once, when it is built, and
 * then hands fields to type-erased operations. URLs have shortcuts that remember the last scheme
 * and server per thread. A reader keeps its first failure and skips the reads that follow it.
 */
#include "core/base/JsonKeyTable.h"

#include "core/base/JsonDates.h"

#include <QByteArrayView>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

QString JsonError::toString() const
{
    return path.isEmpty() ? reason : path + QStringLiteral(": ") + reason;
}

// Paths grow from the inside out, each level putting its own step in front. A failure in key url
// of element 2 of items starts as "url", becomes "[2].url" and ends as "items[2].url"; no dot is
// put before a bracket.
JsonError JsonError::under(const QString &key) const
{
    if (path.isEmpty())
        return {key, reason};
    if (path.startsWith(QLatin1Char('[')))
        return {key + path, reason};
    return {key + QLatin1Char('.') + path, reason};
}

// Nested lists join without a dot: element 0 inside element 1 gives "[1][0]".
JsonError JsonError::underIndex(qsizetype index) const
{
    const QString step = QStringLiteral("[%1]").arg(index);
    if (path.isEmpty())
        return {step, reason};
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
        // Seventeen significant digits are enough to tell any two doubles apart, so the message
        // shows the exact value met; 0.1 appears as 0.10000000000000001.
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
// The path stays empty here, because only the callers further out know the key or index.
JsonError typeError(const char *expected, const QJsonValue &json)
{
    return {QString(), QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), describeJsonValue(json))};
}
}

// Only true and false are taken; the numbers 0 and 1 are type errors.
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
    // For 1.5 the two calls give 0 and 1, which differ, so it is refused; for 7 both give 7.
    if (a != b) {
        error = typeError("an integer", json);
        return false;
    }
    out = a;
    return true;
}

// Reading through the signed decoder means that a count above the largest qint64 is refused, as a
// fraction is.
bool JsonCodec<quint64>::decode(const QJsonValue &json, quint64 &out, JsonError &error)
{
    qint64 signedValue = 0;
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
    // The check must come before the narrowing: with a 32-bit int, 3000000000 fits in wide but
    // would change its value in the cast.
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
        error = typeError("an integer in range", json);
        return false;
    }
    out = int(wide);
    return true;
}

bool JsonCodec<double>::decode(const QJsonValue &json, double &out, JsonError &error)
{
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

bool JsonCodec<QString>::decodeNode(const JsonTree &tree, quint32 index, QString &out, JsonError &error)
{
    // Reached with a number, say, the plain decoder refuses it with the same message as on the
    // other route.
    if (tree.node(index).kind != JsonTree::Node::String)
        return decode(tree.toJsonValue(index), out, error);
    out = tree.sharedString(index);
    return true;
}

namespace {
bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// True when the text holds only listed URL characters and complete escapes: "a%2Fb" passes, "a%2"
// and "a%zz" do not. The empty text passes too, so the caller has to refuse it separately.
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
            if (i + 2 < size && isHexDigit(text.at(i + 1).unicode()) && isHexDigit(text.at(i + 2).unicode())) {
                // Both hex digits are already checked; together with the loop's own step this
                // moves past the whole escape.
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
    return decodeText(json.toString(), out, error);
}

bool JsonCodec<QUrl>::decodeNode(const JsonTree &tree, quint32 index, QUrl &out, JsonError &error)
{
    if (tree.node(index).kind != JsonTree::Node::String)
        return decode(tree.toJsonValue(index), out, error);
    return decodeText(tree.string(index), out, error);
}

namespace {
// The URLs of a document mostly share their scheme and server. For a plain
// "scheme://server/path" text, a copy of the QUrl of that start with the path set on it
// is the QUrl the whole text parses to (the parse sets the path the same way), for a
// fraction of the work, and it shares the scheme and host strings with its siblings.
// False when the text is not of that form: then it is parsed whole.
struct UrlStart {
    // The start that parsed belongs to. The two are replaced together, so a text that matches this
    // one can use the stored result.
    QString text;
    std::optional<QUrl> parsed; // none when the start alone is no valid URL
};
// One entry per thread needs no lock, and it is enough while neighbouring URLs name the same
// server; a different server replaces it.
thread_local UrlStart lastUrlStart;

bool urlFromSharedStart(const QString &text, QUrl &out)
{
    // The caller has checked the characters (isPlainUrlText). No query or fragment, and
    // a scheme that QUrl reads as one.
    if (text.contains(u'?') || text.contains(u'#'))
        return false;
    const qsizetype schemeEnd = text.indexOf(u"://");
    // A text without "://" and one with nothing before it are both left to the whole parse.
    if (schemeEnd <= 0)
        return false;
    for (qsizetype i = 0; i < schemeEnd; ++i) {
        const char16_t c = text.at(i).unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        // The first character must be a letter; digits, plus, minus and dot are allowed only after
        // it.
        if (!letter && (i == 0 || !((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.')))
            return false;
    }
    const qsizetype pathStart = text.indexOf(u'/', schemeEnd + 3);
    if (pathStart < 0)
        return false;
    UrlStart &start = lastUrlStart;
    // Parsing happens only when the start changes. A start that fails to parse is remembered as
    // well, so the next text with it goes to the whole parse without trying the start again.
    if (QStringView(text).left(pathStart) != start.text) {
        start.text = text.left(pathStart);
        QUrl parsed(start.text, QUrl::TolerantMode);
        if (parsed.isValid())
            start.parsed = std::move(parsed);
        else
            start.parsed.reset();
    }
    if (!start.parsed)
        return false;
    // The path is set on a copy, so the remembered start keeps having no path and fits the next
    // text.
    QUrl url = *start.parsed;
    url.setPath(text.mid(pathStart), QUrl::TolerantMode);
    // The output is still untouched here, so the caller can go on with the whole parse.
    if (!url.isValid())
        return false;
    out = std::move(url);
    return true;
}
}

bool JsonCodec<QUrl>::decodeText(const QString &text, QUrl &out, JsonError &error)
{
    // Strict parsing only adds the character checks to the tolerant one; text made of
    // nothing but the characters a URL may hold (and well-formed %-escapes) passes them,
    // so it takes the cheaper tolerant parse with the same result.
    const bool plain = isPlainUrlText(text);
    if (plain && urlFromSharedStart(text, out))
        return true;
    QUrl url(text, plain ? QUrl::TolerantMode : QUrl::StrictMode);
    // The empty text counts as plain and has no scheme, so it gets past the shortcut and is
    // refused at this point.
    if (text.isEmpty() || !url.isValid()) {
        error = {QString(), QStringLiteral("not a URL: %1").arg(describeJsonValue(QJsonValue(text)))};
        return false;
    }
    out = std::move(url);
    return true;
}

namespace {
// What urlFromSharedStart does for QUrls, on the bytes: a text made of a start
// ("scheme://server") met just before and a path of nothing but unreserved characters
// and slashes is already its own fully encoded form when the start is, and it is a
// valid URL when the start is. Then no QUrl is made at all.
struct EncodedUrlStart {
    QByteArray text;
    // Whether texts with this start may be taken as they stand. It is kept for unfit starts too,
    // so that they are not parsed again for the next text.
    bool usable = false;
};
thread_local EncodedUrlStart lastEncodedUrlStart;

bool isUnreservedOrSlash(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '/';
}

// An empty result means that the shortcut does not apply, not that the text is wrong; callers test
// isEmpty() and take the full route. Queries, fragments and escapes after the server lead there,
// since their characters are not in the accepted set.
CompactUrl compactUrlFromSharedStart(QByteArrayView text)
{
    const qsizetype schemeEnd = text.indexOf("://");
    if (schemeEnd <= 0)
        return {};
    const qsizetype pathStart = text.indexOf('/', schemeEnd + 3);
    if (pathStart < 0)
        return {};
    for (qsizetype i = pathStart; i < text.size(); ++i) {
        if (!isUnreservedOrSlash(text.at(i)))
            return {};
    }
    EncodedUrlStart &start = lastEncodedUrlStart;
    const QByteArrayView startText = text.first(pathStart);
    if (startText != start.text) {
        start.text = startText.toByteArray();
        const QUrl parsed(QString::fromLatin1(start.text), QUrl::StrictMode);
        start.usable = parsed.isValid() && parsed.path().isEmpty() && !parsed.hasQuery() && !parsed.hasFragment()
            && parsed.toEncoded(QUrl::FullyEncoded) == start.text;
    }
    if (!start.usable)
        return {};
    return CompactUrl::fromEncodedText(text);
}

// A text already taken out of its JSON (unescaped): the same shortcut when it is ASCII,
// else the QUrl's checks and its encoded form.
bool decodeCompactUrlText(const QString &text, CompactUrl &out, JsonError &error)
{
    // Below 0x80 each character is one identical byte in Latin-1, so the conversion that follows
    // loses nothing. Other characters need the percent-encoding that QUrl applies.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        CompactUrl url = compactUrlFromSharedStart(text.toLatin1());
        if (!url.isEmpty()) {
            out = std::move(url);
            return true;
        }
    }
    QUrl parsed;
    if (!JsonCodec<QUrl>::decodeText(text, parsed, error))
        return false;
    out = CompactUrl(parsed);
    return true;
}
}

bool JsonCodec<CompactUrl>::decode(const QJsonValue &json, CompactUrl &out, JsonError &error)
{
    if (!json.isString()) {
        error = typeError("a URL text", json);
        return false;
    }
    return decodeCompactUrlText(json.toString(), out, error);
}

// Tries the cheapest source first: a URL the tree already remembers for this node, then the
// shortcut on the document's own bytes, then the unescaped text with QUrl's full checks. Only the
// last of these can report an error, and a failed text is not remembered.
bool JsonCodec<CompactUrl>::decodeNode(const JsonTree &tree, quint32 index, CompactUrl &out, JsonError &error)
{
    if (tree.node(index).kind != JsonTree::Node::String)
        return decode(tree.toJsonValue(index), out, error);
    if (const CompactUrl *seen = tree.sharedCompactUrl(index)) {
        out = *seen;
        return true;
    }
    CompactUrl url = compactUrlFromSharedStart(tree.plainAsciiText(index));
    if (url.isEmpty() && !decodeCompactUrlText(tree.string(index), url, error))
        return false;
    // This has to come before the move, which takes the contents out of url.
    tree.rememberCompactUrl(index, url);
    out = std::move(url);
    return true;
}

bool JsonCodec<QDateTime>::decode(const QJsonValue &json, QDateTime &out, JsonError &error)
{
    if (!json.isString()) {
        error = typeError("a date text", json);
        return false;
    }
    const QDateTime date = readJsonDate(json.toString());
    if (!date.isValid()) {
        error = {QString(), QStringLiteral("not a date in the form dd-MM-yyyy HH:mm:ss: %1").arg(describeJsonValue(json))};
        return false;
    }
    out = date;
    return true;
}

bool JsonCodec<QDateTime>::decodeNode(const JsonTree &tree, quint32 index, QDateTime &out, JsonError &error)
{
    // A plain text is read from the document's bytes as it stands.
    const QByteArrayView text = tree.plainAsciiText(index);
    // An empty view means there are no plain bytes to read, and the invalid date then leads to the
    // general route.
    const QDateTime date = text.isEmpty() ? QDateTime() : readJsonDate(text);
    // Not yet an error: decode() may still read the text in its unescaped form, and if it cannot,
    // it words the message. It also handles nodes that are not strings.
    if (!date.isValid())
        return decode(tree.toJsonValue(index), out, error);
    out = date;
    return true;
}

QJsonValue JsonCodec<QDateTime>::encode(const QDateTime &value)
{
    // The format has no zone, so the value is first turned into local time, which is how the
    // decoder reads it. Milliseconds are dropped.
    return value.toLocalTime().toString(QLatin1String(jsonDateFormat));
}

// The source is chosen by the address of json, not by its contents: only the placeholder object
// itself, while a tree reading is current, stands for the tree node. A real value passed during
// such a reading is still read as a QJsonValue. If the source is not an object, the reader starts
// out failed and the field reads do nothing.
JsonKeyReader::JsonKeyReader(const QJsonValue &json)
{
    const JsonTree::Reading *reading = JsonTree::Reading::current();
    if (reading && &json == &JsonTree::placeholder()) {
        const JsonTree &tree = reading->tree();
        const JsonTree::Node &node = tree.node(reading->index());
        if (node.kind != JsonTree::Node::Object) {
            m_ok = false;
            m_error = typeError("an object", tree.toJsonValue(reading->index()));
            return;
        }
        m_tree = &tree;
        m_objectIndex = reading->index();
        // Nodes lie in document order: the first member comes right after its object, and the
        // object's next index is the bound of its members.
        m_firstMember = m_objectIndex + 1;
        m_membersEnd = node.next;
        m_memberCount = node.count;
        m_cursor = m_firstMember;
        return;
    }
    if (!json.isObject()) {
        m_ok = false;
        m_error = typeError("an object", json);
        return;
    }
    m_object = json.toObject();
}

// For a tree the QJsonObject is made on the first call and kept, so a reader that never asks for
// it does not pay for the conversion. After a failed construction it is empty.
const QJsonObject &JsonKeyReader::object() const
{
    if (m_tree && !m_objectBuilt) {
        m_object = m_tree->toJsonValue(m_objectIndex).toObject();
        m_objectBuilt = true;
    }
    return m_object;
}

// A key whose value is null counts as present; only a missing key gives false.
bool JsonKeyReader::contains(const char *key) const
{
    if (m_tree)
        return findMember(key) >= 0;
    return object().contains(QString::fromUtf8(key));
}

QJsonValue JsonKeyReader::raw(const char *key) const
{
    // Read from a tree, only that member becomes a QJsonValue, not the whole object.
    if (m_tree) {
        const qint64 member = findMember(key);
        // An absent key gives Undefined, as QJsonObject::value() does, so the caller need not know
        // which source is in use.
        return member < 0 ? QJsonValue(QJsonValue::Undefined) : m_tree->toJsonValue(quint32(member));
    }
    return object().value(QString::fromUtf8(key));
}

void JsonKeyReader::fail(const char *key, const QString &reason)
{
    failWith(key, JsonError{QString(), reason});
}

// Only the first failure is kept; a later one would hide where the trouble began. The key goes in
// front of the inner path, so a nested record's "name" under "owner" becomes "owner.name".
void JsonKeyReader::failWith(const char *key, const JsonError &inner)
{
    if (!m_ok)
        return;
    m_ok = false;
    m_error = inner.under(QString::fromUtf8(key));
}

// Absent and null are reported with different reasons, and both are checked before the field's own
// decoder runs. After an earlier failure the field is left as it was.
void JsonKeyReader::readRequired(const char *key, void *field, const FieldOps &ops)
{
    if (!m_ok)
        return;
    if (m_tree) {
        const qint64 member = findMember(key);
        if (member < 0)
            return fail(key, QStringLiteral("required key absent"));
        if (m_tree->node(quint32(member)).kind == JsonTree::Node::Null)
            return fail(key, QStringLiteral("required value is null"));
        JsonError inner;
        if (!ops.decodeNode(*m_tree, quint32(member), field, inner))
            return failWith(key, inner);
        return;
    }
    const QJsonValue value = lookup(key);
    if (value.isUndefined())
        return fail(key, QStringLiteral("required key absent"));
    if (value.isNull())
        return fail(key, QStringLiteral("required value is null"));
    JsonError inner;
    if (!ops.decode(value, field, inner))
        return failWith(key, inner);
}

// Absent and null both empty the field and are no failure, so a value it held before does not
// survive. A value that is present but of the wrong type still fails the whole reading.
void JsonKeyReader::readOptional(const char *key, void *field, const FieldOps &ops)
{
    if (!m_ok)
        return;
    if (m_tree) {
        const qint64 member = findMember(key);
        if (member < 0 || m_tree->node(quint32(member)).kind == JsonTree::Node::Null) {
            ops.reset(field);
            return;
        }
        JsonError inner;
        if (!ops.decodeNode(*m_tree, quint32(member), field, inner)) {
            // Emptied before the failure is recorded, so that no partly decoded value stays
            // behind.
            ops.reset(field);
            return failWith(key, inner);
        }
        return;
    }
    const QJsonValue value = lookup(key);
    if (value.isUndefined() || value.isNull()) {
        ops.reset(field);
        return;
    }
    JsonError inner;
    if (!ops.decode(value, field, inner))
        return failWith(key, inner);
}

void JsonKeyWriter::write(const char *key, const void *field, QJsonValue (*encode)(const void *))
{
    insert(key, encode(field));
}

void JsonKeyWriter::insert(const char *key, const QJsonValue &value)
{
    // An ASCII key has the same bytes in Latin-1 and UTF-8, so it can be passed as a view without
    // first making a QString; other keys must be decoded from UTF-8.
    if (jsonKeyIsAscii(key))
        m_object.insert(QLatin1StringView(key), value);
    else
        m_object.insert(QString::fromUtf8(key), value);
}

// Works on a list of unknown element type through ops: each element is added first and then
// decoded in place. Elements are appended, and nothing is cleared here. On failure the list keeps
// what was decoded so far plus the element that failed, so its contents count only when true is
// returned.
bool jsonDecodeList(const QJsonValue &json, void *list, const JsonListOps &ops, JsonError &error)
{
    if (!json.isArray()) {
        error = JsonError{QString(), QStringLiteral("expected an array")};
        return false;
    }
    const QJsonArray array = json.toArray();
    ops.reserve(list, array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
        if (element.isNull() || element.isUndefined()) {
            // Null is refused for every element type, before the element's decoder sees it; at
            // position 3 the path is "[3]".
            error = JsonError{QString(), QStringLiteral("null element")}.underIndex(i);
            return false;
        }
        JsonError inner;
        if (!ops.decode(element, ops.emplaceBack(list), inner)) {
            error = inner.underIndex(i);
            return false;
        }
    }
    return true;
}

// The tree form of jsonDecodeList, with the same order of steps and the same messages; a node that
// is not an array goes there to be refused.
bool jsonDecodeListNode(const JsonTree &tree, quint32 index, void *list, const JsonListOps &ops, JsonError &error)
{
    const JsonTree::Node &array = tree.node(index);
    if (array.kind != JsonTree::Node::Array)
        return jsonDecodeList(tree.toJsonValue(index), list, ops, error);
    ops.reserve(list, qsizetype(array.count));
    quint32 element = index + 1;
    // next leads past everything inside an element to its following sibling. For [[1,2],3] with
    // the outer array at node 0, the inner array is node 1 and its next is 4, the node of 3.
    // Adding one instead would step into the inner array.
    for (qsizetype i = 0; i < qsizetype(array.count); ++i, element = tree.node(element).next) {
        if (tree.node(element).kind == JsonTree::Node::Null) {
            error = JsonError{QString(), QStringLiteral("null element")}.underIndex(i);
            return false;
        }
        JsonError inner;
        if (!ops.decodeNode(tree, element, ops.emplaceBack(list), inner)) {
            error = inner.underIndex(i);
            return false;
        }
    }
    return true;
}

// The elements must lie one after another in memory, stride bytes apart, since the pointer is
// moved as raw bytes and ops.encode alone knows the type. With a count of zero, first is not read
// and the result is an empty array.
QJsonValue jsonEncodeList(const void *first, qsizetype count, size_t stride, const JsonListOps &ops)
{
    QJsonArray array;
    const char *element = static_cast<const char *>(first);
    for (qsizetype i = 0; i < count; ++i, element += stride)
        array.append(ops.encode(element));
    return array;
}
