#include "app/launch/URLParser.h"

URLParser::URLParser(const QUrl &url)
{
    // The URL's own text, escapes included, as the system handed it over.
    const QString text = QString::fromUtf8(url.toEncoded());
    QStringList pieces;
    const qsizetype question = text.indexOf(u'?');
    if (question >= 0) {
        const QStringList parts = text.mid(question + 1).split(u'&', Qt::KeepEmptyParts);
        for (QString part : parts) {
            // A run of separators (or a further "?") never starts a piece.
            while (part.startsWith(u'?'))
                part.remove(0, 1);
            if (!part.isEmpty())
                pieces.append(part);
        }
    }
    variables = pieces;
}

std::optional<QString> URLParser::valueForVariable(const QString &name) const
{
    if (!variables)
        return std::nullopt;
    const QString prefix = name + u'=';
    for (const QString &piece : *variables) {
        if (piece.size() > prefix.size() && piece.startsWith(prefix, Qt::CaseSensitive))
            return piece.mid(prefix.size());
    }
    return std::nullopt;
}
