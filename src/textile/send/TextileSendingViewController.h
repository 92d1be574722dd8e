#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/shared/TableView.h"
#include "core/NetworkResponses.h"
#include "core/OrderRequestType.h"
#include "core/orders/SaveTextileOrder.h"
#include "textile/TextileScenes.h"
#include "textile/editing/TextileIntermediateData.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <optional>

class QLabel;
class QPushButton;
class VeilView;

// The cart of a textile order and the ways to finish it: placing it, previewing the
// server's document, or saving it under a name as a draft that the server keeps too.
// Without a connection a placing goes to the outbox. The order lives in the shared
// editing state; this screen only deletes whole cart rows and never clears the state.
class TextileSendingViewController : public FormKeyboardViewController,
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

    void makeOrderOnServerAction();
    void previewOrderAction() { sendOrder(OrderRequestType::sendPreview); }
    void storeOrderOnDiskAction() { saveDraftAs(); }
    void saveDraftAs();
    // `key`: the key of the draft a cloud save sends; an order sent without one gets
    // the REST client's.
    void sendOrder(OrderRequestType requestType, const std::optional<QString> &key = std::nullopt);
    // What a send does without a connection (or with a back office out of reach).
    void sendOrderOffline(OrderRequestType requestType);
    void saveToOutbox();
    void updateSummary();

    void reloadFromEditingState() override;

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;
    bool canEditRowAt(TableView *table, const IndexPath &indexPath) override;
    void commitDeleteForRowAt(TableView *table, const IndexPath &indexPath) override;

    bool shouldAutorotate() const { return false; }

protected:
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    void buildView();
    void showMessage(const QString &title, const QString &message);
    void showVeil(bool shown);
    void handleResponse(OrderRequestType requestType, SaveTextileOrder order, const SaveTextileOrderResponse &response);
    void saveDraftNamed(const QString &name, const std::optional<SaveTextileOrder> &draft);
    void overwriteDraft(const QString &name, SaveTextileOrder draft);
    bool hasRows() const { return items && !items->isEmpty(); }

    // An order is on its way to the server: a second tap sends nothing until it answers.
    bool m_requestInFlight = false;
};
