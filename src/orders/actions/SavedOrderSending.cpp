#include "orders/actions/SavedOrderSending.h"

#include "orders/handover/SavedOrderHandOver.h"
#include "orders/list/SavedOrdersList.h"
#include "platform/ui/ViewController.h"

SavedOrderSending::SavedOrderSending(const OrdersScreenViews &views, SavedOrdersList &saved, QObject *parent)
    : QObject(parent), OrderHandOverAlerts(views.screen), m_views(views), m_saved(saved),
      m_handOver(new SavedOrderHandOver(*this, this))
{
}

void SavedOrderSending::sendAction(int rowIndex)
{
    // Offline nothing of the row is read: the hand-over refuses before anything else.
    SavedOrderHandOver::StoredOrder order;
    std::optional<SavedOrderRow> row;
    if (rowIndex >= 0 && rowIndex < m_saved.draftsOrderList.size())
        row = m_saved.draftsOrderList.at(rowIndex);
    if (row && row->state) {
        order.filename = row->filename;
        order.directory = *row->state;
        if (row->isBrochure())
            order.brochure = row->brochureOrder;
        else if (row->isTextile())
            order.textile = row->textileOrder;
    }
    QPointer<SavedOrderSending> self(this);
    // The row that was sent, wherever the list has it by the time its answer comes.
    m_handOver->sendOrder(
        order,
        [self, row] {
            if (!self || !row)
                return;
            // Its row goes at once: the files are read again off the main thread, and
            // until then the row of a sent order must not offer to send it again.
            self->m_saved.removeRow(*row);
            emit self->orderSent();
            self->m_saved.reloadData();
        },
        [self, row] {
            if (!self || !row)
                return;
            if (const std::optional<int> index = self->m_saved.indexOfRow(*row))
                emit self->editRequested(*index);
        });
}

void SavedOrderSending::showVeil(bool shown)
{
    m_views.showVeil(shown);
}

QWidget *SavedOrderSending::failureVeil() const
{
    return m_views.veloView;
}
