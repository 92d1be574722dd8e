// Opening a saved order again in its section: the question, the download of a cloud
// copy, and the hand-over to the brochure (or textile) section.
#include "orders/list/AllOrdersManagementViewController.h"

#include "app/home/HomeShell.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/EditableServerOrder.h"
#include "brochure/editing/UserCreatedBrands.h"
#include "brochure/flow/menu/BrochureMenuViewController.h"
#include "core/AppSingleton.h"
#include "core/NetworkManager.h"
#include "model/brochure/RetrieveBrochureOrderListResponse.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewTags.h"

#include <QDebug>

namespace {
// Reopens a listed order for editing. A tap leads to a question, and a yes leads to confirmEdit,
// which finds the row again and picks its source: the copy on the device or a download. Either way
// the order is first loaded into the shared data of its section, then the session's current
// section is set, and only then does the segue present the section's first screen. Downloads raise
// the veil and lower it in both of their answers. The row lookup at the end also serves the
// copying and deleting of orders.
const QString editSegue = QStringLiteral("editSegueIdentifier");
const QString editTextileSegue = QStringLiteral("editTextileOrderSegueIdentifier");
const QString textileMenuScene = QStringLiteral("TextileMenuViewController");
const QString downloadFailedTitle = QStringLiteral("El pedido no se puede cargar de servidor");

// One loader for the whole program, whichever instance of the screen asks. It is created empty on
// first use and stays so until setTextileOrderLoader fills it, which is why callers test it before
// calling.
AllOrdersManagementViewController::TextileOrderLoader &textileLoader()
{
    static AllOrdersManagementViewController::TextileOrderLoader loader;
    return loader;
}

// The brands of a stored brochure order, one per entry (0 for an entry without brand).
QList<qint64> brandsOf(const SavedOrderRow &row)
{
    // Entries with brands 12, none and 7 give 12, 0, 7. A row without a stored order gives an
    // empty list, so no brand is named as in use.
    QList<qint64> brands;
    if (row.brochureOrder) {
        for (const SaveBrochuresOrder::Menu::BeerBrand &entry : row.brochureOrder->menu.beerBrands)
            brands.append(entry.brand.value_or(0));
    }
    return brands;
}
}

void AllOrdersManagementViewController::setTextileOrderLoader(TextileOrderLoader loader)
{
    textileLoader() = std::move(loader);
}

QString AllOrdersManagementViewController::editQuestion(const QString &filename)
{
    // Cuts at the first dot to hide the extension from the user: "Boda 2.json" is asked about as
    // "Boda 2", and a name without a dot is shown whole.
    const qsizetype dot = filename.indexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? filename : filename.left(dot);
    return QStringLiteral("¿Deseas editar el pedido \"") + name
           + QStringLiteral("\"? (Si en estos momentos estás tramitado otro pedido es importante “Guardar” ya que sus "
                            "datos se perderían al editar éste.)");
}

bool AllOrdersManagementViewController::textileSectionAvailable() const
{
    // Both halves are needed: the scene to present and the loader that hands it the order. With
    // either one absent the textile rows cannot be opened.
    return Storyboard::hasScene(HomeShell::mainStoryboard, textileMenuScene) && textileLoader();
}

void AllOrdersManagementViewController::editAction(QObject *sender)
{
    if (auto *widget = qobject_cast<QWidget *>(sender))
        editSavedOrder(ViewTags::tag(widget));
}

void AllOrdersManagementViewController::editSavedOrder(int rowIndex)
{
    // Also covers a tag that no longer matches a row because the list became shorter.
    if (rowIndex < 0 || rowIndex >= draftsOrderList.size())
        return;
    const SavedOrderRow row = draftsOrderList.at(rowIndex);
    // Checked before the question, so that the user is not asked to confirm something that cannot
    // follow.
    if (row.isTextile() && !textileSectionAvailable()) {
        // As the home screen does for sections not built yet.
        qInfo().noquote() << "The textile section cannot open orders yet:" << row.filename;
        return;
    }
    QPointer<AllOrdersManagementViewController> self(this);
    AlertPresenter::shared().showAlert(this, QStringLiteral("Atención"), editQuestion(row.filename),
                                       QStringLiteral("No"), QStringLiteral("Sí"), {},
                                       [self, row](const AlertTap &tap) {
                                           if (self && tap.buttonIndex == AlertPresenter::destructiveButtonIndex)
                                               self->confirmEdit(row);
                                       });
}

void AllOrdersManagementViewController::confirmEdit(const SavedOrderRow &asked)
{
    // The list may have been rebuilt while the question was open: the same order is
    // looked for again, and nothing opens when it is no longer listed.
    const std::optional<int> index = indexOfRow(asked);
    if (!index)
        return;
    const SavedOrderRow row = draftsOrderList.at(*index);
    // Done only once the row is known to be listed. The download path relies on it: its answer is
    // loaded into this fresh instance through shared(), without another replacement.
    BrochureIntermediateData::replaceSharedWithFresh();

    const bool connected = NetworkManager::isConnectedToNetwork();
    if (row.isBrochure()) {
        // Brochures open from the device in every state but cloud, even when a connection exists;
        // only a cloud row has to be downloaded.
        if (row.syncState != OrderSyncState::cloud) {
            openLocalBrochureOrder(row);
        } else if (connected) {
            downloadBrochureOrder(row);
        } else {
            showNoConnectionToDownload();
        }
        return;
    }
    if (!row.isTextile())
        return;
    // Unlike brochures, a synced textile order prefers the server's copy and falls back on the
    // device's, either here without a connection or later when the download fails.
    switch (row.syncState) {
    case OrderSyncState::savedLocally:
    case OrderSyncState::pendingToSend:
        if (row.textileOrder)
            openTextileOrder(*row.textileOrder);
        break;
    case OrderSyncState::synced:
        if (connected)
            downloadTextileOrder(row);
        else if (row.textileOrder)
            openTextileOrder(*row.textileOrder);
        break;
    case OrderSyncState::cloud:
        // A cloud row has no copy to fall back on, so without a connection the user is only told
        // why nothing opens.
        if (connected)
            downloadTextileOrder(row);
        else
            showNoConnectionToDownload();
        break;
    }
}

void AllOrdersManagementViewController::showNoConnectionToDownload()
{
    Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Sin conexión a internet"),
                               QStringLiteral("Se necesita conexión para descargar el pedido."));
}

void AllOrdersManagementViewController::openLocalBrochureOrder(const SavedOrderRow &row)
{
    // Leaves before the session is touched when the row has no stored order.
    if (!row.brochureOrder)
        return;
    // Only now that an order opens: the brands the user created for the order in
    // progress go, except the ones this order uses.
    removeUserCreatedBrandsFromSession(brandsOf(row));
    BrochureIntermediateData::replaceSharedWithFresh()->loadOrder(*row.brochureOrder);
    AppSingleton::shared().actualSection = SectionIdentifier::Brochure(row.brochureOrder->menu.orderType);
    // Comes last, so that the section being presented finds its order loaded and the current
    // section already set.
    performSegue(editSegue, this);
}

void AllOrdersManagementViewController::downloadBrochureOrder(const SavedOrderRow &row)
{
    if (!row.brochureServerOrder)
        return;
    const qint64 identifier = row.brochureServerOrder->id;
    // Number and brands are taken out of the row now, because the reference may be gone by the
    // time the answer arrives.
    const QList<qint64> brands = brandsOf(row);
    setVeilHidden(false);
    QPointer<AllOrdersManagementViewController> self(this);
    NetworkManager::shared().fetchBrochureOrder(
        identifier,
        [self, identifier, brands](const RetrieveBrochureOrderListResponse &answer) {
            if (!self)
                return;
            self->setVeilHidden(true);
            // Waits for the answer: a failed download leaves the session's user-created brands
            // alone.
            removeUserCreatedBrandsFromSession(brands);
            const SaveBrochuresOrder order = makeEditableOrderFromServerOrder(answer, identifier);
            BrochureIntermediateData::shared()->loadOrder(order);
            // The section comes from the type in the server's answer, where a local order takes it
            // from its own menu.
            AppSingleton::shared().actualSection = SectionIdentifier::Brochure(answer.orderInformation.typeId);
            self->performSegue(editSegue, self);
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self)
                return;
            self->setVeilHidden(true);
            Alerts::showRequestErrorAlert(AlertPresenter::shared(), self, self->veloView,
                                          HomeShell::requestErrorInfo(error), messages, true, downloadFailedTitle);
        });
}

void AllOrdersManagementViewController::downloadTextileOrder(const SavedOrderRow &row)
{
    if (!row.textileServerOrder)
        return;
    setVeilHidden(false);
    QPointer<AllOrdersManagementViewController> self(this);
    NetworkManager::shared().fetchTextileOrder(
        row.textileServerOrder->id,
        [self](const RetrieveTextileOrderResponse &answer) {
            if (!self)
                return;
            self->setVeilHidden(true);
            // The answer is turned into the stored form, so a downloaded order and a local one
            // open through the same method.
            self->openTextileOrder(answer.asSaveTextileOrder());
        },
        [self, row](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self)
                return;
            self->setVeilHidden(true);
            // A synchronised order still opens from the device.
            if (row.syncState == OrderSyncState::synced && row.textileOrder)
                self->openTextileOrder(*row.textileOrder);
            // Shown whether or not the device's copy opened: in that case it tells the user that
            // the order on screen is not the one just requested from the server.
            Alerts::showRequestErrorAlert(AlertPresenter::shared(), self, self->veloView,
                                          HomeShell::requestErrorInfo(error), messages, true, downloadFailedTitle);
        });
}

void AllOrdersManagementViewController::openTextileOrder(const SaveTextileOrder &order)
{
    const TextileOrderLoader &loader = textileLoader();
    // Nothing in the session changes without a loader, and no segue starts.
    if (!loader)
        return;
    loader(order);
    // The textile screens filter the catalogue by the application type, and the order
    // takes its "application_type_id" from it: both follow the order.
    AppSingleton &session = AppSingleton::shared();
    session.actualApplicationType = order.orderInformation.applicationType;
    session.actualSection = SectionIdentifier::Textile(order.orderInformation.applicationType);
    performSegue(editTextileSegue, this);
}

// Tells whether an order seen earlier is still listed, and where. The sync state is not compared,
// so a draft that was synced in the meantime is still found; callers should therefore read the
// listed row again rather than trust their copy. The index holds only until the list changes.
std::optional<int> AllOrdersManagementViewController::indexOfRow(const SavedOrderRow &row) const
{
    for (int i = 0; i < draftsOrderList.size(); ++i) {
        const SavedOrderRow &listed = draftsOrderList.at(i);
        if (listed.sectionIdentifier.kind() != row.sectionIdentifier.kind())
            continue;
        // A row with a directory is known by its file: kind, directory and file name must all
        // agree, so equal names in two directories stay apart. A row without one is known by its
        // server number, and only among rows that have no directory either: cloud row 42 never
        // matches a synced file whose server number is 42.
        if (row.state) {
            if (listed.state == row.state && listed.filename == row.filename)
                return i;
        } else if (!listed.state && listed.serverNumber() == row.serverNumber()) {
            return i;
        }
    }
    return std::nullopt;
}

void AllOrdersManagementViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    ViewController::prepareForSegue(segue, sender);
    // Without a destination there is nothing to set up, and the lines below dereference it.
    if (!segue.destination)
        return;
    if (segue.identifier == QLatin1String("claimSegueIdentifier")
        || segue.identifier == QLatin1String("demandBrandQrSegueIdentifier")) {
        segue.destination->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        prepareAfterSalesSegue(segue);
        return;
    }
    if (segue.identifier == editSegue || segue.identifier == editTextileSegue) {
        // Covering the list, so that it appears again, and reloads, when the section closes.
        segue.destination->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        // The cast fails for the textile screen, which received its order from the loader before
        // the segue started.
        if (auto *menu = qobject_cast<BrochureMenuViewController *>(segue.destination))
            menu->actualOrder = orderToEdit;
    }
}

void AllOrdersManagementViewController::registerSegues()
{
    // The identifiers registered here must be the ones passed to performSegue and compared in
    // prepareForSegue; the shared constants keep the edit segues in step.
    registerSegue(editSegue, SegueKind::Present, BrochureScenes::storyboardName,
                  QStringLiteral("BrochureMenuViewController"));
    // Names the same storyboard and scene that textileSectionAvailable looks for, so that its
    // answer holds for this segue.
    registerSegue(editTextileSegue, SegueKind::Present, HomeShell::mainStoryboard, textileMenuScene);
    registerSegue(QStringLiteral("claimSegueIdentifier"), SegueKind::Present, HomeShell::mainStoryboard,
                  QStringLiteral("ClaimOrderViewController"));
    registerSegue(QStringLiteral("demandBrandQrSegueIdentifier"), SegueKind::Present, HomeShell::mainStoryboard,
                  QStringLiteral("DemandBrandQrController"));
    // The claim and QR demand screens come back here once the server has the request.
    registerUnwindAction(QStringLiteral("allOrdersSegueIdentifier"), [](const StoryboardSegue &) {});
    registerUnwindAction(QStringLiteral("allOrdersByDemandQrSegueIdentifier"), [](const StoryboardSegue &) {});
}
