#pragma once

#include <optional>

class QWidget;

// UIKit's view tags: a number on a widget by which a screen finds it again. Form
// fields carry consecutive tags in their order of entry, so "next field" is tag + 1.
namespace ViewTags {
void setTag(QWidget *widget, int tag);
// The widget's tag; 0 when it has none, as in UIKit.
int tag(const QWidget *widget);
// `root` itself or the first widget inside it with `tag`, or null.
QWidget *viewWithTag(QWidget *root, int tag);
}
