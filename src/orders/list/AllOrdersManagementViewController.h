#pragma once

#include "app/shared/PickerView.h"
#include "app/shared/TableView.h"
#include "core/NetworkResponses.h"
#include "core/orders/OrderList.h"
#include "model/catalogue/ApplicationInformation.h"
#include "orders/list/SavedOrderRow.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class BrochureIntermediateData;
class DispatchGroup;
class LocalOrderRowsRead;
class QLabel;
class QLineEdit;
class QPushButton;
class SavedOrdersCell;
class SentOrdersCell;
class SyncHelpView;

// The orders screen: the brochure and textile orders kept on the device (drafts and
// unsent orders) merged with the drafts the server keeps in the cloud, and below them
// the brochure orders the server has received, with three counters. It reloads both
// lists every time it appears and on "ReloadOrders".
class AllOrdersManagementViewController : public ViewController,
                                          public TableViewDataSource,
                                          public TableViewDelegate,
                                          public PickerViewDataSource,
                                          public PickerViewDelegate {
    Q_OBJECT
public:
    static QString storyboardName() { return QStringLiteral("Main"); }
    static QString storyboardIdentifier() { return QStringLiteral("AllOrdersControllerIdentifier"); }
    static constexpr int savedTableTag = 0;
    static constexpr int sentTableTag = 1;
    inline static const QString offlineTitle = QStringLiteral("Atención");
    inline static const QString offlineMessage = QStringLiteral("Sólo se muestran pedidos guardados localmente.");
    inline static const QString workLocallyTitle = QStringLiteral("Trabajar en local");
    inline static const QString tryAgainTitle = QStringLiteral("Intentar de nuevo");

    explicit AllOrdersManagementViewController(QWidget *parent = nullptr);
    ~AllOrdersManagementViewController() override;

    // --- outlets ---
    QPointer<QLabel> withoutConfirmNumberLabel;
    QPointer<QLabel> realizedNumberLabel;
    QPointer<QLabel> withoutTrosvikCodeLabel;
    QPointer<TableView> savedOrdersTable;
    QPointer<TableView> sentOrdersTable;
    QPointer<QLineEdit> trosvikSearchTextField;
    QPointer<QLineEdit> orderIdSearchTextField;
    QPointer<QLineEdit> localNameSearchTextField;
    QPointer<PickerView> stateSearchPickerView;
    QPointer<QWidget> veloView;
    QPointer<SyncHelpView> syncHelpView;
    QPointer<QPushButton> helpButton;
    QPointer<QPushButton> closeButton;

    // --- lists and filters ---
    std::optional<QList<OrderList::Order>> sentBrochureOrders;
    std::optional<QList<OrderList::OrderTextile>> sentTextileOrders;
    QList<SavedOrderRow> draftsOrderList;
    std::shared_ptr<BrochureIntermediateData> orderToEdit;
    std::optional<qint64> orderIdentifier;
    QString orderIdToFilter;
    QString trosvikToFilter;
    QString localNameToFilter;
    QString orderStateToFilter;
    std::shared_ptr<DispatchGroup> dispatchGroup;
    int clainRowTag = 0;
    int demandBrandQrWowTag = 0;
    QList<ApplicationInformation::OrderState> orderStates;

    // --- loading ---
    virtual void reloadAllOrders();
    // Starts reading the order files off the main thread; the saved list shows them
    // once they are read.
    virtual void loadLocalOrders();
    virtual void loadServerOrders();
    // The success handler of the normal list load: the answer is merged into the order
    // files off the main thread, and the lists and counters show the outcome when it is
    // ready (the veil goes then).
    void applyOrderList(const OrderList &answer);
    // The failure handler of the normal list load: the update alert, or "Error" with
    // the server's messages, "Trabajar en local" and "Intentar de nuevo".
    void orderListFailed(const NetworkError &error, const std::optional<QStringList> &messages);

    // Back to the main navigation (the home screen).
    void closeSceneAction();

    // Waits until what the screens handed to their worker (reading the order files,
    // merging answers) has ended, as the app does when it quits; a test does before it
    // replaces what the worker uses.
    static void waitForWorker();

    // --- actions on the rows (each button's tag is its row's index) ---
    virtual void editAction(QObject *sender);
    // Asks whether to open the row's order and, on "Sí", opens it in its section.
    virtual void editSavedOrder(int rowIndex);
    void openLocalBrochureOrder(const SavedOrderRow &row);
    void downloadBrochureOrder(const SavedOrderRow &row);
    virtual void openTextileOrder(const SaveTextileOrder &order);
    void downloadTextileOrder(const SavedOrderRow &row);
    virtual void sendAction(QObject *sender);
    virtual void deleteOrder(QObject *sender);
    virtual void confirmDeleteOrder(QObject *sender);
    void deleteConfirmedOrder(const SavedOrderRow &row);
    // Deletes a draft kept on the server; exactly one continuation runs per attempt that
    // ends, none after an update-needed answer.
    virtual void deleteCloudDraft(qint64 identifier, const SectionIdentifier &section,
                                  std::function<void()> onDeleted, std::function<void()> onWorkLocally);
    void finishDeletion(bool succeeded, const SavedOrderRow &row);
    virtual void copyOrder(QObject *sender);

    // --- the sent list's filters, a sent order's link and its claim ---
    enum class QuickFilter { normal, withoutConfirm, withoutComplete, currentYear };
    QPointer<QPushButton> withoutConfirmButton;
    QPointer<QPushButton> withoutCompleteButton;
    QPointer<QPushButton> withoutFilterButton;
    QPointer<QPushButton> searchButton;
    virtual void withoutConfirmAction();
    virtual void withoutCompleteAction();
    virtual void withoutFilterAction();
    virtual void searchToFilterAction();
    virtual void previewURLAction(QObject *sender);
    void claimOrder(QObject *sender);
    void demandQrOrder(QObject *sender);

    // Where `row` (or the row standing for the same order) is listed now: by file name
    // and folder, or by server number for a row only in the cloud.
    std::optional<int> indexOfRow(const SavedOrderRow &row) const;

    // Loads a textile order into the textile section's editing state before its menu
    // opens. The textile section installs it; until then textile rows do not open.
    using TextileOrderLoader = std::function<void(const SaveTextileOrder &)>;
    static void setTextileOrderLoader(TextileOrderLoader loader);

    // The kind of a cloud draft as its deletion names it ("application_type_id").
    static qint64 draftApplicationTypeId(const SectionIdentifier &section);
    static QString editQuestion(const QString &filename);
    // The stored order as it goes to print: "save" 1, and the other drinks the user
    // made (negative ids) without ids.
    static SaveBrochuresOrder orderToPrint(SaveBrochuresOrder order);
    static QString notDeletedMessage(OrderSyncState state);

    // --- tables ---
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;
    void configureSavedOrderCell(SavedOrdersCell *cell, OrderSyncState syncState, const std::optional<qint64> &number,
                                 const QString &typeName, const std::optional<QString> &pointOfSale);

    // --- state picker ---
    int numberOfComponents(PickerView *picker) override;
    int numberOfRowsInComponent(PickerView *picker, int component) override;
    QString titleForRow(PickerView *picker, int row, int component) override;
    QWidget *viewForRow(PickerView *picker, int row, int component, QWidget *reusing) override;

    // Texts of the saved table, for its cells and their tests.
    static QString statusText(OrderSyncState state);
    static QColor statusColor(OrderSyncState state);
    static QString statusImageName(OrderSyncState state);
    static QColor sentStateColor(OrderState state);
    // A file name up to its first ".", "(Sin nombre)" for an empty one.
    static QString fileNameTitle(const QString &filename);
    // Code and name joined by a blank, trimmed at both ends; never absent.
    static QString trimmedJoin(const std::optional<QString> &code, const std::optional<QString> &name);
    // The catalogue's name of a brochure kind; empty when the catalogue lacks it.
    static QString brochureTypeName(BrochureType type);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;
    void resizeEvent(QResizeEvent *event) override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    void buildView();
    void registerSegues();
    void connectSentCell(SentOrdersCell *cell);
    void configureSavedRow(SavedOrdersCell *cell, const SavedOrderRow &row, int index);
    void configureSentRow(SentOrdersCell *cell, const OrderList::Order &order, int index);
    void resubmitBrochuresSync();
    void setVeilHidden(bool hidden);
    void showMergedOrderLists(const MergedOrderLists &merged, const OrderList::Summary &summary);
    // After the screen has changed an order file itself: the next answer reads them anew.
    void forgetLocalOrders();
    void showOrderListFailure(const QStringList &messages);
    void confirmEdit(const SavedOrderRow &asked);
    bool textileSectionAvailable() const;
    void showNoConnectionToDownload();
    void sendSucceeded(const SavedOrderRow &row, bool fileRemoved);
    void sendFailed(const SavedOrderRow &row, const NetworkError &error, const std::optional<QStringList> &messages);
    void deleteLocalFile(const SavedOrderRow &row);
    void saveCopy(SaveBrochuresOrder copy, const QString &name, const QDateTime &date);
    void overwriteCopy(const SaveBrochuresOrder &copy, const QString &name, const QDateTime &date);
    void addCopiedRow(const SaveBrochuresOrder &copy, const QString &name, const QDateTime &date, bool replace);
    void showSimpleAlert(const QString &title, const QString &message, std::function<void()> onClosed = {});
    void runQuickFilter(qint64 withoutConfirmation, qint64 withoutCompletion, qint64 currentYear, QuickFilter filter);
    void sentListFailed(const NetworkError &error, const std::optional<QStringList> &messages, QuickFilter filter);
    void prepareAfterSalesSegue(const StoryboardSegue &segue);

    // The order files as the screen last read them, which the server's answers merge into.
    std::shared_ptr<LocalOrderRowsRead> m_localRead;
    quint64 m_reloadObserver = 0;
    bool m_observingReload = false;
};
