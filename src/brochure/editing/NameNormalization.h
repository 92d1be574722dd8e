#pragma once

#include <QString>

// The comparison key of a name typed by people or sent by the server: accents folded
// away, lower case, and only the letters a to z, the digits, the blank and "-", ".", "!"
// and "_" kept, in their order. Two names are one name when their keys are equal, so
// "Agua (500 ml)" and "agua 500 ML" match, and so do "Café" and "cafe".
QString sanitizedBrandName(const QString &name);

// The same rule for the other drinks of a menu.
QString normalizedBeverageName(const QString &name);
