#pragma once

// The shared formatters for numbers, money and dates, made once so that every screen
// writes and reads them the same Spanish way. Callers take a formatter and use its own
// conversions. They are shared and unlocked: use them on the main thread, and set the
// date formatter's format right before each use.

#include "core/base/DateFormatter.h"
#include "core/base/NumberFormatter.h"

class AppFormatter {
public:
    // Created on first use and never released.
    static AppFormatter &shared();

    // Tests may build their own; the app uses shared().
    AppFormatter();
    AppFormatter(const AppFormatter &) = delete;
    AppFormatter &operator=(const AppFormatter &) = delete;

    // Decimal values such as prices: decimal comma, at most two fraction digits, at
    // least one integer digit ("0,5"), no grouping.
    NumberFormatter numberFormatter;
    // Whole numbers such as units: plain digits; a text with a fraction is no number.
    NumberFormatter integerFormatter;
    NumberFormatter unsignedIntegerFormatter;
    // Euro amounts in the "es_ES" style whatever the device's region.
    NumberFormatter currencyFormatter;
    DateFormatter genericDateFormatter;
    // Signed values with a decimal comma and always the ASCII hyphen-minus.
    NumberFormatter negativeFormatter;
    NumberFormatter machineNumberFormatter;
};
