#pragma once

#include "app/kit/PickerView.h"
#include "app/kit/TableView.h"
#include "session/NetworkResponses.h"
#include "model/orders/OrderList.h"
#include "orders/actions/BrochureOrderLink.h"
#include "orders/actions/SavedOrderDeletion.h"
#include "orders/actions/SavedOrderEditing.h"
#include "orders/actions/SavedOrderSending.h"
#include "orders/actions/SentOrderCopy.h"
#include "orders/list/SavedOrdersList.h"
#include "orders/list/SentOrdersList.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "storage/OrderAccounts.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class LocalOrderRowsRead;
class QLabel;
class QLineEdit;
class QPushButton;
class SyncHelpView;

// The orders screen: the brochure and textile orders kept on the device (drafts and
// unsent orders) merged with the drafts the server keeps in the cloud, and below them
// the brochure orders the server has received, with three counters. It reloads both
// lists every time it appears and on "ReloadOrders". The screen lays out its views and
// loads the lists; each list is run by a class of its own, and so is each action on a
// row (edit, send, delete, copy).
class AllOrdersManagementViewController : public ViewController {
    Q_OBJECT
public:
    static QString storyboardIdentifier() { return QStringLiteral("AllOrdersControllerIdentifier"); }
    static constexpr int savedTableTag = 0;
    static constexpr int sentTableTag = 1;
    inline static const QString offlineTitle = QStringLiteral("Atención");
    inline static const QString offlineMessage = QStringLiteral("Sólo se muestran pedidos guardados localmente.");

    explicit AllOrdersManagementViewController(QWidget *parent = nullptr);
    ~AllOrdersManagementViewController() override;

    // --- outlets ---
    QPointer<QLabel> withoutConfirmNumberLabel;
    QPointer<QLabel> realizedNumberLabel;
    QPointer<QLabel> withoutTrosvikCodeLabel;
    QPointer<TableView> savedOrdersTable;
    // Says whose orders wait on the device for another account to log in again; hidden
    // when there are none.
    QPointer<QLabel> otherAccountsLabel;
    QPointer<TableView> sentOrdersTable;
    QPointer<QLineEdit> trosvikSearchTextField;
    QPointer<QLineEdit> orderIdSearchTextField;
    QPointer<QLineEdit> localNameSearchTextField;
    QPointer<PickerView> stateSearchPickerView;
    QPointer<QWidget> veloView;
    QPointer<SyncHelpView> syncHelpView;
    QPointer<QPushButton> helpButton;
    QPointer<QPushButton> closeButton;
    QPointer<QPushButton> withoutConfirmButton;
    QPointer<QPushButton> withoutCompleteButton;
    QPointer<QPushButton> withoutFilterButton;
    QPointer<QPushButton> searchButton;

    std::optional<qint64> orderIdentifier;

private:
    // What the screen lends its lists and actions (its veil is made with its views).
    OrdersScreenViews m_screenViews;

public:
    // --- the two lists and the actions on their rows ---
    SavedOrdersList *const saved;
    SentOrdersList *const sent;
    SavedOrderEditing *const editing;
    SavedOrderSending *const sending;
    SavedOrderDeletion *const deletion;
    SentOrderCopy *const copying;

    // --- loading ---
    void reloadAllOrders();
    // What otherAccountsLabel says of `waiting` (empty when nothing waits).
    static QString otherAccountsText(const QList<OrderAccounts::Waiting> &waiting);
    // Starts reading the order files off the main thread; the saved list shows them
    // once they are read. True when the saved list already shows them on return.
    bool loadLocalOrders();
    void loadServerOrders();
    // The success handler of the normal list load: the answer is merged into the order
    // files off the main thread, and the lists and counters show the outcome when it is
    // ready (the veil goes then).
    void applyOrderList(const OrderList &answer);
    // The failure handler of the normal list load: the update alert, or "Error" with
    // the server's messages, "Trabajar en local" and "Intentar de nuevo".
    void orderListFailed(const NetworkError &error, const std::optional<QStringList> &messages);

    // Back to the main navigation (the home screen).
    void closeSceneAction();

    // Measures once the texts of the screen's kinds of widgets in their fonts, so that
    // those fonts are found and loaded before the first screen is made; it reads nothing.
    static void prepareLook();

    // The reading of the order files the lists come from; null once the screen has
    // changed a file itself, until its next load.
    const LocalOrderRowsRead *localOrdersReading() const { return m_localRead.get(); }

    // Waits until what the screens handed to their workers (reading the order files,
    // ahead too, merging answers) has ended, as the app does when it quits; a test does before it
    // replaces what the worker uses.
    static void waitForWorker();

    // Loads a textile order into the textile section's editing state before its menu
    // opens. The textile section installs it; until then textile rows do not open.
    using TextileOrderLoader = SavedOrderEditing::TextileOrderLoader;
    static void setTextileOrderLoader(TextileOrderLoader loader);
    // What the screen asks of the brochure section: opening a saved or cloud brochure
    // order in the brochure menu and copying a sent one (BrochureOrderLink). The program
    // installs it; until then brochure rows do not open and nothing is copied.
    static void setBrochureOrderLink(BrochureOrderLink link);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;
    void resizeEvent(QResizeEvent *event) override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    void buildView();
    void registerSegues();
    void resubmitBrochuresSync();
    void showVeil(bool shown);
    void showMergedOrderLists(const MergedOrderLists &merged, const OrderList::Summary &summary);
    // After the screen has changed an order file itself: the next answer reads them anew.
    void forgetLocalOrders();

    // The order files as the screen last read them, which the server's answers merge into.
    std::shared_ptr<LocalOrderRowsRead> m_localRead;
    // The reading started when the screen was made, until its first load takes it (in
    // the same turn of the event loop, as the app shows a screen) or that turn ends.
    bool m_madeReadUnclaimed = false;
    quint64 m_reloadObserver = 0;
    bool m_observingReload = false;
};
