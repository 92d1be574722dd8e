#pragma once

#include <QString>

// The search form of a brand or drink name: accents and tildes folded to their base
// letters, lower case, and only the letters a to z, the digits, the blank and the
// characters "-", ".", "!" and "_" kept (everything else dropped, in order). Brand
// searches compare with it, and the names the user types are stored in it.
QString sanitizedBrandName(const QString &name);
