#pragma once

#include "model/orders/SaveBrochuresOrder.h"
#include "orders/list/OrdersScreenViews.h"

#include <QDateTime>
#include <QObject>

#include <memory>

class DispatchGroup;
class SavedOrdersList;
class SentOrdersList;

// Copying a sent brochure order into a new draft on the device under a name the person
// types; the new draft joins the saved list.
class SentOrderCopy : public QObject {
    Q_OBJECT
public:
    SentOrderCopy(const OrdersScreenViews &views, const SentOrdersList &sent, SavedOrdersList &saved, QObject *parent);

    std::shared_ptr<DispatchGroup> dispatchGroup;

    void copyOrder(int rowIndex);

signals:
    // A file was written: the next answer is to read the files anew.
    void filesChanged();

private:
    void saveCopy(SaveBrochuresOrder copy, const QString &name, const QDateTime &date);
    void overwriteCopy(const SaveBrochuresOrder &copy, const QString &name, const QDateTime &date);
    void addCopiedRow(const SaveBrochuresOrder &copy, const QString &name, const QDateTime &date, bool replace);

    const OrdersScreenViews &m_views;
    const SentOrdersList &m_sent;
    SavedOrdersList &m_saved;
};
