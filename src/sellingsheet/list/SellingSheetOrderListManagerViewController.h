#pragma once

#include "app/shared/OrderHandOverAlerts.h"
#include "app/kit/TableView.h"
#include "session/NetworkResponses.h"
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
class SellingSheetOrderHandOver;
class VeilView;

// The entry screen of the selling-sheet section: the drafts kept on the device (section
// 0) and the sheets the server holds as sent (section 1), with preview, send, edit, copy,
// draft deletion and the cancellation of a sent sheet, and the button for a new sheet.
// Both lists are loaded again every time the screen comes on screen; the editor works on
// StyleSingleton, which the new and edit actions fill before they open it.
class SellingSheetOrderListManagerViewController : public ViewController, public TableViewDataSource,
                                                   public TableViewDelegate, public OrderHandOverAlerts {
    Q_OBJECT
public:
    struct DiskOrder {
        QString filename; // with its extension, as listed
        SellingSheetOrder order;
        // A file that does not read or decode: listed by its name and date so the user
        // knows it is there, with nothing to do but delete it.
        bool unreadable = false;
        QDateTime creationDate;
    };
    // What the row of such a file says beside its name.
    static QString unreadableText() { return QStringLiteral("No se puede leer esta hoja"); }

    explicit SellingSheetOrderListManagerViewController(QWidget *parent = nullptr);

    static QString storyboardIdentifier() { return QStringLiteral("SellingSheetOrderListManagerViewController"); }
    static QString editSegue() { return QStringLiteral("editData"); }
    static QString previewSegue() { return QStringLiteral("previewSegueIdentifier"); }
    // Where the editor's scene is made; the segue waits for it to be registered.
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

    // The preview and sending of a draft, which this screen shows.
    QPointer<SellingSheetOrderHandOver> handOver;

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

    // What the hand-over decides, shown.
    void showVeil(bool shown) override;
    void showPlacedOrder(const QUrl &) override {}
    void showPreview(const QUrl &url) override;

protected:
    void viewDidAppear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;
    QWidget *failureVeil() const override;

private:
    AlertPresenter &alerts() const;
    bool showNoConnectionAlert();
    // The row a button acts on, when it still names a sheet of its section.
    std::optional<IndexPath> rowOf(const UIButtonIndexPath *sender, int section) const;
    // The same for a draft that can be opened, sent or copied: not a file that does not read.
    std::optional<IndexPath> readableDraftOf(const UIButtonIndexPath *sender) const;
    qsizetype diskIndexOf(const QString &filename) const;
    void draftSent(const QString &filename, bool fileRemoved);
    void storeCopy(SellingSheetOrder copy);
    void cancelOnServer(const SellingSheetOrder &sheet, int row);
    void removeDraftRow(int row);
};
