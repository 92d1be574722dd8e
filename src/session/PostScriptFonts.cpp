/*
 * Reads the naming table of font data by hand and keeps one process-wide hash from PostScript name
 * to the family, style and id of the registered font. Registration goes to the font database
 * first, because recording needs the id it returns; a lookup then builds a QFont from what was
 * recorded. The hash is shared between threads and is touched only with the lookup mutex held,
 * while parsing and the font database calls run outside that lock.
 */
#include "session/PostScriptFonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringDecoder>
#include <QtEndian>

namespace {

struct Registered {
    QString family;
    QString styleName;
    int id = -1;
};

QMutex &lookupMutex()
{
    static QMutex mutex;
    return mutex;
}

// Callers hold lookupMutex() for as long as they use the reference or an iterator into the hash.
QHash<QString, Registered> &byName()
{
    static QHash<QString, Registered> names;
    return names;
}

// Checks no bounds: the caller makes sure that two bytes exist at `at`. The address needs no
// alignment.
quint16 u16(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(data.constData() + at));
}

quint32 u32(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(data.constData() + at));
}

QString decodeName(const QByteArray &bytes, quint16 platform)
{
    // Unicode and Windows records are UTF-16 big endian; Macintosh ones are Roman (the
    // ASCII of PostScript names reads the same in Latin-1).
    if (platform == 0 || platform == 3) {
        QString text;
        // An odd last byte is dropped: with 5 bytes the loop reads at 0 and 2, then stops because
        // 4 + 1 is not below 5.
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            text.append(QChar(u16(bytes, i)));
        return text;
    }
    return QString::fromLatin1(bytes);
}

} // namespace

std::optional<PostScriptFonts::FontNames> PostScriptFonts::namesOfFontData(const QByteArray &data)
{
    if (data.size() < 12)
        return std::nullopt;
    const quint16 tables = u16(data, 4);
    qsizetype nameTable = -1;
    qsizetype nameLength = 0;
    for (quint16 i = 0; i < tables; ++i) {
        // The 16-byte directory entries follow a 12-byte header, so entry 2 starts at 12 + 2 * 16
        // = 44.
        const qsizetype record = 12 + qsizetype(i) * 16;
        if (record + 16 > data.size())
            return std::nullopt;
        if (data.mid(record, 4) == "name") {
            nameTable = u32(data, record + 8);
            nameLength = u32(data, record + 12);
            break;
        }
    }
    if (nameTable < 0 || nameTable + 6 > data.size() || nameTable + nameLength > data.size())
        return std::nullopt;
    const quint16 count = u16(data, nameTable + 2);
    // The offsets in the name records count from here, not from the start of the table.
    const qsizetype strings = nameTable + u16(data, nameTable + 4);
    QHash<quint16, QString> found; // name id → first usable record
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype record = nameTable + 6 + qsizetype(i) * 12;
        if (record + 12 > data.size())
            break;
        const quint16 platform = u16(data, record);
        const quint16 nameId = u16(data, record + 6);
        const quint16 length = u16(data, record + 8);
        const qsizetype offset = strings + u16(data, record + 10);
        // A record that points outside the data is skipped rather than fatal, so the remaining
        // ones can still supply the names.
        if (offset + length > data.size() || (nameId != 2 && nameId != 6 && nameId != 17))
            continue;
        // Among several Windows records with one id the last wins, since each replaces the one
        // before.
        const QString text = decodeName(data.mid(offset, length), platform);
        // Windows records are the ones every font carries; they win over the others.
        if (!text.isEmpty() && (!found.contains(nameId) || platform == 3))
            found.insert(nameId, text);
    }
    if (!found.contains(6))
        return std::nullopt;
    // With neither record 17 nor 2 the style is an empty string, and font() then sets none.
    return FontNames{found.value(6), found.contains(17) ? found.value(17) : found.value(2)};
}

// A second font with the same PostScript name replaces the first entry, id included, so forgetting
// the older id later leaves the newer entry alone.
void PostScriptFonts::recordRegisteredFont(const QByteArray &data, int applicationFontId)
{
    const auto names = namesOfFontData(data);
    const QStringList families = QFontDatabase::applicationFontFamilies(applicationFontId);
    if (!names || families.isEmpty())
        return;
    QMutexLocker lock(&lookupMutex());
    byName().insert(names->postScriptName, Registered{families.first(), names->styleName, applicationFontId});
}

void PostScriptFonts::forgetRegisteredFont(int applicationFontId)
{
    QMutexLocker lock(&lookupMutex());
    byName().removeIf([applicationFontId](const auto &entry) { return entry.value().id == applicationFontId; });
}

// A font whose names cannot be read still returns its valid id, but font() will not find it.
int PostScriptFonts::registerFontData(const QByteArray &data)
{
    const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
    if (id >= 0)
        recordRegisteredFont(data, id);
    return id;
}

std::optional<QFont> PostScriptFonts::font(const QString &postScriptName, qreal pointSize)
{
    // Copied out under the lock, because another thread may remove the entry once the lock is
    // released.
    Registered registered;
    {
        QMutexLocker lock(&lookupMutex());
        const auto it = byName().constFind(postScriptName);
        if (it == byName().cend())
            return std::nullopt;
        registered = *it;
    }
    QFont font(registered.family);
    if (!registered.styleName.isEmpty())
        font.setStyleName(registered.styleName);
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    return font;
}
