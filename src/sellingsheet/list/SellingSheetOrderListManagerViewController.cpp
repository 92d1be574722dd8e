/*
 * Shows the drafts on disk (section 0) and the sheets on the server (section 1), and lets the user
 * create, edit, preview, send, copy and remove them. Each appearance loads the disk first and then
 * the server, into two lists from which the table is filled. A tap comes back as a button's index
 * path, which is checked against the current list before use. Editing passes through
 * StyleSingleton and the edit segue, while draft previews and sending go through the hand-over
 * object. Answers arrive later, so their handlers check that the screen still exists, and drafts
 * are found again by filename.
 */
#include "sellingsheet/list/SellingSheetOrderListManagerViewController.h"

#include "app/shared/RequestErrors.h"
#include "sellingsheet/editing/StyleSingleton.h"
#include "sellingsheet/handover/SellingSheetOrderHandOver.h"
#include "sellingsheet/list/MyTypeCell.h"

#include "app/home/HomeShell.h"
#include "app/preview/WebPreviewViewController.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/VeilView.h"
#include "session/NetworkManager.h"
#include "core/base/OrderKey.h"
#include "model/orders/CustomerLogo.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/Storyboard.h"
#include "storage/StoredOrderTypes.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString errorTitle = QStringLiteral("Error");
constexpr auto listDraftFolder = OrderDiskManager::DirectoryName::draft;

// No messages give a null string, and the messages "a" and "b" give two lines, "a" above "b".
QString joinedMessages(const std::optional<QStringList> &messages)
{
    return messages ? messages->join(QLatin1Char('\n')) : QString();
}
}

// The clock is a member that can be replaced. It is asked for the time whenever a copy is saved,
// because the copy's file is named by date.
SellingSheetOrderListManagerViewController::SellingSheetOrderListManagerViewController(QWidget *parent)
    : ViewController(parent),
      OrderHandOverAlerts(this),
      currentDate([] { return QDateTime::currentDateTime(); })
{
    setObjectName(storyboardIdentifier());
    setTitle(QStringLiteral("Hoja vendedora"));
    SharedStyle::applyDarkScreen(this);

    auto *content = new QWidget(this);
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(SharedStyle::pageMargins);

    auto *top = new QHBoxLayout;
    closeButton = new QPushButton(QStringLiteral("Cerrar"), content);
    SharedStyle::backButton(closeButton);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setToolTip(QStringLiteral("Cerrar"));
    auto *heading = new QLabel(QStringLiteral("Hoja vendedora"), content);
    heading->setObjectName(QStringLiteral("titleLabel"));
    heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SharedStyle::heading(heading);
    top->addWidget(heading, 1);
    newOrderButton = new QPushButton(QStringLiteral("Nueva hoja"), content);
    SharedStyle::primaryButton(newOrderButton);
    newOrderButton->setObjectName(QStringLiteral("newOrderButton"));
    newOrderButton->setMinimumHeight(SharedStyle::fingerSize);
    top->addWidget(newOrderButton);
    // The way out at the top right, as on every screen.
    top->addWidget(closeButton);
    page->addLayout(top);

    invoiceTableView = new TableView(content);
    invoiceTableView->setObjectName(QStringLiteral("invoiceTableView"));
    // The handlers capture the cell and not a row. The button's index path is read at the moment
    // of the click, so a reused cell acts on the row it was last filled for.
    invoiceTableView->registerCell(MyTypeCell::draftReuseIdentifier(), [this] {
        auto *cell = new MyTypeCell(MyTypeCell::Kind::draft);
        connect(cell->viewButton, &QPushButton::clicked, this, [this, cell] { previewButtonAction(cell->viewButton); });
        connect(cell->sendButton, &QPushButton::clicked, this, [this, cell] { sendButtonAction(cell->sendButton); });
        connect(cell->editButton, &QPushButton::clicked, this, [this, cell] { editButtonAction(cell->editButton); });
        connect(cell->copyButton, &QPushButton::clicked, this, [this, cell] { copyOrderAction(cell->copyButton); });
        connect(cell->removeButton, &QPushButton::clicked, this,
                [this, cell] { removeOrderAction(cell->removeButton); });
        return cell;
    });
    // Edit and send are null in this kind of cell and are not connected. The remove button leads
    // to a cancellation on the server, where a draft's deletes a file.
    invoiceTableView->registerCell(MyTypeCell::sentReuseIdentifier(), [this] {
        auto *cell = new MyTypeCell(MyTypeCell::Kind::sent);
        connect(cell->viewButton, &QPushButton::clicked, this, [this, cell] { previewButtonAction(cell->viewButton); });
        connect(cell->copyButton, &QPushButton::clicked, this, [this, cell] { copyOrderAction(cell->copyButton); });
        connect(cell->removeButton, &QPushButton::clicked, this,
                [this, cell] { deleteOrderFromServer(cell->removeButton); });
        return cell;
    });
    invoiceTableView->registerCell<WithoutElementsCell>(WithoutElementsCell::reuseIdentifier());
    invoiceTableView->dataSource = this;
    invoiceTableView->delegate = this;
    page->addWidget(invoiceTableView, 1);

    veloOrderSheet = VeilView::install(this, content);
    // This controller is both the display the hand-over reports to and the parent that owns it.
    handOver = new SellingSheetOrderHandOver(*this, this);
    // Sending ends some time after the tap, so the signal brings the draft's filename, which still
    // holds when the rows have moved.
    connect(handOver, &SellingSheetOrderHandOver::draftSent, this, &SellingSheetOrderListManagerViewController::draftSent);

    connect(closeButton, &QPushButton::clicked, this, &SellingSheetOrderListManagerViewController::dismissAction);
    connect(newOrderButton, &QPushButton::clicked, this, &SellingSheetOrderListManagerViewController::newOrderAction);

    registerSegue(editSegue(), SegueKind::Present, [] {
        ViewController *editor = Storyboard(Storyboard::mainName()).instantiateViewController(editorIdentifier());
        // Full screen, so that this list disappears under the editor and loads again
        // when the editor closes.
        if (editor)
            editor->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        return editor;
    });
    registerSegue(previewSegue(), SegueKind::Present, Storyboard::mainName(), QStringLiteral("WebPreviewViewController"));
}

// Fields not set here keep the defaults of SellingSheetOrder. The optional distributionLogoURL
// holds an empty text and not "no value", so code reading it has to test for emptiness as well.
SellingSheetOrder SellingSheetOrderListManagerViewController::blankOrder()
{
    SellingSheetOrder order;
    order.identifier = 0;
    order.save = true;
    order.subtitle = QString();
    order.distributionLogo = QString();
    order.distributionLogoURL = QString();
    order.freeText = QString();
    order.emailToSend1 = QString();
    order.emailToSend2 = QString();
    order.emailToSend3 = QString();
    order.styleIdentifier = 0;
    return order;
}

AlertPresenter &SellingSheetOrderListManagerViewController::alerts() const
{
    return AlertPresenter::shared();
}

// Loading, copying and cancelling raise this veil before they wait. Each way out has to lower it
// again or pass it on to the alert that ends the operation, or the list stays covered.
void SellingSheetOrderListManagerViewController::showVeil(bool shown)
{
    VeilView::setShown(veloOrderSheet, shown);
}

QWidget *SellingSheetOrderListManagerViewController::failureVeil() const
{
    return veloOrderSheet;
}

// True means that the user has been told and the caller must stop. False means there is a
// connection and nothing was shown.
bool SellingSheetOrderListManagerViewController::showNoConnectionAlert()
{
    if (NetworkManager::isConnectedToNetwork())
        return false;
    Alerts::showOneButtonAlert(alerts(), this, errorTitle, NetworkMessages::noConnectionText);
    return true;
}

void SellingSheetOrderListManagerViewController::showPreview(const QUrl &url)
{
    // Kept in a member because the preview controller only becomes available in prepareForSegue,
    // which hands the address over. An empty address is kept as no value.
    previewUrl = url.isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    performSegue(previewSegue(), this);
}

// Turns a button into a row that is certain to exist in the wanted section. The path is checked
// against the list as it is now, since the list may have shrunk after the cell was filled: with
// three drafts, row 2 is returned and row 3 gives nothing. A null button or one without a path
// gives nothing too.
std::optional<IndexPath> SellingSheetOrderListManagerViewController::rowOf(const UIButtonIndexPath *sender,
                                                                           int section) const
{
    if (!sender || !sender->indexPath || sender->indexPath->section != section)
        return std::nullopt;
    const int row = sender->indexPath->row;
    const qsizetype count = section == 0 ? ordersFromDisk.size() : ordersFromServer.size();
    if (row < 0 || row >= count)
        return std::nullopt;
    return sender->indexPath;
}

// An unreadable draft carries a default-made sheet in place of its contents. Preview, sending,
// editing and copying go through this check so that the empty sheet is not taken for the real one.
// Removal uses rowOf instead, so a damaged file can still be deleted.
std::optional<IndexPath> SellingSheetOrderListManagerViewController::readableDraftOf(const UIButtonIndexPath *sender) const
{
    const std::optional<IndexPath> row = rowOf(sender, 0);
    if (!row || ordersFromDisk.at(row->row).unreadable)
        return std::nullopt;
    return row;
}

// The filename identifies a draft across reloads, insertions and removals, which all shift row
// numbers. The result is -1 when the draft has left the list.
qsizetype SellingSheetOrderListManagerViewController::diskIndexOf(const QString &filename) const
{
    for (qsizetype i = 0; i < ordersFromDisk.size(); ++i) {
        if (ordersFromDisk.at(i).filename == filename)
            return i;
    }
    return -1;
}

// --- loading -----------------------------------------------------------------------

void SellingSheetOrderListManagerViewController::viewDidAppear()
{
    // Runs again when the full-screen editor closes, which is how a draft saved there gets into
    // the list.
    ViewController::viewDidAppear();
    loadOrders();
}

// The disk comes first, so the drafts are on screen while the server is still being asked, and
// remain there if it fails.
void SellingSheetOrderListManagerViewController::loadOrders()
{
    loadOrdersFromDisk();
    loadOrdersFromServer();
}

void SellingSheetOrderListManagerViewController::loadOrdersFromDisk()
{
    showVeil(true);
    const OrderDiskManager &disk = OrderDiskManager::shared();
    // The store lists an unreadable folder as empty; a folder that cannot be read is
    // told apart here, so that the user does not take it for having no drafts.
    const QFileInfo folder(
        disk.typeFolderPath(listDraftFolder, OrderTypeTraits<SellingSheetOrder>::folderName()));
    // A folder needs the execute permission as well as the read one: without it the names could be
    // listed but the files could not be opened. On failure the drafts loaded before stay in the
    // list.
    if (!folder.isDir() || !folder.isReadable() || !folder.isExecutable()) {
        Alerts::showOneButtonAlert(alerts(), this, errorTitle,
                                   QStringLiteral("No se han podido obtener los pedidos de disco."));
        showVeil(false);
        return;
    }
    QList<DiskOrder> drafts;
    for (const StoredOrderFile &file : disk.listOrderFiles<SellingSheetOrder>(listDraftFolder)) {
        if (auto order = disk.loadOrder<SellingSheetOrder>(file.fileName, listDraftFolder))
            drafts.append(DiskOrder{file.fileName, std::move(*order), false, file.creationDate});
        else
            // Left out, the sheet would seem gone while its file stays.
            drafts.append(DiskOrder{file.fileName, SellingSheetOrder{}, true, file.creationDate});
    }
    // The list is replaced only after the whole folder has been read. The reload has to follow at
    // once, because the table's row counts and cells come straight from this list.
    ordersFromDisk = drafts;
    invoiceTableView->reloadData();
    showVeil(false);
}

void SellingSheetOrderListManagerViewController::loadOrdersFromServer()
{
    showVeil(true);
    if (!NetworkManager::isConnectedToNetwork()) {
        // The veil stays up behind the alert and is lowered when the alert is answered. The sent
        // sheets from an earlier load are kept.
        Alerts::showAlertWithCancel(alerts(), this, errorTitle, NetworkMessages::noConnectionText,
                                    QStringLiteral("Ver pedidos guardados localmente"),
                                    [self = QPointer(this)] {
                                        if (self)
                                            self->showVeil(false);
                                    });
        return;
    }
    // The answer may arrive after the screen has gone. The guarded pointer is then null and the
    // handlers return without touching anything.
    QPointer<SellingSheetOrderListManagerViewController> self(this);
    NetworkManager::shared().fetchSellingSheetOrderList(
        [self](const SellingSheetOrderListResponse &answer) {
            if (!self)
                return;
            self->ordersFromServer = answer.orders;
            self->invoiceTableView->reloadData();
            self->showVeil(false);
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self)
                return;
            const RequestErrorInfo info = requestErrorInfo(error);
            // An error answered by the server is only reported, with the veil passed to the alert.
            // Other failures go on to the choice between a new try and local work.
            if (Alerts::isServerResponseError(info)) {
                Alerts::showRequestErrorAlert(self->alerts(), self, self->veloOrderSheet, info, messages, false,
                                              QStringLiteral("Incidencia"));
                return;
            }
            // A new try goes through loadOrders, so the drafts are read from disk again too.
            // Working locally just lowers the veil over what is already loaded.
            Alerts::showConfirmationAlert(
                self->alerts(), self, QStringLiteral("Error en la carga de datos"), joinedMessages(messages),
                QStringLiteral("Intentar de nuevo"), QStringLiteral("Trabajar en local"),
                [self](const AlertResponse &) {
                    if (self)
                        self->loadOrders();
                },
                [self](const AlertResponse &) {
                    if (self)
                        self->showVeil(false);
                });
        });
}

// --- the table -----------------------------------------------------------------------

int SellingSheetOrderListManagerViewController::numberOfSections(TableView *)
{
    return 2;
}

int SellingSheetOrderListManagerViewController::numberOfRowsInSection(TableView *, int section)
{
    qsizetype count = 0;
    if (section == 0)
        count = ordersFromDisk.size();
    else if (section == 1)
        count = ordersFromServer.size();
    else
        return 0;
    // An empty section still has one row, for the "No hay hojas" cell: 0 sheets give 1 row, 1
    // gives 1 and 5 give 5. Code that inserts or deletes rows must allow for 0 and 1 looking the
    // same to the table.
    return count == 0 ? 1 : int(count);
}

TableViewCell *SellingSheetOrderListManagerViewController::cellForRowAt(TableView *table,
                                                                        const IndexPath &indexPath)
{
    const bool drafts = indexPath.section == 0;
    const qsizetype count = drafts ? ordersFromDisk.size() : ordersFromServer.size();
    // This catches the single row of an empty section, where the count is 0 and there is no sheet
    // to read. It has to come before the list lookups below.
    if (count == 0 || indexPath.row >= count)
        return table->dequeueReusableCell(WithoutElementsCell::reuseIdentifier(), indexPath);
    auto *cell = qobject_cast<MyTypeCell *>(table->dequeueReusableCell(
        drafts ? MyTypeCell::draftReuseIdentifier() : MyTypeCell::sentReuseIdentifier(), indexPath));
    if (!cell)
        return nullptr;
    const bool unreadable = drafts && ordersFromDisk.at(indexPath.row).unreadable;
    // The sent cell has no edit or send button, so null entries are skipped.
    for (UIButtonIndexPath *button : {cell->copyButton.data(), cell->removeButton.data(), cell->editButton.data(),
                                      cell->viewButton.data(), cell->sendButton.data()}) {
        if (!button)
            continue;
        // Path and visibility are both written at every filling. A reused cell may have shown an
        // unreadable draft before, with all its buttons but one hidden, and would otherwise keep
        // them so.
        button->indexPath = indexPath;
        button->setVisible(!unreadable || button == cell->removeButton);
    }
    // With no sheet to take a name or date from, the row shows those of the file, so that the user
    // can tell several damaged drafts apart. completeBaseName drops only the last extension:
    // "sheet.v2.dat" is shown as "sheet.v2".
    if (unreadable) {
        const DiskOrder &draft = ordersFromDisk.at(indexPath.row);
        if (cell->orderDate)
            cell->orderDate->setText(draft.creationDate.toString(QStringLiteral("dd-MM-yyyy HH:mm")));
        cell->orderDescription->setText(unreadableText() + QStringLiteral(" (")
                                        + QFileInfo(draft.filename).completeBaseName() + QLatin1Char(')'));
        return cell;
    }
    const SellingSheetOrder &sheet = drafts ? ordersFromDisk.at(indexPath.row).order : ordersFromServer.at(indexPath.row);
    if (cell->orderDate)
        cell->orderDate->setText(sheet.createdAt);
    cell->orderDescription->setText(sheet.orderName);
    return cell;
}

QWidget *SellingSheetOrderListManagerViewController::viewForHeaderInSection(TableView *, int section)
{
    // Only the two known sections have a header.
    if (section != 0 && section != 1)
        return nullptr;
    auto *header = new QLabel(section == 0 ? QStringLiteral("Hojas borrador") : QStringLiteral("Hojas realizadas"));
    header->setObjectName(QStringLiteral("sectionHeader"));
    header->setAlignment(Qt::AlignCenter);
    header->setFont(SharedStyle::appFont(25));
    QPalette colours = header->palette();
    colours.setColor(QPalette::WindowText, SharedStyle::highlightGreen());
    header->setPalette(colours);
    return header;
}

std::optional<int> SellingSheetOrderListManagerViewController::heightForHeaderInSection(TableView *, int)
{
    return 60;
}

// --- actions -------------------------------------------------------------------------

void SellingSheetOrderListManagerViewController::newOrderAction()
{
    // Without an index, prepareForSegue leaves the shared sheet as it is and clears the filename.
    // The blank sheet must therefore be in place before the segue starts.
    orderIndex = std::nullopt;
    StyleSingleton::shared().editingOrder = blankOrder();
    performSegue(editSegue(), newOrderButton);
}

void SellingSheetOrderListManagerViewController::editButtonAction(UIButtonIndexPath *sender)
{
    // An unreadable draft is not opened: the editor would get an empty sheet tied to the filename
    // of the damaged one.
    if (rowOf(sender, 0) && !readableDraftOf(sender))
        return;
    // Remembered for prepareForSegue, which copies the draft into the shared editing state.
    orderIndex = rowOf(sender, 0);
    performSegue(editSegue(), sender);
}

void SellingSheetOrderListManagerViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    ViewController::prepareForSegue(segue, sender);
    if (segue.identifier == editSegue()) {
        StyleSingleton &editing = StyleSingleton::shared();
        // The index is checked again here, where the list is read. No filename tells the editor's
        // shared state that the sheet has no file yet.
        if (!orderIndex || orderIndex->section != 0 || orderIndex->row >= ordersFromDisk.size()) {
            editing.orderFilename = std::nullopt;
            return;
        }
        const DiskOrder &draft = ordersFromDisk.at(orderIndex->row);
        // Sheet and filename are set together, as they must describe the same draft. The editor
        // gets a copy, so the list keeps the old contents until it is loaded again.
        editing.editingOrder = draft.order;
        editing.orderFilename = draft.filename;
    } else if (segue.identifier == previewSegue()) {
        if (auto *preview = qobject_cast<WebPreviewViewController *>(segue.destination)) {
            preview->setPreviewUrl(previewUrl);
            // The address serves one preview only. Cleared here, it cannot turn up in a later one.
            previewUrl = std::nullopt;
        }
    }
}

void SellingSheetOrderListManagerViewController::previewButtonAction(UIButtonIndexPath *sender)
{
    // While the hand-over is waiting for the server, taps on any view button are ignored, those of
    // sent sheets included, so that two previews do not compete.
    if (handOver->requestInFlight())
        return;
    if (!sender || !sender->indexPath)
        return;
    if (const auto sent = rowOf(sender, 1)) {
        // A sent sheet has its document already: nothing is asked of the server, but
        // the preview needs the connection all the same.
        if (showNoConnectionAlert())
            return;
        previewUrl = ordersFromServer.at(sent->row).PDFURL;
        performSegue(previewSegue(), sender);
        return;
    }
    // The document comes back through showPreview, which opens the same segue as for a sent sheet.
    if (const auto draftRow = readableDraftOf(sender))
        handOver->previewDraft(ordersFromDisk.at(draftRow->row).order);
}

void SellingSheetOrderListManagerViewController::sendButtonAction(UIButtonIndexPath *sender)
{
    // The outcome is reported to draftSent by filename, so the row number is not needed after this
    // call.
    if (const auto row = readableDraftOf(sender)) {
        const DiskOrder &draft = ordersFromDisk.at(row->row);
        handOver->sendDraft(draft.filename, draft.order);
    }
}

void SellingSheetOrderListManagerViewController::draftSent(const QString &filename, bool fileRemoved)
{
    // The list may have been loaded again meanwhile: the draft is found by its file.
    const qsizetype index = diskIndexOf(filename);
    // A draft that is no longer listed gives -1, and nothing is removed.
    if (index >= 0)
        ordersFromDisk.removeAt(index);
    // With the file gone, a full load also brings the sheet in among the sent ones. If the file
    // stayed, reading the folder now would put the sent sheet back among the drafts, so only the
    // table is refreshed.
    if (fileRemoved)
        loadOrders();
    else
        invoiceTableView->reloadData();
}

void SellingSheetOrderListManagerViewController::copyOrderAction(UIButtonIndexPath *sender)
{
    if (!sender || !sender->indexPath)
        return;
    // The sent section is tried first, and the draft lookup runs only if that finds nothing. At
    // most one of the two is set from here on.
    const auto sent = rowOf(sender, 1);
    const auto draft = sent ? std::nullopt : readableDraftOf(sender);
    if (!sent && !draft)
        return;
    // A copy by value, so the listed sheet keeps its name. "Verano" becomes "Verano (copia)", and
    // copying that one gives "Verano (copia) (copia)".
    SellingSheetOrder copy = sent ? ordersFromServer.at(sent->row) : ordersFromDisk.at(draft->row).order;
    copy.orderName += QStringLiteral(" (copia)");

    // Only a sent sheet's address is followed; a draft is stored as it is. Strict parsing makes a
    // malformed address invalid instead of repairing it, and the copy is then stored without a
    // download.
    const QUrl logoAddress = sent && copy.distributionLogoURL
                                 ? QUrl(*copy.distributionLogoURL, QUrl::StrictMode)
                                 : QUrl();
    if (!logoAddress.isValid() || logoAddress.isEmpty()) {
        storeCopy(copy);
        return;
    }
    // The server keeps a sent sheet's logo only by its address; the copy carries the
    // picture itself, as a sheet made on the device does.
    showVeil(true);
    QPointer<SellingSheetOrderListManagerViewController> self(this);
    ImageDownloader::shared().fetch(ImageLoading::resourceForUrl(logoAddress), this,
                                    [self, copy](ImageDownloader::Outcome outcome, const QImage &image) mutable {
                                        if (!self)
                                            return;
                                        // A failed download does not stop the copy: it is stored
                                        // with the logo fields it already had. The lambda is
                                        // mutable because it changes its own captured sheet.
                                        if (outcome != ImageDownloader::Outcome::failed && !image.isNull())
                                            copy.distributionLogo = customerLogoText(image);
                                        // Lowered before storing, which may put up an alert of its
                                        // own.
                                        self->showVeil(false);
                                        self->storeCopy(copy);
                                    });
}

void SellingSheetOrderListManagerViewController::storeCopy(SellingSheetOrder copy)
{
    // A copy is a sheet of its own, to be placed under its own key.
    copy.idempotencyKey = OrderKey::make();
    // The file is written before the list changes. An empty filename means the save failed, and
    // then no row is added for a draft that does not exist on disk.
    const QString filename = OrderDiskManager::shared().saveOrderNamedByDate(copy, listDraftFolder, currentDate());
    if (filename.isEmpty()) {
        Alerts::showOneButtonAlert(alerts(), this, errorTitle,
                                   OrderDiskManager::failedSaveText(QStringLiteral("No se ha podido guardar el pedido en disco.")));
        return;
    }
    // The creation date can stay empty because only unreadable rows show it; a readable one shows
    // the sheet's createdAt.
    ordersFromDisk.prepend(DiskOrder{filename, copy, false, QDateTime()});
    // The first draft takes the place of the "No hay hojas" row, so the table has one row before
    // and after. An insertion would not match that count, hence the full reload.
    if (ordersFromDisk.size() < 2) {
        invoiceTableView->reloadData();
    } else {
        // The rows below the new one must be filled again because their buttons still carry the
        // old paths. With three drafts and a copy added, row 0 is inserted and rows 1, 2 and 3 are
        // reloaded. Without that, a tap on the old first draft would act on the copy.
        invoiceTableView->performBatchUpdates([this] {
            invoiceTableView->insertRows({IndexPath{0, 0}}, TableView::RowAnimation::fade);
            QList<IndexPath> moved;
            for (int row = 1; row < ordersFromDisk.size(); ++row)
                moved.append(IndexPath{0, row});
            invoiceTableView->reloadRows(moved, TableView::RowAnimation::automatic);
        });
    }
    // Comes after the table update, when the new row exists at the top.
    invoiceTableView->scrollToRow(IndexPath{0, 0}, TableView::ScrollPosition::top, true);
}

void SellingSheetOrderListManagerViewController::removeOrderAction(UIButtonIndexPath *sender)
{
    const auto row = rowOf(sender, 0);
    if (!row)
        return;
    // The name is taken before the question is shown. The list may be loaded again while the alert
    // is open, so the row is looked up anew once the user has confirmed.
    const QString filename = ordersFromDisk.at(row->row).filename;
    QPointer<SellingSheetOrderListManagerViewController> self(this);
    alerts().showAlert(this, QStringLiteral("Atención"), QStringLiteral("¿Desea eliminar el borrador?"),
                       QStringLiteral("Cancelar"), QStringLiteral("Borrar"), {},
                       [self, filename](const AlertTap &tap) {
                           if (!self || tap.buttonIndex != AlertPresenter::destructiveButtonIndex)
                               return;
                           const qsizetype index = self->diskIndexOf(filename);
                           if (index >= 0)
                               self->removeDraftRow(int(index));
                       });
}

// The row must be a valid index into ordersFromDisk; the caller gets it from diskIndexOf just
// before.
void SellingSheetOrderListManagerViewController::removeDraftRow(int row)
{
    // Copied out first, since removing the entry destroys the string that the file deletion needs.
    const QString filename = ordersFromDisk.at(row).filename;
    ordersFromDisk.removeAt(row);
    if (!OrderDiskManager::shared().deleteOrder<SellingSheetOrder>(filename, listDraftFolder))
        Alerts::showOneButtonAlert(alerts(), this, errorTitle,
                                   QStringLiteral("No se ha podido borrar el pedido de disco."));
    // Removing the last draft leaves the table with one row, now the "No hay hojas" one, so a row
    // deletion would not match the count. Going from two drafts to one takes the same simple path.
    if (ordersFromDisk.size() < 2) {
        invoiceTableView->reloadData();
        return;
    }
    // The rows after the deleted one move up and need new paths in their buttons. Of four drafts,
    // deleting row 1 leaves three, and rows 1 and 2 are reloaded. If the last row is deleted,
    // nothing has moved and the list of rows is empty.
    invoiceTableView->performBatchUpdates([this, row] {
        invoiceTableView->deleteRows({IndexPath{0, row}}, TableView::RowAnimation::fade);
        QList<IndexPath> moved;
        for (int later = row; later < ordersFromDisk.size(); ++later)
            moved.append(IndexPath{0, later});
        invoiceTableView->reloadRows(moved, TableView::RowAnimation::automatic);
    });
}

void SellingSheetOrderListManagerViewController::deleteOrderFromServer(UIButtonIndexPath *sender)
{
    const auto row = rowOf(sender, 1);
    if (!row)
        return;
    // The whole sheet is copied because the server list may be replaced while the question is
    // open. The row number is kept only as a first guess for finding it afterwards.
    const SellingSheetOrder sheet = ordersFromServer.at(row->row);
    const int index = row->row;
    QPointer<SellingSheetOrderListManagerViewController> self(this);
    alerts().showAlert(this, QStringLiteral("Atención"), QStringLiteral("¿Desea eliminar el pedido enviado?"),
                       QStringLiteral("Cancelar"), QStringLiteral("Borrar"), {},
                       [self, sheet, index](const AlertTap &tap) {
                           if (self && tap.buttonIndex == AlertPresenter::destructiveButtonIndex)
                               self->cancelOnServer(sheet, index);
                       });
}

void SellingSheetOrderListManagerViewController::cancelOnServer(const SellingSheetOrder &sheet, int row)
{
    // Checked on every attempt, since a new try from the failure alert enters here again.
    if (showNoConnectionAlert())
        return;
    showVeil(true);
    QPointer<SellingSheetOrderListManagerViewController> self(this);
    NetworkManager::shared().deleteSellingSheetOrder(
        sheet.identifier, sheet.orderToken,
        [self, sheet, row](const SimpleResponse &) {
            if (!self)
                return;
            self->showVeil(false);
            Alerts::showOneButtonAlert(self->alerts(), self, QString(),
                                       QStringLiteral("Pedido cancelado correctamente"), QStringLiteral("Continuar"));
            // The row the sheet had, unless the list was loaded again meanwhile.
            qsizetype index = row < self->ordersFromServer.size() && self->ordersFromServer.at(row) == sheet ? row : -1;
            // The sheets are compared by value. If row 2 now holds another sheet, the right one is
            // searched for from the start; if it has left the list, nothing is removed.
            if (index < 0)
                index = self->ordersFromServer.indexOf(sheet);
            if (index >= 0)
                self->ordersFromServer.removeAt(index);
            self->invoiceTableView->reloadData();
        },
        [self, sheet, row](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self)
                return;
            const RequestErrorInfo info = requestErrorInfo(error);
            // As in loading, an error answered by the server is reported without offering another
            // attempt.
            if (Alerts::isServerResponseError(info)) {
                Alerts::showRequestErrorAlert(self->alerts(), self, self->veloOrderSheet, info, messages, false,
                                              QStringLiteral("Incidencia"));
                return;
            }
            self->showVeil(false);
            // In this alert the destructive button is "Intentar de nuevo", so that index means a
            // new attempt here and not a deletion. The same sheet and row are passed on.
            self->alerts().showAlert(self, QStringLiteral("No se ha podido cancelar el pedido en servidor."),
                                     joinedMessages(messages), QStringLiteral("Intentar más tarde"),
                                     QStringLiteral("Intentar de nuevo"), {}, [self, sheet, row](const AlertTap &tap) {
                                         if (!self)
                                             return;
                                         if (tap.buttonIndex == AlertPresenter::destructiveButtonIndex)
                                             self->cancelOnServer(sheet, row);
                                         else
                                             self->showVeil(false);
                                     });
        });
}

void SellingSheetOrderListManagerViewController::dismissAction()
{
    dismiss();
}
