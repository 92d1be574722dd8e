#pragma once

#include <QString>

// The length of a text as a reader sees it: one per grapheme, so an accented letter
// counts as one whether it is stored precomposed or as a letter plus a combining mark,
// and so does an emoji made of several code points. Every length limit of the app
// counts this way.
qsizetype perceivedLength(const QString &text);
