#pragma once

// A JSON document read without Qt's tree, for the large answers (the catalogue). The
// records' key tables (JsonKeyTable.h) read their values from it.

#include "platform/foundation/CompactUrl.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <vector>

// Large answers (the catalogue) are read straight from their bytes: the document is
// scanned once into a flat list of nodes that point into the bytes, and records take
// their values from there, so no QJsonObject, QJsonArray or intermediate string is
// built. The scan only takes on plain, unambiguous JSON; anything else (a syntax error,
// a duplicate key, an escaped key, a number out of range, deep nesting...) makes parse()
// return false and the caller reads the document the ordinary way, which gives the
// same values and words the same errors.
//
// Not simdjson (Debian's libsimdjson): the records are made straight from this scan's
// nodes, which point into the bytes: the key tables find a member by its bytes, a repeated
// text (a name, a label, a picture reference) becomes one shared QString for the whole
// document, and a picture reference becomes a compact URL without a string in between.
// simdjson's DOM would replace only the scan; its values would still have to be copied
// into these records and shared the same way. It also answers otherwise than Qt does (it
// refuses a document at one integer beyond 64 bits, which Qt reads as a double, and keeps
// both members of a duplicate key, where Qt keeps the last), so it would need the same
// fallback to Qt's reading that this scan has.
class JsonTree {
public:
    struct Node {
        enum Kind : quint8 { Null, False, True, Integer, Double, String, Array, Object };
        enum StringFlag : quint8 { Escaped = 1, NonAscii = 2 };
        struct Text {
            quint32 offset;
            quint32 length;
        };

        Kind kind = Null;
        quint8 stringFlags = 0;
        quint32 keyOffset = 0; // a member of an object: its key in the bytes
        quint32 keyLength = 0;
        quint32 next = 0; // the node after this one and everything inside it
        union {
            qint64 integer;
            double number;
            Text text;      // String: the bytes between the quotes, escapes included
            quint32 count;  // Array, Object: number of elements or members
        };

        Node() : integer(0) {}
    };

    // False when the bytes are not JSON of the plain kind described above.
    bool parse(const QByteArray &bytes);

    quint32 root() const { return 0; }
    const Node &node(quint32 index) const { return m_nodes[index]; }
    QString string(quint32 index) const; // the text of a String node
    // The same text, shared with every other String node of the document whose bytes are
    // the same: a catalogue repeats names, labels and whole picture references many times
    // over, and one copy of each is enough.
    QString sharedString(quint32 index) const;
    // The compact URL decoded from a String node earlier in this document with the same
    // bytes, if any; `remember` keeps one for the nodes after it. Neither keeps the
    // node's text.
    const CompactUrl *sharedCompactUrl(quint32 index) const;
    void rememberCompactUrl(quint32 index, const CompactUrl &url) const;
    // The bytes between the quotes of a String node when they are its text as they stand
    // (no escape, nothing but ASCII); empty otherwise.
    QByteArrayView plainAsciiText(quint32 index) const
    {
        const Node &n = m_nodes[index];
        if (n.kind != Node::String || n.stringFlags != 0)
            return {};
        return QByteArrayView(m_bytes + n.text.offset, qsizetype(n.text.length));
    }
    bool keyEquals(const Node &member, const char *key, quint32 keyLength) const
    {
        return member.keyLength == keyLength && std::memcmp(m_bytes + member.keyOffset, key, keyLength) == 0;
    }
    // The value as Qt's parser would have given it.
    QJsonValue toJsonValue(quint32 index) const;

    // What a record's fromJson is handed while it is read from a tree: its JsonKeyReader
    // finds the node through the innermost Reading of its thread.
    static const QJsonValue &placeholder();
    class Reading {
    public:
        Reading(const JsonTree &tree, quint32 index) : m_outer(s_current), m_tree(&tree), m_index(index)
        {
            s_current = this;
        }
        ~Reading() { s_current = m_outer; }
        Reading(const Reading &) = delete;
        Reading &operator=(const Reading &) = delete;

        static const Reading *current() { return s_current; }
        const JsonTree &tree() const { return *m_tree; }
        quint32 index() const { return m_index; }

    private:
        static inline thread_local const Reading *s_current = nullptr;
        const Reading *m_outer;
        const JsonTree *m_tree;
        quint32 m_index;
    };

private:
    friend struct JsonTreeParser;
    QString unescape(const char *text, quint32 length) const;

    // The texts met so far, found by the bytes between their quotes (escapes included:
    // equal bytes, equal values). Open addressing in one block sized from the document's
    // number of strings, so it never grows, and lives as long as the decode.
    // The shared values are made when first asked for, so a text read only as a URL
    // leaves no string behind: a few thousand of those, freed when the decode ends,
    // would leave as many holes between the records that stay.
    struct SharedText {
        quint32 node = 0; // 0 for a free slot: the root is never a string
        quint32 hash = 0;
        quint32 string = 0;     // in m_sharedStrings, plus one; 0 for none yet
        quint32 compactUrl = 0; // in m_sharedCompactUrls, plus one; 0 for none yet
    };
    SharedText &sharedSlot(quint32 index) const;

    const char *m_bytes = nullptr;
    QByteArray m_keep; // holds m_bytes alive
    std::vector<Node> m_nodes;
    quint32 m_stringCount = 0;
    quint64 m_hashSeed = 0;
    mutable std::vector<SharedText> m_sharedSlots;
    mutable std::vector<QString> m_sharedStrings;
    mutable std::vector<CompactUrl> m_sharedCompactUrls;
};
