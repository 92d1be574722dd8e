#pragma once

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

// A character range of a field's current text, in UTF-16 units, as a "should change"
// answer receives it.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;
};

// The edit filters the forms apply to their text fields. Each judges the whole text the
// field would hold after the edit, not only the typed characters, so a paste is judged
// as a whole; an edit that leaves the field empty is always allowed.
namespace EditFilters {
using NumberParser = std::function<std::optional<double>(const QString &)>;

// The text after replacing `range` of `current` with `replacement`, or nothing when the
// range does not fit the text (the edit is then refused).
std::optional<QString> replacingCharacters(const QString &current, TextRange range, const QString &replacement);

// The tests on a whole text.
// ASCII letters and digits, space, tab and the other Unicode space separators.
bool isAlphanumericText(const QString &text);
// ASCII letters and digits, the twenty accented vowels in both cases, ñ Ñ, the plain
// space and the four spacing accents ´ ` ¨ ^.
bool isSpanishText(const QString &text);

// The three filters, in the shape of a text-field delegate's answer. The forms' fields
// take the whole-text checks below instead, so nothing in the app calls these.
bool allowsAlphanumericInput(const QString &current, TextRange range, const QString &replacement);
bool allowsSpanishTextInput(const QString &current, TextRange range, const QString &replacement);
bool allowsNumericInput(const QString &current, TextRange range, const QString &replacement,
                        const NumberParser &parser);
// The same on a field's current text.
bool allowsAlphanumericInput(const QLineEdit *field, TextRange range, const QString &replacement);
bool allowsSpanishTextInput(const QLineEdit *field, TextRange range, const QString &replacement);
bool allowsNumericInput(const QLineEdit *field, TextRange range, const QString &replacement,
                        const NumberParser &parser);

// The price screens' parser: the shared decimal formatter (decimal comma, at most two
// fraction digits).
std::optional<double> parseDoubleWithFormatter(const QString &text);

// The same rules as whole-text checks, for RoundedUITextField::setShouldChangeText.
using TextCheck = std::function<bool(const QString &newText)>;
TextCheck alphanumericCheck();
TextCheck numericCheck(NumberParser parser);
}
