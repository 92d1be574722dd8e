/*
 * Decides whether an edit to a text field may stand by judging the text it would leave. The
 * range-based filters build that text with replacingCharacters and pass it to a character test or
 * number parser through allowsWith. The check factories return closures that apply the
 * alphanumeric and numeric rules to a finished text. No state is kept between calls.
 */
#include "app/kit/EditFilters.h"

#include "core/base/AppFormatter.h"

#include <QLineEdit>

namespace {
bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// The platform's whitespace set: tab and the space separators, not the line breaks.
bool isPlatformWhitespace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

const QString &spanishExtras()
{
    static const QString extras = QStringLiteral("áéíóúàèìòùäëïöüâêîôû"
                                                 "ÁÉÍÓÚÀÈÌÒÙÄËÏÖÜÂÊÎÔÛ"
                                                 "ñÑ"
                                                 "\u00B4\u0060\u00A8\u005E\u0020");
    return extras;
}

bool allowsWith(const QString &current, TextRange range, const QString &replacement,
                const std::function<bool(const QString &)> &test)
{
    const std::optional<QString> newText = EditFilters::replacingCharacters(current, range, replacement);
    if (!newText)
        return false;
    // Answered before the test, so a field can be cleared even when the parser gives nothing for
    // empty text.
    if (newText->isEmpty())
        return true;
    return test(*newText);
}
}

std::optional<QString> EditFilters::replacingCharacters(const QString &current, TextRange range,
                                                        const QString &replacement)
{
    // Subtracting from the size avoids the overflow that location + length could meet. With "12,5"
    // (size 4), location 3 and length 2 fail because 2 > 4 - 3, while location 4 and length 0 pass
    // and append.
    if (range.location < 0 || range.length < 0 || range.location > current.size()
        || range.length > current.size() - range.location)
        return std::nullopt;
    QString text = current;
    text.replace(range.location, range.length, replacement);
    return text;
}

bool EditFilters::isAlphanumericText(const QString &text)
{
    for (QChar c : text) {
        if (!isAsciiLetterOrDigit(c) && !isPlatformWhitespace(c))
            return false;
    }
    return true;
}

// Tests single UTF-16 units, so a letter followed by a combining accent is refused, as is a tab,
// which isAlphanumericText accepts. Empty text passes.
bool EditFilters::isSpanishText(const QString &text)
{
    for (QChar c : text) {
        if (!isAsciiLetterOrDigit(c) && !spanishExtras().contains(c))
            return false;
    }
    return true;
}

bool EditFilters::allowsAlphanumericInput(const QString &current, TextRange range, const QString &replacement)
{
    return allowsWith(current, range, replacement, isAlphanumericText);
}

bool EditFilters::allowsSpanishTextInput(const QString &current, TextRange range, const QString &replacement)
{
    return allowsWith(current, range, replacement, isSpanishText);
}

// Replacing location 2, length 1 of "12,5" with nothing hands "125" to the parser. An empty parser
// refuses every non-empty result.
bool EditFilters::allowsNumericInput(const QString &current, TextRange range, const QString &replacement,
                                     const NumberParser &parser)
{
    return allowsWith(current, range, replacement,
                      [&parser](const QString &text) { return parser && parser(text).has_value(); });
}

bool EditFilters::allowsAlphanumericInput(const QLineEdit *field, TextRange range, const QString &replacement)
{
    // A null field counts as empty text, so only a range at 0 of length 0 fits.
    return allowsAlphanumericInput(field ? field->text() : QString(), range, replacement);
}

bool EditFilters::allowsSpanishTextInput(const QLineEdit *field, TextRange range, const QString &replacement)
{
    return allowsSpanishTextInput(field ? field->text() : QString(), range, replacement);
}

bool EditFilters::allowsNumericInput(const QLineEdit *field, TextRange range, const QString &replacement,
                                     const NumberParser &parser)
{
    return allowsNumericInput(field ? field->text() : QString(), range, replacement, parser);
}

std::optional<double> EditFilters::parseDoubleWithFormatter(const QString &text)
{
    return AppFormatter::shared().numberFormatter.number(text);
}

EditFilters::TextCheck EditFilters::alphanumericCheck()
{
    return [](const QString &text) { return text.isEmpty() || isAlphanumericText(text); };
}

EditFilters::TextCheck EditFilters::numericCheck(NumberParser parser)
{
    // The closure owns the parser because it outlives this call.
    return [parser = std::move(parser)](const QString &text) {
        return text.isEmpty() || (parser && parser(text).has_value());
    };
}
