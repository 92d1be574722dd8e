#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

#include <optional>

// The catalogue names its print fonts by PostScript name ("Montserrat-Bold"), while the
// application's font database knows families and styles. The font download tells this
// lookup about every file it registers, which reads the PostScript name out of the
// file's naming table, so that a screen can ask for a downloaded font by that name.
// Safe to call from any thread.
namespace PostScriptFonts {

// The PostScript name (name record 6) and the style (records 17, else 2) of a TrueType
// or OpenType file; nothing when the data is no such font or lacks the record.
struct FontNames {
    QString postScriptName;
    QString styleName;
};
std::optional<FontNames> namesOfFontData(const QByteArray &data);

// Records the font registered under `applicationFontId` from `data`.
void recordRegisteredFont(const QByteArray &data, int applicationFontId);
// Forgets a font whose registration was removed.
void forgetRegisteredFont(int applicationFontId);
// Registers `data` with the application's font database and records it; the font id or -1.
int registerFontData(const QByteArray &data);

// The registered font with that PostScript name at `pointSize`; nothing when no
// registered font has it (not downloaded, or failed to register).
std::optional<QFont> font(const QString &postScriptName, qreal pointSize);

}
