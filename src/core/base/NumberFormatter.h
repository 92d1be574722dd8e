#pragma once

// A number formatter in the manner the screens expect: a style that sets the digit
// rules, separators and a negative prefix that may be fixed regardless of the locale,
// rounding half to even, and reading back only what it would write (plus texts being
// typed, such as "3," or ",5").
//
// The texts are ICU's number formatter's (the one Qt itself loads), by CLDR's rules: it
// rounds the shortest decimal form of a value half to even (2.675 gives 2,68) and groups
// with the locale's minimum grouping digits ("es" leaves 1234 ungrouped and writes
// 12.345), which QLocale in Qt 6.4 gets wrong ("1234.567,89 €"). The reading is ours: ICU's
// parser is lenient where a typed amount must be refused (misplaced group separators) and
// refuses what a person is still typing ("3,").

#include <QLocale>
#include <QString>

#include <optional>

class NumberFormatter {
public:
    enum class Style {
        none,     // integers unless told otherwise: no fraction digits, no grouping, no minimum integer digit
        decimal,  // up to three fraction digits, grouped
        currency, // the locale's currency pattern and symbol, two fraction digits, grouped
    };

    // Setting a style resets the digit rules and grouping to that style's own.
    void setNumberStyle(Style style);

    // Without a locale of its own the formatter follows the app's current default locale.
    void setLocale(const QLocale &locale) { m_locale = locale; }
    QLocale locale() const { return m_locale.value_or(QLocale()); }

    void setDecimalSeparator(const QString &separator) { m_decimalSeparator = separator; }
    QString decimalSeparator() const;
    void setCurrencyDecimalSeparator(const QString &separator) { m_currencyDecimalSeparator = separator; }
    QString currencyDecimalSeparator() const;
    void setNegativePrefix(const QString &prefix) { m_negativePrefix = prefix; }
    QString negativePrefix() const;

    void setMaximumFractionDigits(int digits) { m_maximumFractionDigits = qMax(0, digits); }
    void setMinimumIntegerDigits(int digits) { m_minimumIntegerDigits = qMax(0, digits); }
    // When false, a text with a fractional part is not read as a number.
    void setAllowsFloats(bool allows) { m_allowsFloats = allows; }

    QString string(double value) const;
    // The number a text stands for, or none when it is not one (empty, stray characters,
    // a fraction where none is allowed, misplaced group separators).
    std::optional<double> number(const QString &text) const;

private:
    struct Affixes {
        QString positivePrefix, positiveSuffix, negativePrefix, negativeSuffix;
    };
    Affixes affixes() const;
    QString activeDecimalSeparator() const;

    Style m_style = Style::none;
    std::optional<QLocale> m_locale;
    std::optional<QString> m_decimalSeparator;
    std::optional<QString> m_currencyDecimalSeparator;
    std::optional<QString> m_negativePrefix;
    int m_maximumFractionDigits = 0;
    int m_minimumFractionDigits = 0;
    int m_minimumIntegerDigits = 0;
    bool m_usesGroupingSeparator = false;
    bool m_allowsFloats = true;
};
