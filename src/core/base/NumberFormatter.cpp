/*
 * Writes doubles as localized text and reads such text back. The style and the optional overrides
 * feed both directions: affixes() and activeDecimalSeparator() combine them with the locale,
 * string() hands the outcome to ICU, and number() takes a text apart by hand. The object stores
 * nothing derived, so a changed setting or default locale counts from the next call. ICU
 * formatters are cached under a key of all the values they are built from; a new setting that
 * changes the text must join that key.
 */
#include "core/base/NumberFormatter.h"

#include <QStringList>

#include <unicode/dcfmtsym.h>
#include <unicode/numberformatter.h>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace {

icu::UnicodeString icuText(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString qtText(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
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
    // All four digit rules are overwritten, so setMaximumFractionDigits() and
    // setMinimumIntegerDigits() must come after this call to last. The separators, the negative
    // prefix and the allowance for fractions stay as they were.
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

NumberFormatter::Affixes NumberFormatter::affixes() const
{
    const QLocale l = locale();
    Affixes a;
    if (m_style == Style::currency) {
        // The locale's pattern around a number whose digits cannot be mistaken for it.
        const QString number = l.toString(1.0, 'f', 2);
        // Cutting the known number out of the whole text leaves what stands around it: "-1,00 €"
        // gives the prefix "-" and the suffix " €".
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

namespace {

// What the ICU formatter of a NumberFormatter depends on. ICU takes some microseconds to
// set one up, and a price table writes thousands of amounts, so each thread keeps the
// ones it has made.
using IcuKey = std::tuple<QString, int, int, int, int, bool, QString, QString, QString, QString>;

// The pointer belongs to this thread's map and lasts until the thread ends, so the caller must
// neither delete it nor pass it to another thread. A failed set-up gives null and is not
// remembered, so the next call tries again.
const icu::number::LocalizedNumberFormatter *cachedFormatter(const IcuKey &key)
{
    thread_local std::map<IcuKey, std::unique_ptr<icu::number::LocalizedNumberFormatter>> made;
    const auto found = made.find(key);
    if (found != made.end())
        return found->second.get();

    // The names follow the order in which string() fills the key. Neighbours of the same type,
    // such as the digit counts, would swap without a compile error.
    const auto &[localeName, style, minimumFraction, maximumFraction, minimumInteger, grouped, decimal, group,
                 minus, currencyCode] = key;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(localeName.toLatin1().constData());
    icu::DecimalFormatSymbols symbols(locale, status);
    if (U_FAILURE(status))
        return nullptr;
    // The separators are the ones the reading side takes (QLocale's, or those the app
    // fixes), so that every text written reads back.
    symbols.setSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, icuText(decimal));
    symbols.setSymbol(icu::DecimalFormatSymbols::kMonetarySeparatorSymbol, icuText(decimal));
    symbols.setSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, icuText(group));
    symbols.setSymbol(icu::DecimalFormatSymbols::kMonetaryGroupingSeparatorSymbol, icuText(group));
    // Null means keep the locale's own minus sign; an empty but non-null text would replace it
    // with nothing.
    if (!minus.isNull())
        symbols.setSymbol(icu::DecimalFormatSymbols::kMinusSignSymbol, icuText(minus));

    icu::number::LocalizedNumberFormatter formatter = icu::number::NumberFormatter::withLocale(locale)
        .symbols(symbols)
        .precision(icu::number::Precision::minMaxFraction(minimumFraction, maximumFraction))
        .roundingMode(UNUM_ROUND_HALFEVEN)
        .integerWidth(icu::number::IntegerWidth::zeroFillTo(minimumInteger))
        // CLDR's minimum grouping digits: "es" leaves 1234 ungrouped and writes 12.345.
        .grouping(grouped ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF)
        // A value that rounds to zero is written without a sign.
        .sign(UNUM_SIGN_NEGATIVE);
    if (style == int(NumberFormatter::Style::currency) && !currencyCode.isEmpty()) {
        const icu::CurrencyUnit currency(icuText(currencyCode).getTerminatedBuffer(), status);
        if (U_FAILURE(status))
            return nullptr;
        formatter = formatter.unit(currency);
    }
    auto stored = std::make_unique<icu::number::LocalizedNumberFormatter>(std::move(formatter));
    // A map never moves its entries, so pointers handed out earlier stay good as more are added.
    // Nothing is removed: the cache grows by one formatter for each distinct key.
    return made.emplace(key, std::move(stored)).first->second.get();
}

} // namespace

QString NumberFormatter::string(double value) const
{
    const QLocale l = locale();
    if (std::isnan(value))
        return l.toString(value);
    const Affixes a = affixes();
    const bool negative = std::signbit(value);
    // Infinity has no digits to round or group, so its sign goes straight between the affixes:
    // with "-" and " €" a negative one becomes "-∞ €".
    if (std::isinf(value))
        return (negative ? a.negativePrefix : a.positivePrefix) + QChar(0x221E) + (negative ? a.negativeSuffix : a.positiveSuffix);

    // The minimum is held to the maximum because ICU refuses a reversed range: currency style
    // after setMaximumFractionDigits(0) still has a minimum of 2, which becomes 0 here.
    const IcuKey key{l.name(),
                     int(m_style),
                     qMin(m_minimumFractionDigits, m_maximumFractionDigits),
                     m_maximumFractionDigits,
                     m_minimumIntegerDigits,
                     m_usesGroupingSeparator,
                     activeDecimalSeparator(),
                     l.groupSeparator(),
                     // The currency's negative pattern is the locale's unless the app fixes
                     // the prefix; other styles always write the prefix the reader expects.
                     m_style == Style::currency && !m_negativePrefix ? QString() : negativePrefix(),
                     l.currencySymbol(QLocale::CurrencyIsoCode)};
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::LocalizedNumberFormatter *formatter = cachedFormatter(key);
    if (!formatter)
        return l.toString(value, 'f', m_maximumFractionDigits);
    // Settings that ICU rejected show up only here, through the status, as building the formatter
    // does not report them.
    const icu::UnicodeString text = formatter->formatDouble(value, status).toString(status);
    if (U_FAILURE(status))
        return l.toString(value, 'f', m_maximumFractionDigits);
    return qtText(text);
}

// In a locale that writes "-1,00 €", the text "-1.234,50 €" loses its blanks, then "-" and "€",
// splits at the comma into "1.234" and "50", drops the checked group separator and is parsed as
// "1234.50", giving -1234.5.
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
            // Both ends go or neither does. The length check stops a prefix and suffix from
            // claiming the same characters of a short text.
            if (text.size() < prefix.size() + suffix.size() || !text.startsWith(prefix) || !text.endsWith(suffix))
                return false;
            text = text.mid(prefix.size(), text.size() - prefix.size() - suffix.size());
            return true;
        };
        // The negative pattern is tried first, since an empty positive prefix also fits a text
        // that begins with the negative one.
        if ((!negativePrefix.isEmpty() || !negativeSuffix.isEmpty()) && negativePrefix != positivePrefix
            && strip(negativePrefix, negativeSuffix)) {
            negative = true;
        } else if (!strip(positivePrefix, positiveSuffix)) {
            text.remove(symbol);
        }
        // This catches a sign typed without the symbol: with "€" as the suffix, "-5" fits neither
        // pattern. A sign already taken blocks a second one, so "--5€" keeps a minus and fails the
        // digit check.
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
        // "1.234.567" splits into 1, 234 and 567 and passes, while "1234.567" fails on its first
        // group and "12.34" on its second. Digits without a separator, such as "1234", skip this
        // check.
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
