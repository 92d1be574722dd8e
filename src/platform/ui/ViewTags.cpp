#include "platform/ui/ViewTags.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char *tagProperty = "tag";
}

void ViewTags::setTag(QWidget *widget, int tag)
{
    if (widget)
        widget->setProperty(tagProperty, tag);
}

int ViewTags::tag(const QWidget *widget)
{
    return widget ? widget->property(tagProperty).toInt() : 0;
}

QWidget *ViewTags::viewWithTag(QWidget *root, int tag)
{
    if (!root)
        return nullptr;
    if (ViewTags::tag(root) == tag)
        return root;
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (ViewTags::tag(widget) == tag)
            return widget;
    }
    return nullptr;
}
