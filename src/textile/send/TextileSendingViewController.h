#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/shared/OrderHandOverAlerts.h"
#include "app/kit/TableView.h"
#include "textile/TextileScenes.h"
#include "textile/editing/TextileIntermediateData.h"
#include "textile/handover/TextileOrderHandOver.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class VeilView;

// The cart of a textile order and the buttons that finish it: placing it, previewing
// the server's document, or saving it under a name as a draft that the server keeps too.
// The hand-over decides (TextileOrderHandOver); the screen shows what it reports. The
// order lives in the shared editing state; this screen only deletes whole cart rows and
// never clears the state.
class TextileSendingViewController : public FormKeyboardViewController,
                                     public OrderHandOverAlerts,
                                     public TextileSectionScreen,
                                     public TableViewDataSource {
    Q_OBJECT
public:
    explicit TextileSendingViewController(QWidget *parent = nullptr);
    ~TextileSendingViewController() override;

    static inline const QString previewSegueIdentifier = QStringLiteral("PreviewIdentifier");
    static inline const QString emptyCellIdentifier = QStringLiteral("EmptyCellItemIdentifier");

    QPointer<QLabel> brandImage;
    QPointer<QLabel> showingTextLabel;
    QPointer<QLabel> addedElementsLabel;
    QPointer<TableView> tableView;
    QPointer<QPushButton> makeOrderButton;
    QPointer<QPushButton> previewButton;
    QPointer<QPushButton> saveButton;
    QPointer<VeilView> veilView;
    std::optional<QList<TextileIntermediateData::CartItem>> items;
    std::optional<QUrl> previewURL;
    std::optional<QUrl> orderURL;

    // The order's hand-over, which reports here what the screen shows.
    const std::unique_ptr<TextileOrderHandOver> handOver;

    void makeOrderOnServerAction();
    void previewOrderAction() { handOver->sendOrder(OrderRequestType::sendPreview); }
    void storeOrderOnDiskAction() { handOver->saveDraftAs(); }
    void updateSummary();

    void showVeil(bool shown) override;
    void showPlacedOrder(const QUrl &orderURL) override;
    void showPreview(const QUrl &previewURL) override;

    void reloadFromEditingState() override;

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;
    bool canEditRowAt(TableView *table, const IndexPath &indexPath) override;
    void commitDeleteForRowAt(TableView *table, const IndexPath &indexPath) override;

    // The screen does not turn on a tablet; the desktop window never does, so nothing in
    // the app asks.
    bool shouldAutorotate() const { return false; }

protected:
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    void buildView();
    QWidget *failureVeil() const override;
    bool hasRows() const { return items && !items->isEmpty(); }
};
