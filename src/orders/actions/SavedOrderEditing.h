#pragma once

#include "orders/actions/BrochureOrderLink.h"
#include "orders/list/OrdersScreenViews.h"
#include "orders/list/SavedOrderRow.h"

#include <QObject>

#include <functional>
#include <optional>

class SavedOrdersList;

// Opening a saved order again in its section: the question, the download of the server's
// copy where it is needed, and the hand-over to the brochure or textile section.
class SavedOrderEditing : public QObject {
    Q_OBJECT
public:
    SavedOrderEditing(const OrdersScreenViews &views, SavedOrdersList &saved, QObject *parent);

    // Asks whether to open the row's order and, on "Sí", opens it in its section.
    void editSavedOrder(int rowIndex);
    void openLocalBrochureOrder(const SavedOrderRow &row);
    void downloadBrochureOrder(const SavedOrderRow &row);
    void openTextileOrder(const SaveTextileOrder &order, const std::optional<OpenedPlacing> &placing);
    void downloadTextileOrder(const SavedOrderRow &row);

    static QString editQuestion(const QString &filename);

    // Loads a textile order into the textile section's editing state before its menu
    // opens. The textile section installs it; until then textile rows do not open.
    // An order of the device comes with the key it is placed under; one the server
    // sent back has none, and is placed under a key of its own.
    using TextileOrderLoader = std::function<void(const SaveTextileOrder &, const std::optional<OpenedPlacing> &)>;
    static void setTextileOrderLoader(TextileOrderLoader loader);

    static inline const QString editSegue = QStringLiteral("editSegueIdentifier");
    static inline const QString editTextileSegue = QStringLiteral("editTextileOrderSegueIdentifier");
    static inline const QString textileMenuScene = QStringLiteral("TextileMenuViewController");

private:
    void confirmEdit(const SavedOrderRow &asked);
    bool textileSectionAvailable() const;
    void showNoConnectionToDownload();

    const OrdersScreenViews &m_views;
    SavedOrdersList &m_saved;
};
