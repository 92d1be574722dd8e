/*
 * Turns a JSON document into a flat array of nodes in document order and reads values back out of
 * it. JsonTree::parse keeps the bytes and runs JsonTreeParser over them once; nodes hold offsets
 * into those bytes, so text is decoded when a reader asks for it. A container's first child is the
 * node right after it, and `next` leads past a node's whole subtree to its sibling. A false from
 * parse means the tree is not to be read and the ordinary parser takes the document. The shared
 * string and URL lookups fill caches from const methods without a lock, so one tree serves one
 * thread at a time.
 */
#include "core/base/JsonTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

// Stands in for the QJsonValue argument of a record's fromJson while a JsonTree::Reading names the
// real node. One Undefined value is built on the first call and handed out by reference from then
// on.
const QJsonValue &JsonTree::placeholder()
{
    static const QJsonValue value(QJsonValue::Undefined);
    return value;
}

// The node must be of kind String; this is not checked. The flags set by the scan pick the
// cheapest decoding.
QString JsonTree::string(quint32 index) const
{
    const Node &node = m_nodes[index];
    const char *text = m_bytes + node.text.offset;
    // Tested before NonAscii because a text may have both flags, and unescape handles UTF-8 as
    // well.
    if (node.stringFlags & Node::Escaped)
        return unescape(text, node.text.length);
    if (node.stringFlags & Node::NonAscii)
        return QString::fromUtf8(text, node.text.length);
    return QString::fromLatin1(text, node.text.length);
}

namespace {
// Word at a time, seeded per process so that no answer can be made of colliding texts.
quint32 textHash(const char *text, quint32 length, quint64 seed)
{
    constexpr quint64 multiplier = 0x9E3779B97F4A7C15ull;
    quint64 h = seed ^ (quint64(length) * multiplier);
    quint64 word = 0;
    for (; length >= 8; text += 8, length -= 8) {
        std::memcpy(&word, text, 8);
        h = (h ^ word) * multiplier;
        // Multiplying carries bits upwards only, while the slot is chosen from the low bits, so
        // the high bits are folded back down.
        h ^= h >> 29;
    }
    // Cleared so that the last 0 to 7 bytes are padded with zeros and not with bytes of the
    // previous word. The length is already mixed in, so a text and the same text with trailing
    // zero bytes still start from different states.
    word = 0;
    std::memcpy(&word, text, length);
    h = (h ^ word) * multiplier;
    h ^= h >> 32;
    return quint32(h);
}
}

// Finds the slot of the node's text, or claims a free one, by linear probing. The table is sized
// once per parse, so a returned reference stays good while other slots are claimed. Needs a string
// count above zero that covers every string node: the probe ends at a match or a free slot and has
// no other exit.
JsonTree::SharedText &JsonTree::sharedSlot(quint32 index) const
{
    if (m_sharedSlots.empty()) {
        // At most three quarters full.
        size_t capacity = 16;
        // The capacity must be a power of two for the mask below. 11 strings need 11 + 3 + 1 = 15
        // and fit in 16; 12 need 12 + 4 + 1 = 17 and get 32.
        while (capacity < size_t(m_stringCount) + m_stringCount / 3 + 1)
            capacity *= 2;
        m_sharedSlots.resize(capacity);
        m_sharedStrings.reserve(m_stringCount);
    }
    const Node &node = m_nodes[index];
    const char *text = m_bytes + node.text.offset;
    const quint32 hash = textHash(text, node.text.length, m_hashSeed);
    const size_t mask = m_sharedSlots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        SharedText &slot = m_sharedSlots[at];
        // Index 0 can mark a free slot because node 0 is the root, which parse accepts only as an
        // object or an array, so no string has that index.
        if (slot.node == 0) {
            slot.node = index;
            slot.hash = hash;
            return slot;
        }
        // The stored hash spares most byte comparisons; equal hashes are still confirmed below on
        // the raw bytes. A text spelt with an escape and the same text without one therefore get
        // separate slots, which costs some sharing but gives the right string for both.
        if (slot.hash != hash)
            continue;
        const Node &other = m_nodes[slot.node];
        if (other.text.length == node.text.length
            && std::memcmp(m_bytes + other.text.offset, text, node.text.length) == 0)
            return slot;
    }
}

// Nodes with the same raw text get copies of one QString, which share its data. Empty texts, and
// trees whose count is zero, go straight to string().
QString JsonTree::sharedString(quint32 index) const
{
    // Every string node has its slot: the table cannot fill up.
    if (m_nodes[index].text.length == 0 || m_stringCount == 0)
        return string(index);
    SharedText &slot = sharedSlot(index);
    if (!slot.string) {
        m_sharedStrings.push_back(string(index));
        // The position is stored plus one, taken after the push, so that 0 can mean no string yet.
        slot.string = quint32(m_sharedStrings.size());
    }
    return m_sharedStrings[slot.string - 1];
}

// Null means no URL was remembered for this text, and the caller has to make one. The pointer
// leads into the tree's own store, which the next parse empties.
const CompactUrl *JsonTree::sharedCompactUrl(quint32 index) const
{
    if (m_stringCount == 0)
        return nullptr;
    const SharedText &slot = sharedSlot(index);
    return slot.compactUrl ? &m_sharedCompactUrls[slot.compactUrl - 1] : nullptr;
}

// Keeps the first URL given for a text; later calls for equal text change nothing. The caller must
// pass the URL made from this node's text, as every node with the same bytes will be given it.
void JsonTree::rememberCompactUrl(quint32 index, const CompactUrl &url) const
{
    if (m_stringCount == 0)
        return;
    SharedText &slot = sharedSlot(index);
    if (!slot.compactUrl) {
        m_sharedCompactUrls.push_back(url);
        slot.compactUrl = quint32(m_sharedCompactUrls.size());
    }
}

namespace {
// The value of a hexadecimal digit, or -1 for any other character. The scan rejects on -1, which
// lets unescape use the result unchecked.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}

// Escapes are turned into UTF-16 units one by one, as Qt's parser does (so a \u escape of
// half a surrogate pair stays such a unit); the text between escapes is UTF-8, checked
// by the scan.
QString JsonTree::unescape(const char *text, quint32 length) const
{
    QString out;
    // The byte length is an upper bound: each escape is longer than the one unit it gives, and
    // UTF-8 never needs fewer bytes than UTF-16 needs units.
    out.reserve(length);
    const char *end = text + length;
    const char *run = text;
    bool runIsAscii = true;
    // Appends the plain text from `run` up to the given point. It does not move `run`; the loop
    // does that once the escape is consumed.
    auto flush = [&](const char *upTo) {
        if (upTo == run)
            return;
        if (runIsAscii)
            out.append(QLatin1StringView(run, upTo - run));
        else
            out.append(QString::fromUtf8(run, upTo - run));
    };
    for (const char *p = text; p < end;) {
        if (*p != '\\') {
            if (static_cast<unsigned char>(*p) >= 0x80)
                runIsAscii = false;
            ++p;
            continue;
        }
        // The text before the escape must go out first to keep the order. Reading p[1] and the
        // four digits needs no bounds check, since the scan accepted only complete escapes.
        flush(p);
        const char escaped = p[1];
        p += 2;
        switch (escaped) {
        case '"': out.append(QLatin1Char('"')); break;
        case '\\': out.append(QLatin1Char('\\')); break;
        case '/': out.append(QLatin1Char('/')); break;
        case 'b': out.append(QLatin1Char('\b')); break;
        case 'f': out.append(QLatin1Char('\f')); break;
        case 'n': out.append(QLatin1Char('\n')); break;
        case 'r': out.append(QLatin1Char('\r')); break;
        case 't': out.append(QLatin1Char('\t')); break;
        case 'u': {
            char16_t unit = 0;
            for (int i = 0; i < 4; ++i)
                unit = char16_t(unit << 4 | hexValue(p[i]));
            out.append(QChar(unit));
            p += 4;
            break;
        }
        }
        run = p;
        runIsAscii = true;
    }
    flush(end);
    return out;
}

// Builds the ordinary Qt value of a node and everything below it. The recursion is bounded by the
// parser's maximumDepth.
QJsonValue JsonTree::toJsonValue(quint32 index) const
{
    const Node &node = m_nodes[index];
    switch (node.kind) {
    case Node::Null:
        return QJsonValue(QJsonValue::Null);
    case Node::False:
        return false;
    case Node::True:
        return true;
    case Node::Integer:
        return QJsonValue(node.integer);
    case Node::Double:
        return QJsonValue(node.number);
    case Node::String:
        return QJsonValue(string(index));
    case Node::Array: {
        QJsonArray array;
        for (quint32 i = 0, element = index + 1; i < node.count; ++i, element = m_nodes[element].next)
            array.append(toJsonValue(element));
        return array;
    }
    case Node::Object: {
        QJsonObject object;
        for (quint32 i = 0, member = index + 1; i < node.count; ++i, member = m_nodes[member].next) {
            const Node &m = m_nodes[member];
            // Keys need no unescaping and cannot overwrite one another, because the parser refuses
            // objects with escaped or repeated keys.
            object.insert(QString::fromUtf8(m_bytes + m.keyOffset, m.keyLength), toJsonValue(member));
        }
        return object;
    }
    }
    return QJsonValue(QJsonValue::Undefined);
}

// One pass over the bytes. Every check that fails returns false: the ordinary parser
// then reads the document and reports what it makes of it.
struct JsonTreeParser {
    using Node = JsonTree::Node;

    // Well below Qt's own limit, so that a document deep enough for Qt to refuse is
    // never taken here.
    static constexpr int maximumDepth = 512;

    // Start of the document, from which all node offsets are counted; `p` is the read position and
    // `end` is one past the last byte.
    const char *begin;
    const char *p;
    const char *end;
    std::vector<Node> &nodes;
    int depth = 0;
    // Counts string values, not keys. It becomes m_stringCount, which sizes the shared-text table.
    quint32 strings = 0;

    void skipSpace()
    {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Compares just the word itself. In "truex" the leftover x makes the enclosing array or object
    // fail at its next separator.
    bool literal(const char *word, qsizetype length)
    {
        if (end - p < length || std::memcmp(p, word, length) != 0)
            return false;
        p += length;
        return true;
    }

    // At the opening quote; leaves p after the closing one.
    bool string(Node::Text &text, quint8 &flags)
    {
        const char *start = ++p;
        flags = 0;
        while (p < end) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '"')
                break;
            if (c == '\\') {
                // The text is checked here but stored raw, and its length counts the escape's
                // bytes: a\n is three bytes long. Skipping the pair whole keeps an escaped quote
                // from ending the string.
                flags |= Node::Escaped;
                if (end - p < 2)
                    return false;
                switch (p[1]) {
                case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                    p += 2;
                    continue;
                case 'u':
                    if (end - p < 6)
                        return false;
                    for (int i = 2; i < 6; ++i) {
                        if (hexValue(p[i]) < 0)
                            return false;
                    }
                    p += 6;
                    continue;
                default:
                    return false;
                }
            }
            if (c < 0x20)
                return false;
            if (c >= 0x80)
                flags |= Node::NonAscii;
            ++p;
        }
        if (p >= end)
            return false;
        text.offset = quint32(start - begin);
        text.length = quint32(p - start);
        ++p;
        // Checked once over the whole text; escapes are plain ASCII and do not disturb it. Later
        // decoding relies on this check.
        if ((flags & Node::NonAscii) && !QByteArrayView(start, text.length).isValidUtf8())
            return false;
        return true;
    }

    // Follows the JSON number grammar, then converts. It is also the default case of value(), so
    // any stray character ends up here and fails.
    bool number(Node &node)
    {
        const char *start = p;
        if (p < end && *p == '-')
            ++p;
        // A leading zero stands alone: in "012" the scan stops after the 0, and the caller fails
        // on the 1 where it expects a separator.
        if (p < end && *p == '0') {
            ++p;
        } else if (p < end && *p >= '1' && *p <= '9') {
            while (p < end && isDigit(*p))
                ++p;
        } else {
            return false;
        }
        bool integral = true;
        if (p < end && *p == '.') {
            integral = false;
            ++p;
            if (p >= end || !isDigit(*p))
                return false;
            while (p < end && isDigit(*p))
                ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            integral = false;
            ++p;
            if (p < end && (*p == '+' || *p == '-'))
                ++p;
            if (p >= end || !isDigit(*p))
                return false;
            while (p < end && isDigit(*p))
                ++p;
        }
        // Like Qt: an integer that fits is kept exactly, anything else becomes a double.
        if (integral) {
            qint64 value = 0;
            const auto [last, ec] = std::from_chars(start, p, value);
            if (ec == std::errc() && last == p) {
                node.kind = Node::Integer;
                node.integer = value;
                return true;
            }
        }
        // Also reached by integers too large for qint64: 9223372036854775808 is 2^63 and becomes a
        // double. A number beyond the range of a double, such as 1e400, fails.
        double value = 0;
        const auto [last, ec] = std::from_chars(start, p, value);
        if (ec != std::errc() || last != p || !std::isfinite(value))
            return false;
        // Qt's parser keeps a number whose value is whole and within the 64-bit range as
        // an integer, however it is written ("1e16", "7777777777777777777.77", a literal
        // just below the range that rounds to -2^63), where a QJsonValue made of the
        // double stays a double beyond 2^53: left to Qt's parser, like other unusual
        // input. Whole values up to 2^53 come out the same either way.
        if (std::fabs(value) > 0x1p53 && std::trunc(value) == value && value >= -0x1p63 && value < 0x1p63)
            return false;
        node.kind = Node::Double;
        node.number = value;
        return true;
    }

    // Reads one value of any kind and appends its node before those of its children. The key range
    // is that of the member's name; array elements and the root pass zeros.
    bool value(quint32 keyOffset, quint32 keyLength)
    {
        if (p >= end)
            return false;
        // Kept as an index because parsing children grows the vector, which may move its nodes and
        // leave a reference dangling.
        const quint32 index = quint32(nodes.size());
        nodes.emplace_back();
        nodes[index].keyOffset = keyOffset;
        nodes[index].keyLength = keyLength;
        bool ok = true;
        switch (*p) {
        case '{':
            ok = object(index);
            break;
        case '[':
            ok = array(index);
            break;
        case '"': {
            Node::Text text{};
            quint8 flags = 0;
            ok = string(text, flags);
            ++strings;
            nodes[index].kind = Node::String;
            nodes[index].text = text;
            nodes[index].stringFlags = flags;
            break;
        }
        case 't':
            ok = literal("true", 4);
            nodes[index].kind = Node::True;
            break;
        case 'f':
            ok = literal("false", 5);
            nodes[index].kind = Node::False;
            break;
        case 'n':
            ok = literal("null", 4);
            nodes[index].kind = Node::Null;
            break;
        default:
            ok = number(nodes[index]);
            break;
        }
        // Set after the children are appended, so it points past them. For [1,[2,3],4] the nodes
        // are 0 to 5, and the inner array at 2 gets next = 5, the node of the 4.
        nodes[index].next = quint32(nodes.size());
        return ok;
    }

    bool array(quint32 index)
    {
        // Not counted back down on failure, since a false result ends the whole parse.
        if (++depth > maximumDepth)
            return false;
        ++p;
        skipSpace();
        quint32 count = 0;
        if (p < end && *p == ']') {
            ++p;
        } else {
            for (;;) {
                if (!value(0, 0))
                    return false;
                ++count;
                skipSpace();
                if (p < end && *p == ',') {
                    ++p;
                    // Goes straight on to another value, so a trailing comma as in [1,] fails
                    // there on the bracket.
                    skipSpace();
                    continue;
                }
                if (p < end && *p == ']') {
                    ++p;
                    break;
                }
                return false;
            }
        }
        --depth;
        nodes[index].kind = Node::Array;
        nodes[index].count = count;
        return true;
    }

    bool object(quint32 index)
    {
        if (++depth > maximumDepth)
            return false;
        ++p;
        skipSpace();
        quint32 count = 0;
        if (p < end && *p == '}') {
            ++p;
        } else {
            for (;;) {
                if (p >= end || *p != '"')
                    return false;
                Node::Text key{};
                quint8 flags = 0;
                // An escaped key would have to be compared decoded: left to Qt's parser.
                if (!string(key, flags) || (flags & Node::Escaped))
                    return false;
                skipSpace();
                if (p >= end || *p != ':')
                    return false;
                ++p;
                skipSpace();
                if (!value(key.offset, key.length))
                    return false;
                ++count;
                skipSpace();
                if (p < end && *p == ',') {
                    ++p;
                    skipSpace();
                    continue;
                }
                if (p < end && *p == '}') {
                    ++p;
                    break;
                }
                return false;
            }
        }
        --depth;
        nodes[index].kind = Node::Object;
        nodes[index].count = count;
        // Has to come last: the check walks the members through their `next` links.
        return !hasDuplicateKey(index, count);
    }

    // Qt keeps the last of equal keys; a record reading the first would differ, so such
    // an object is left to Qt's parser.
    bool hasDuplicateKey(quint32 index, quint32 count) const
    {
        if (count < 2)
            return false;
        // Small objects are compared pairwise on the stack, at most 32 * 31 / 2 = 496 pairs with
        // lengths tested first, which avoids an allocation. Larger ones are sorted so that equal
        // keys become neighbours.
        if (count <= 32) {
            quint32 members[32];
            quint32 member = index + 1;
            for (quint32 i = 0; i < count; ++i, member = nodes[member].next) {
                const Node &node = nodes[member];
                for (quint32 j = 0; j < i; ++j) {
                    const Node &other = nodes[members[j]];
                    if (other.keyLength == node.keyLength
                        && std::memcmp(begin + other.keyOffset, begin + node.keyOffset, node.keyLength) == 0)
                        return true;
                }
                members[i] = member;
            }
            return false;
        }
        std::vector<QByteArrayView> keys;
        keys.reserve(count);
        for (quint32 i = 0, member = index + 1; i < count; ++i, member = nodes[member].next)
            keys.emplace_back(begin + nodes[member].keyOffset, qsizetype(nodes[member].keyLength));
        std::sort(keys.begin(), keys.end());
        return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
    }
};

// May be called again on the same tree; everything taken from the earlier document is dropped
// first, as cached slots refer to its nodes. On failure the string count stays zero, which keeps
// the shared lookups away from the table.
bool JsonTree::parse(const QByteArray &bytes)
{
    m_nodes.clear();
    m_stringCount = 0;
    m_sharedSlots = {};
    m_sharedStrings = {};
    m_sharedCompactUrls = {};
    // Holding the QByteArray keeps the data alive that m_bytes and every node offset refer to.
    m_keep = bytes;
    m_bytes = m_keep.constData();
    // Offsets are 32-bit.
    if (bytes.size() >= qsizetype(std::numeric_limits<quint32>::max()))
        return false;
    // About one value for every 20 bytes of a typical answer.
    m_nodes.reserve(size_t(bytes.size() / 16 + 16));
    JsonTreeParser parser{m_bytes, m_bytes, m_bytes + bytes.size(), m_nodes};
    parser.skipSpace();
    // Qt takes only an object or an array as a document.
    if (parser.p >= parser.end || (*parser.p != '{' && *parser.p != '['))
        return false;
    if (!parser.value(0, 0))
        return false;
    parser.skipSpace();
    // Only white space may follow the root value.
    if (parser.p != parser.end)
        return false;
    m_stringCount = parser.strings;
    static const quint64 seed = QRandomGenerator::global()->generate64();
    m_hashSeed = seed;
    return true;
}

