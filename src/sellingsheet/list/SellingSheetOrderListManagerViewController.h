#pragma once

#include "app/shared/TableView.h"
#include "core/NetworkResponses.h"
#include "model/orders/SellingSheetOrder.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class AlertPresenter;
class QPushButton;
class UIButtonIndexPath;
class VeilView;
struct GenericOrderResponse;

// The entry screen of the selling-sheet section: the drafts kept on the device (section
// 0) and the sheets the server holds as sent (section 1), with preview, send, edit, copy,
// draft deletion and the cancellation of a sent sheet, and the button for a new sheet.
// Both lists are loaded again every time the screen comes on screen; the editor works on
// StyleSingleton, which the new and edit actions fill before they open it.
class SellingSheetOrderListManagerViewController : public ViewController, public TableViewDataSource,
                                                   public TableViewDelegate {
    Q_OBJECT
public:
    struct DiskOrder {
        QString filename; // with its extension, as listed
        SellingSheetOrder order;
    };

    explicit SellingSheetOrderListManagerViewController(QWidget *parent = nullptr);

    static QString storyboardIdentifier() { return QStringLiteral("SellingSheetOrderListManagerViewController"); }
    static QString editSegue() { return QStringLiteral("editData"); }
    static QString previewSegue() { return QStringLiteral("previewSegueIdentifier"); }
    // Where the editor's scene is made; the segue waits for it to be registered.
    static QString editorStoryboard() { return Storyboard::mainName(); }
    static QString editorIdentifier() { return QStringLiteral("OrderSheetFatherController"); }

    // A sheet with nothing in it yet, as a new sheet starts.
    static SellingSheetOrder blankOrder();

    QPointer<VeilView> veloOrderSheet;
    QPointer<TableView> invoiceTableView;
    QPointer<QPushButton> newOrderButton;
    QPointer<QPushButton> closeButton;

    QList<SellingSheetOrder> ordersFromServer;
    QList<DiskOrder> ordersFromDisk;
    std::optional<IndexPath> orderIndex;
    std::optional<QUrl> previewUrl;

    // A seam for tests: the clock that names copies.
    std::function<QDateTime()> currentDate;

    // The actions of the screen's buttons.
    void newOrderAction();
    void previewButtonAction(UIButtonIndexPath *sender);
    void sendButtonAction(UIButtonIndexPath *sender);
    void editButtonAction(UIButtonIndexPath *sender);
    void copyOrderAction(UIButtonIndexPath *sender);
    void removeOrderAction(UIButtonIndexPath *sender);
    void deleteOrderFromServer(UIButtonIndexPath *sender);
    void dismissAction();

    // Drafts first, then the sent sheets, as on coming on screen.
    void loadOrders();
    void loadOrdersFromDisk();
    void loadOrdersFromServer();

    int numberOfSections(TableView *table) override;
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;
    QWidget *viewForHeaderInSection(TableView *table, int section) override;
    std::optional<int> heightForHeaderInSection(TableView *table, int section) override;

protected:
    void viewDidAppear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    AlertPresenter &alerts() const;
    void setVeilShown(bool shown);
    bool showNoConnectionAlert();
    // An answer carrying "errors" (even none) is the server refusing the sheet.
    bool showRefusal(const GenericOrderResponse &answer);
    void showFailure(const NetworkError &error, const std::optional<QStringList> &messages, const QString &title);
    // The row a button acts on, when it still names a sheet of its section.
    std::optional<IndexPath> rowOf(const UIButtonIndexPath *sender, int section) const;
    qsizetype diskIndexOf(const QString &filename) const;
    void sendDraft(const DiskOrder &draft);
    void storeCopy(SellingSheetOrder copy);
    void cancelOnServer(const SellingSheetOrder &sheet, int row);
    void removeDraftRow(int row);

    // A sheet is on its way to the server (placing or preview): a second tap sends
    // nothing until it answers.
    bool m_sendInFlight = false;
};
