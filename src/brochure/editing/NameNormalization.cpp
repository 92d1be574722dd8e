#include "brochure/editing/NameNormalization.h"

namespace {

bool isKeptCharacter(QChar character)
{
    const char16_t code = character.unicode();
    return (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9')
           || code == u' ' || code == u'-' || code == u'.' || code == u'!' || code == u'_';
}

}

QString sanitizedBrandName(const QString &name)
{
    // Folding first: a decomposed capital with an accent ("Á") lowers to its plain letter.
    const QString decomposed = name.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        if (character.category() != QChar::Mark_NonSpacing)
            folded.append(character);
    }
    const QString lowered = folded.toLower();
    QString kept;
    kept.reserve(lowered.size());
    for (const QChar character : lowered) {
        if (isKeptCharacter(character))
            kept.append(character);
    }
    return kept;
}
