#pragma once

#include <QList>
#include <QString>

class QHBoxLayout;
class QScrollArea;
class QWidget;

// The columns a table's heading row and its rows share, so that every heading sits over
// its values and every row's values under one another, whatever each row shows: a
// column has a width of its own or a share of what the fixed ones leave. The row's side
// margins and spacing are part of it, and the heading row leaves out what the table's
// frame and scroll bar take from its rows.
class TableColumns {
public:
    struct Column {
        int width = 0;   // fixed width in pixels; 0 for a share of the rest
        int stretch = 1; // the share, for a column without a width
    };

    explicit TableColumns(QList<Column> columns, int sideMargin = 16, int spacing = 8);

    // Lays `widgets` (one per column, in order; a null one keeps its column empty) out in
    // `row`, which may already hold them. A widget hidden later keeps its column's room.
    void apply(QHBoxLayout *row, const QList<QWidget *> &widgets) const;
    // A row of `headings` for `table`, kept lined up with the table's rows as the table is
    // resized or shows a scroll bar.
    QWidget *makeHeadingRow(QScrollArea *table, const QList<QWidget *> &headings, QWidget *parent) const;

    int sideMargin() const { return m_sideMargin; }
    // The width of a column that holds a plain button titled `title`.
    static int buttonWidth(const QString &title);
    // The width of a column that holds a plain label showing `sample` whole.
    static int textWidth(const QString &sample);

private:
    QList<Column> m_columns;
    int m_sideMargin;
    int m_spacing;
};
