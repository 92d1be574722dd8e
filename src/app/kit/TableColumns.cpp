#include "app/kit/TableColumns.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {
// Keeps the heading row's side margins equal to what the table's frame and scroll bar
// take from its rows, plus the rows' own margin.
class HeadingAligner : public QObject {
public:
    HeadingAligner(QScrollArea *table, QWidget *headingRow, int sideMargin)
        : QObject(headingRow), m_table(table), m_row(headingRow), m_sideMargin(sideMargin)
    {
        table->installEventFilter(this);
        table->viewport()->installEventFilter(this);
        if (QScrollBar *bar = table->verticalScrollBar())
            bar->installEventFilter(this);
        headingRow->installEventFilter(this);
        align();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            align();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void align()
    {
        if (!m_table || !m_row || !m_row->layout())
            return;
        // The rows span the table's viewport; the heading row's columns must span the same.
        QWidget *viewport = m_table->viewport();
        const int viewportLeft = viewport->mapToGlobal(QPoint(0, 0)).x();
        const int rowLeft = m_row->mapToGlobal(QPoint(0, 0)).x();
        QMargins margins = m_row->layout()->contentsMargins();
        margins.setLeft(qMax(0, viewportLeft - rowLeft + m_sideMargin));
        margins.setRight(qMax(0, rowLeft + m_row->width() - (viewportLeft + viewport->width()) + m_sideMargin));
        if (margins == m_row->layout()->contentsMargins())
            return;
        m_row->layout()->setContentsMargins(margins);
        // At once, not at the next pass of the event loop: this runs while the table or
        // the heading row is being resized, after the row's layout already took the old
        // margins, and until then the headings would stand off their values.
        m_row->layout()->activate();
    }

    QPointer<QScrollArea> m_table;
    QPointer<QWidget> m_row;
    int m_sideMargin;
};
}

TableColumns::TableColumns(QList<Column> columns, int sideMargin, int spacing)
    : m_columns(std::move(columns)), m_sideMargin(sideMargin), m_spacing(spacing)
{
}

void TableColumns::apply(QHBoxLayout *row, const QList<QWidget *> &widgets) const
{
    QMargins margins = row->contentsMargins();
    margins.setLeft(m_sideMargin);
    margins.setRight(m_sideMargin);
    row->setContentsMargins(margins);
    row->setSpacing(m_spacing);
    for (int index = 0; index < m_columns.size(); ++index) {
        const Column &column = m_columns.at(index);
        QWidget *widget = index < widgets.size() ? widgets.at(index) : nullptr;
        if (!widget) {
            // An empty column still takes its room, and the spacing beside it: a spacer
            // would go without the spacing and shift the columns after it.
            widget = new QWidget(row->parentWidget());
            widget->setObjectName(QStringLiteral("emptyColumn"));
        }
        row->removeWidget(widget);
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        if (column.width > 0) {
            widget->setFixedWidth(column.width);
        } else {
            // A long text must not widen its column in one row only.
            widget->setMinimumWidth(0);
            policy.setHorizontalPolicy(QSizePolicy::Ignored);
            policy.setHorizontalStretch(column.stretch);
        }
        widget->setSizePolicy(policy);
        row->addWidget(widget, column.width > 0 ? 0 : column.stretch);
    }
}

int TableColumns::buttonWidth(const QString &title)
{
    return QPushButton(title).sizeHint().width() + 4;
}

int TableColumns::textWidth(const QString &sample)
{
    return QLabel(sample).sizeHint().width() + 4;
}

QWidget *TableColumns::makeHeadingRow(QScrollArea *table, const QList<QWidget *> &headings, QWidget *parent) const
{
    auto *headingRow = new QWidget(parent);
    headingRow->setObjectName(QStringLiteral("headingRow"));
    auto *layout = new QHBoxLayout(headingRow);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *heading : headings) {
        if (heading)
            heading->setParent(headingRow);
    }
    apply(layout, headings);
    new HeadingAligner(table, headingRow, m_sideMargin);
    return headingRow;
}
