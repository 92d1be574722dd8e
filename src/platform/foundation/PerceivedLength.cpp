/*
 * Counts the steps of a grapheme boundary finder from the text's start until none is left.
 */
#include "platform/foundation/PerceivedLength.h"

#include <QTextBoundaryFinder>

qsizetype perceivedLength(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}
