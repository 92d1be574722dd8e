#pragma once

#include "model/catalogue/BrochureStyles.h"

#include <QString>

#include <optional>

// What the blackboard part of the price step decides, without its widgets.
namespace PriceSetterBlackboardRules {

// Why a line typed into the form cannot be kept: an empty name, or a name or format
// longer than its limit (in characters as a person counts them, each length message on
// its own line). Nothing when the line can be kept.
std::optional<QString> lineRefusal(const QString &name, const QString &format, qint64 nameLimit, qint64 formatLimit);

// How full a board of `count` products is against the limits of its `format`.
struct Progress {
    // count / maximum; a format that allows no products at all is empty while the board
    // is, and full as soon as anything is on it.
    float fraction = 0;
    // Within the limits, both included.
    bool inside = true;
};
Progress progress(qint64 count, const BrochuresBlackBoardFormat &format);

}
