/*
 * Writes numbers for messages and puts drink identifiers into a repeatable order.
 */
#include "brochure/editing/OrderTexts.h"

#include <QLocale>

QString shortestDecimalText(double value)
{
    // The 'f' format keeps exponents out but writes 2.0 as "2", hence the ending added below.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QList<qint64> drinkIdentifiersInOrder(const QSet<qint64> &identifiers)
{
    QList<qint64> ordered(identifiers.begin(), identifiers.end());
    // The set {-1, 3, 0, 1} comes out as 1, 3, 0, -1.
    std::sort(ordered.begin(), ordered.end(), [](qint64 left, qint64 right) {
        const bool leftCatalogue = left >= 1;
        const bool rightCatalogue = right >= 1;
        if (leftCatalogue != rightCatalogue)
            return leftCatalogue;
        return leftCatalogue ? left < right : left > right;
    });
    return ordered;
}
