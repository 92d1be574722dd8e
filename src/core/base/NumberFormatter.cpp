#include "core/base/NumberFormatter.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {

struct Digits {
    QString integer;  // no leading zeros; empty for zero
    QString fraction; // no trailing zeros beyond what was asked
    bool isZero() const
    {
        for (QChar c : integer + fraction)
            if (c != u'0')
                return false;
        return true;
    }
};

// Rounds the shortest decimal form of the value (the digits a person would write for
// it), half to even, so 2.675 gives 2.68 and 0.125 gives 0.12.
Digits roundHalfEven(double magnitude, int maximumFractionDigits)
{
    const QString text = QString::number(magnitude, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    QString integer = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    if (fraction.size() > maximumFractionDigits) {
        const QString rest = fraction.mid(maximumFractionDigits);
        fraction.truncate(maximumFractionDigits);
        bool up = rest.at(0) > u'5';
        if (rest.at(0) == u'5') {
            const bool beyondHalf = rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
            const QString kept = integer + fraction;
            const bool lastOdd = !kept.isEmpty() && (kept.back().digitValue() % 2 == 1);
            up = beyondHalf || lastOdd;
        }
        if (up) {
            QString all = integer + fraction;
            qsizetype i = all.size() - 1;
            for (; i >= 0; --i) {
                if (all[i] == u'9') {
                    all[i] = u'0';
                } else {
                    all[i] = QChar(all[i].unicode() + 1);
                    break;
                }
            }
            if (i < 0)
                all.prepend(u'1');
            integer = all.left(all.size() - fraction.size());
            fraction = all.right(fraction.size());
        }
    }
    while (integer.startsWith(u'0'))
        integer.remove(0, 1);
    return {integer, fraction};
}

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

QString withoutBlanks(QString text)
{
    text.removeIf(isBlank);
    return text;
}

} // namespace

void NumberFormatter::setNumberStyle(Style style)
{
    m_style = style;
    switch (style) {
    case Style::none:
        m_maximumFractionDigits = 0;
        m_minimumFractionDigits = 0;
        m_minimumIntegerDigits = 0;
        m_usesGroupingSeparator = false;
        break;
    case Style::decimal:
        m_maximumFractionDigits = 3;
        m_minimumFractionDigits = 0;
        m_minimumIntegerDigits = 1;
        m_usesGroupingSeparator = true;
        break;
    case Style::currency:
        m_maximumFractionDigits = 2;
        m_minimumFractionDigits = 2;
        m_minimumIntegerDigits = 1;
        m_usesGroupingSeparator = true;
        break;
    }
}

QString NumberFormatter::decimalSeparator() const
{
    return m_decimalSeparator.value_or(locale().decimalPoint());
}

QString NumberFormatter::currencyDecimalSeparator() const
{
    return m_currencyDecimalSeparator.value_or(locale().decimalPoint());
}

QString NumberFormatter::negativePrefix() const
{
    if (m_negativePrefix)
        return *m_negativePrefix;
    return affixes().negativePrefix;
}

QString NumberFormatter::activeDecimalSeparator() const
{
    return m_style == Style::currency ? currencyDecimalSeparator() : decimalSeparator();
}

int NumberFormatter::minimumGroupingDigits() const
{
    // Locales that leave four-digit numbers ungrouped show it on a thousand.
    const QLocale l = locale();
    return l.toString(qint64(1000)).contains(l.groupSeparator()) ? 1 : 2;
}

NumberFormatter::Affixes NumberFormatter::affixes() const
{
    const QLocale l = locale();
    Affixes a;
    if (m_style == Style::currency) {
        // The locale's pattern around a number whose digits cannot be mistaken for it.
        const QString number = l.toString(1.0, 'f', 2);
        const QString positive = l.toCurrencyString(1.0);
        const QString negative = l.toCurrencyString(-1.0);
        const qsizetype p = positive.indexOf(number);
        const qsizetype n = negative.indexOf(number);
        if (p >= 0) {
            a.positivePrefix = positive.left(p);
            a.positiveSuffix = positive.mid(p + number.size());
        }
        if (n >= 0) {
            a.negativePrefix = negative.left(n);
            a.negativeSuffix = negative.mid(n + number.size());
        } else {
            a.negativePrefix = l.negativeSign() + a.positivePrefix;
            a.negativeSuffix = a.positiveSuffix;
        }
    } else {
        a.negativePrefix = l.negativeSign();
    }
    if (m_negativePrefix)
        a.negativePrefix = *m_negativePrefix;
    return a;
}

QString NumberFormatter::string(double value) const
{
    const QLocale l = locale();
    if (std::isnan(value))
        return l.toString(value);
    const Affixes a = affixes();
    const bool negative = std::signbit(value);
    if (std::isinf(value))
        return (negative ? a.negativePrefix : a.positivePrefix) + QChar(0x221E) + (negative ? a.negativeSuffix : a.positiveSuffix);

    Digits digits = roundHalfEven(std::fabs(value), m_maximumFractionDigits);
    const int minimumFraction = qMin(m_minimumFractionDigits, m_maximumFractionDigits);
    while (digits.fraction.size() > minimumFraction && digits.fraction.endsWith(u'0'))
        digits.fraction.chop(1);
    while (digits.fraction.size() < minimumFraction)
        digits.fraction.append(u'0');

    QString integer = digits.integer;
    while (integer.size() < m_minimumIntegerDigits)
        integer.prepend(u'0');
    if (integer.isEmpty() && digits.fraction.isEmpty())
        integer = QStringLiteral("0");

    if (m_usesGroupingSeparator && digits.integer.size() >= 3 + minimumGroupingDigits()) {
        const QString separator = l.groupSeparator();
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, separator);
    }

    QString body = integer;
    if (!digits.fraction.isEmpty())
        body += activeDecimalSeparator() + digits.fraction;

    // A value that rounds to zero is written without a sign.
    if (negative && !digits.isZero())
        return a.negativePrefix + body + a.negativeSuffix;
    return a.positivePrefix + body + a.positiveSuffix;
}

std::optional<double> NumberFormatter::number(const QString &input) const
{
    const Affixes a = affixes();
    QString text = input;
    bool negative = false;

    if (m_style == Style::currency) {
        // Blanks around and inside the pattern vary (plain or non-breaking space); the
        // symbol may be left out by a user typing an amount.
        text = withoutBlanks(text);
        const QString negativePrefix = withoutBlanks(a.negativePrefix);
        const QString negativeSuffix = withoutBlanks(a.negativeSuffix);
        const QString positivePrefix = withoutBlanks(a.positivePrefix);
        const QString positiveSuffix = withoutBlanks(a.positiveSuffix);
        const QString symbol = locale().currencySymbol();
        const auto strip = [&text](const QString &prefix, const QString &suffix) {
            if (text.size() < prefix.size() + suffix.size() || !text.startsWith(prefix) || !text.endsWith(suffix))
                return false;
            text = text.mid(prefix.size(), text.size() - prefix.size() - suffix.size());
            return true;
        };
        if ((!negativePrefix.isEmpty() || !negativeSuffix.isEmpty()) && negativePrefix != positivePrefix
            && strip(negativePrefix, negativeSuffix)) {
            negative = true;
        } else if (!strip(positivePrefix, positiveSuffix)) {
            text.remove(symbol);
        }
        if (!negative && (text.startsWith(u'-') || text.startsWith(locale().negativeSign()))) {
            negative = true;
            text.remove(0, text.startsWith(u'-') ? 1 : locale().negativeSign().size());
        }
    } else {
        const QString prefix = a.negativePrefix;
        if (!prefix.isEmpty() && text.startsWith(prefix)) {
            negative = true;
            text.remove(0, prefix.size());
        } else if (text.startsWith(u'-')) {
            negative = true;
            text.remove(0, 1);
        }
    }

    const QString decimal = activeDecimalSeparator();
    const QString group = m_usesGroupingSeparator ? locale().groupSeparator() : QString();

    QString integerPart = text;
    QString fractionPart;
    bool hasSeparator = false;
    if (!decimal.isEmpty()) {
        const qsizetype at = text.indexOf(decimal);
        if (at >= 0) {
            hasSeparator = true;
            integerPart = text.left(at);
            fractionPart = text.mid(at + decimal.size());
        }
    }
    if (hasSeparator && !m_allowsFloats)
        return std::nullopt;

    // Group separators only between digits, every group after the first exactly three.
    if (!group.isEmpty() && group != decimal && integerPart.contains(group)) {
        const QStringList groups = integerPart.split(group);
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return std::nullopt;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups.at(i).size() != 3)
                return std::nullopt;
        integerPart = groups.join(QString());
    }

    const auto allDigits = [](const QString &s) {
        for (QChar c : s)
            if (c < u'0' || c > u'9')
                return false;
        return true;
    };
    if (!allDigits(integerPart) || !allDigits(fractionPart))
        return std::nullopt;
    if (integerPart.isEmpty() && fractionPart.isEmpty())
        return std::nullopt;

    const QString plain = (integerPart.isEmpty() ? QStringLiteral("0") : integerPart)
        + (fractionPart.isEmpty() ? QString() : QLatin1Char('.') + fractionPart);
    bool ok = false;
    const double magnitude = plain.toDouble(&ok);
    if (!ok || !std::isfinite(magnitude))
        return std::nullopt;
    return negative ? -magnitude : magnitude;
}
