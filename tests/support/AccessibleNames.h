#pragma once

// What a screen reader is told of a list's rows: the accessible name of each row, as the
// widgets' accessibility interfaces give it. Header-only, for the screen tests.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QListWidget>
#include <QStringList>

namespace AccessibleNames {
inline QStringList ofRows(QListWidget *list)
{
    QStringList names;
    QAccessibleInterface *table = list ? QAccessible::queryAccessibleInterface(list) : nullptr;
    if (!table)
        return {QStringLiteral("<no accessible list>")};
    for (int index = 0; index < table->childCount(); ++index) {
        QAccessibleInterface *row = table->child(index);
        if (row && row->role() == QAccessible::ListItem)
            names.append(row->text(QAccessible::Name));
    }
    return names;
}
}
