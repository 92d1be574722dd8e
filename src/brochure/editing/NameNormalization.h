#pragma once

#include <QString>

// The comparison key of a name typed by people or sent by the server: accents folded
// away, lower case, and only the letters a to z, the digits, the blank and "-", ".", "!"
// and "_" kept, in their order. Two names are one name when their keys are equal, so
// "Agua (500 ml)" and "agua 500 ML" match, and so do "Café" and "cafe".
QString sanitizedBrandName(const QString &name);

// The form the brand search compares, for the typed text and the brands' search forms
// alike: the comparison key above with each run of blanks, "-" and "_" made one blank.
// The back office writes a brand's search form with "-" between its words
// ("velmo-sin-alcohol") while people type blanks ("Sin Alcohol"); through this one form
// either finds the other. Nothing is trimmed: a blank typed last still asks for a word
// to end there.
QString brandSearchKey(const QString &text);

// The same rule for the other drinks of a menu.
QString normalizedBeverageName(const QString &name);
