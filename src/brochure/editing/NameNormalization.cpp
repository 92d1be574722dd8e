#include "brochure/editing/NameNormalization.h"

namespace {

bool isKeptCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u' ' || c == u'-' || c == u'.'
           || c == u'!' || c == u'_';
}

} // namespace

QString sanitizedBrandName(const QString &name)
{
    // Decomposing splits an accented letter into its base letter and combining marks;
    // dropping the marks folds "é" to "e" and "ñ" to "n" whatever the device's language.
    const QString decomposed = name.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        if (character.category() == QChar::Mark_NonSpacing)
            continue;
        // Lower-casing before the filter keeps capitals; whatever is not ASCII by now
        // (ß, €, &, a tab) is dropped.
        const QString lower = QString(character).toLower();
        for (const QChar lowered : lower) {
            if (isKeptCharacter(lowered.unicode()))
                key.append(lowered);
        }
    }
    return key;
}

QString brandSearchKey(const QString &text)
{
    const QString key = sanitizedBrandName(text);
    QString search;
    search.reserve(key.size());
    bool inSeparator = false;
    for (const QChar character : key) {
        const bool separator = character == u' ' || character == u'-' || character == u'_';
        if (separator && inSeparator)
            continue;
        search.append(separator ? QChar(u' ') : character);
        inSeparator = separator;
    }
    return search;
}

QString normalizedBeverageName(const QString &name)
{
    return sanitizedBrandName(name);
}
