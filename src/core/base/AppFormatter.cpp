/*
 * Sets separators, digits and locale of the shared formatters once, in the constructor;
 * genericDateFormatter and machineNumberFormatter keep their defaults here.
 */
#include "core/base/AppFormatter.h"

AppFormatter &AppFormatter::shared()
{
    // The object is deliberately not a plain static: with no destructor at exit, code that runs
    // during shutdown can still use it.
    static AppFormatter *instance = new AppFormatter;
    return *instance;
}

AppFormatter::AppFormatter()
{
    numberFormatter.setCurrencyDecimalSeparator(QStringLiteral(","));
    numberFormatter.setMaximumFractionDigits(2);
    numberFormatter.setMinimumIntegerDigits(1);
    numberFormatter.setDecimalSeparator(QStringLiteral(","));

    integerFormatter.setAllowsFloats(false);
    unsignedIntegerFormatter.setAllowsFloats(false);

    negativeFormatter.setDecimalSeparator(QStringLiteral(","));
    // Some locales use the Unicode minus sign; the screens and the server expect "-".
    negativeFormatter.setNegativePrefix(QStringLiteral("-"));

    currencyFormatter.setNumberStyle(NumberFormatter::Style::currency);
    currencyFormatter.setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
}
