#include "app/kit/PickerView.h"

#include "app/kit/SharedStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScopedValueRollback>

namespace {
// What a row says: its title, else the text its view shows or the name the view carries.
QString accessibleRowName(const QString &title, const QWidget *view)
{
    if (!title.isEmpty())
        return title;
    if (const auto *label = qobject_cast<const QLabel *>(view); label && !label->text().isEmpty())
        return label->text();
    if (!view->accessibleName().isEmpty())
        return view->accessibleName();
    // A view made of several widgets (a picture and a caption): its captions in order.
    QStringList texts;
    for (const QLabel *label : view->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    return texts.join(QLatin1Char(' '));
}

// What a column's frame takes above and below its rows.
constexpr int pickerFrame = 2;
}

PickerView::PickerView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    SharedStyle::picker(this);
}

void PickerView::reloadAllComponents()
{
    m_reloading = true;
    QList<int> previous;
    for (QListWidget *column : std::as_const(m_columns)) {
        previous.append(column->currentRow());
        delete column;
    }
    m_columns.clear();
    const int components = dataSource ? qMax(0, dataSource->numberOfComponents(this)) : 0;
    int shownHeight = 0;
    for (int component = 0; component < components; ++component) {
        auto *column = new QListWidget(this);
        column->setObjectName(QStringLiteral("pickerComponent%1").arg(component));
        column->setSelectionMode(QAbstractItemView::SingleSelection);
        const int rows = qMax(0, dataSource->numberOfRowsInComponent(this, component));
        for (int row = 0; row < rows; ++row) {
            auto *item = new QListWidgetItem(column);
            const QString title = delegate ? delegate->titleForRow(this, row, component) : QString();
            QWidget *view = delegate ? delegate->viewForRow(this, row, component, nullptr) : nullptr;
            if (view) {
                item->setSizeHint(view->sizeHint().expandedTo(QSize(0, SharedStyle::fingerSize)));
                // The row's text is drawn by its view, not by the item: a screen reader reads
                // the item, so the item carries the text as its accessible name.
                item->setData(Qt::AccessibleTextRole, accessibleRowName(title, view));
                column->setItemWidget(item, view);
            } else {
                item->setText(title);
                item->setTextAlignment(Qt::AlignCenter);
                item->setSizeHint(QSize(0, SharedStyle::fingerSize));
            }
        }
        if (rows > 0)
            column->setCurrentRow(qBound(0, previous.value(component, 0), rows - 1));
        // Whatever moves the chosen row (a click, the arrow keys, typing the start of a
        // title, pressing on one row and releasing on another) is the person's choice, told
        // once per change; the screen's own selection and a reload are not.
        connect(column, &QListWidget::currentRowChanged, this, [this, component](int row) {
            if (m_reloading || m_selectingInCode || row < 0 || !delegate)
                return;
            delegate->didSelectRow(this, row, component);
        });
        layout()->addWidget(column);
        m_columns.append(column);
        int shown = 0;
        for (int row = 0; row < qMin(rows, SharedStyle::pickerVisibleRows); ++row)
            shown += qMax(SharedStyle::fingerSize, column->item(row)->sizeHint().height());
        shownHeight = qMax(shownHeight, shown);
    }
    // Five rows in view (all of them when there are fewer), whatever height the screen
    // gave the picker before it knew its rows.
    const int wanted = shownHeight + 2 * pickerFrame;
    if (maximumHeight() < wanted)
        setMaximumHeight(wanted);
    if (minimumHeight() < wanted)
        setMinimumHeight(wanted);
    m_reloading = false;
}

int PickerView::numberOfRowsInComponent(int component) const
{
    const QListWidget *column = m_columns.value(component);
    return column ? column->count() : 0;
}

int PickerView::selectedRowInComponent(int component) const
{
    const QListWidget *column = m_columns.value(component);
    if (!column || column->count() == 0)
        return -1;
    return qMax(0, column->currentRow());
}

void PickerView::selectRow(int row, int component)
{
    QListWidget *column = m_columns.value(component);
    if (!column || row < 0 || row >= column->count())
        return;
    const QScopedValueRollback<bool> inCode(m_selectingInCode, true);
    column->setCurrentRow(row);
}

void PickerView::pickRow(int row, int component)
{
    QListWidget *column = m_columns.value(component);
    if (!column || row < 0 || row >= column->count())
        return;
    {
        const QScopedValueRollback<bool> inCode(m_selectingInCode, true);
        column->setCurrentRow(row);
    }
    // Told once, also when the row already was the chosen one.
    if (delegate)
        delegate->didSelectRow(this, row, component);
}

QWidget *PickerView::viewForRow(int row, int component) const
{
    QListWidget *column = m_columns.value(component);
    if (!column || row < 0 || row >= column->count())
        return nullptr;
    return column->itemWidget(column->item(row));
}
