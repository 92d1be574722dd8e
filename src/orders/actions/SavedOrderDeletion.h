#pragma once

#include "core/base/ApplicationKinds.h"
#include "orders/list/OrdersScreenViews.h"
#include "orders/list/SavedOrderRow.h"

#include <QObject>

#include <functional>

class SavedOrdersList;

// Deleting a saved order after the person confirms: its file on the device, its draft on
// the server, or both.
class SavedOrderDeletion : public QObject {
    Q_OBJECT
public:
    SavedOrderDeletion(const OrdersScreenViews &views, SavedOrdersList &saved, QObject *parent);

    void confirmDeleteOrder(int rowIndex);
    // Deletes a draft kept on the server; exactly one continuation runs per attempt that
    // ends, none after an update-needed answer.
    void deleteCloudDraft(qint64 identifier, const SectionIdentifier &section, std::function<void()> onDeleted,
                          std::function<void()> onWorkLocally);

    static QString notDeletedMessage(OrderSyncState state);

signals:
    // A file went: the next answer is to read the files anew.
    void filesChanged();

private:
    void deleteConfirmedOrder(const SavedOrderRow &asked);
    void deleteLocalFile(const SavedOrderRow &row);
    void finishDeletion(bool succeeded, const SavedOrderRow &row);

    const OrdersScreenViews &m_views;
    SavedOrdersList &m_saved;
};
