/*
 * Opens a saved order for editing once the person has agreed to lose the order in progress.
 * confirmEdit starts a fresh brochure order and follows the road SavedOrderRoads picks from the
 * row's state and the connection. Whichever road is taken, the order is loaded into its section
 * first, then the session's section is set, and the segue comes last. Orders read from the device
 * bring the key of their file, so that they are placed as the same order; textile orders
 * downloaded from the server are opened without one.
 */
#include "orders/actions/SavedOrderEditing.h"

#include "app/home/HomeShell.h"
#include "app/shared/RequestErrors.h"
#include "session/AppSingleton.h"
#include "session/NetworkManager.h"
#include "model/orders/RetrieveBrochureOrderListResponse.h"
#include "orders/actions/BrochureOrderLink.h"
#include "orders/actions/SavedOrderRoads.h"
#include "orders/handover/SavedOrderHandOver.h"
#include "orders/list/SavedOrdersList.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "storage/StoredOrderKey.h"

#include <QDebug>

namespace {
const QString downloadFailedTitle = QStringLiteral("El pedido no se puede cargar de servidor");

// Made on first use and shared by all instances, so a loader can be set before any
// SavedOrderEditing exists. It stays empty until then, which textileSectionAvailable and
// openTextileOrder both test.
SavedOrderEditing::TextileOrderLoader &textileLoader()
{
    static SavedOrderEditing::TextileOrderLoader loader;
    return loader;
}

// The key the order of `row`'s file is placed under once opened: the one its "Enviar"
// places it with. Nothing for a row without a file (a draft only in the cloud).
template <class Order>
std::optional<OpenedPlacing> placingOf(const Order &order, const SavedOrderRow &row)
{
    if (!row.state)
        return std::nullopt;
    return OpenedPlacing{SavedOrderHandOver::placingKey(order, *row.state, row.filename)};
}

// The brands of a stored brochure order, one per entry (0 for an entry without brand).
QList<qint64> brandsOf(const SavedOrderRow &row)
{
    // Entries are neither merged nor skipped: brands 7, none and 7 give 7, 0, 7. A row without a
    // stored brochure order gives an empty list, so none of the user's brands is named as one to
    // keep.
    QList<qint64> brands;
    if (row.brochureOrder) {
        for (const SaveBrochuresOrder::Menu::BeerBrand &entry : row.brochureOrder->menu.beerBrands)
            brands.append(entry.brand.value_or(0));
    }
    return brands;
}
}

SavedOrderEditing::SavedOrderEditing(const OrdersScreenViews &views, SavedOrdersList &saved, QObject *parent)
    : QObject(parent), m_views(views), m_saved(saved)
{
}

void SavedOrderEditing::setTextileOrderLoader(TextileOrderLoader loader)
{
    // Replaces the loader set before; an empty one closes the textile section to saved orders
    // again.
    textileLoader() = std::move(loader);
}

// Shows the file name up to its first dot: "Terraza.json" is asked about as "Terraza", and a name
// without a dot is shown whole.
QString SavedOrderEditing::editQuestion(const QString &filename)
{
    const qsizetype dot = filename.indexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? filename : filename.left(dot);
    return QStringLiteral("¿Deseas editar el pedido \"") + name
           + QStringLiteral("\"? (Si en estos momentos estás tramitado otro pedido es importante “Guardar” ya que sus "
                            "datos se perderían al editar éste.)");
}

bool SavedOrderEditing::textileSectionAvailable() const
{
    // Both are needed: the loader takes the order over and the scene shows it. Asked before the
    // question, so that nobody confirms an edit that cannot open.
    return Storyboard::hasScene(Storyboard::mainName(), textileMenuScene) && textileLoader();
}

void SavedOrderEditing::editSavedOrder(int rowIndex)
{
    if (rowIndex < 0 || rowIndex >= m_saved.draftsOrderList.size())
        return;
    // Copied, because the question is answered after this call has returned.
    const SavedOrderRow row = m_saved.draftsOrderList.at(rowIndex);
    if (!BrochureOrderLink::current().installed()) {
        // Every order opened here starts a fresh brochure order, which only the brochure
        // section can.
        qInfo().noquote() << "The brochure section cannot open orders yet:" << row.filename;
        return;
    }
    if (row.isTextile() && !textileSectionAvailable()) {
        // As the home screen does for sections not built yet.
        qInfo().noquote() << "The textile section cannot open orders yet:" << row.filename;
        return;
    }
    QPointer<SavedOrderEditing> self(this);
    AlertPresenter::shared().showAlert(m_views.screen, QStringLiteral("Atención"), editQuestion(row.filename),
                                       QStringLiteral("No"), QStringLiteral("Sí"), {},
                                       [self, row](const AlertTap &tap) {
                                           // "Sí" is the destructive button of this alert; with
                                           // another tap the order in progress is left alone.
                                           if (self && tap.buttonIndex == AlertPresenter::destructiveButtonIndex)
                                               self->confirmEdit(row);
                                       });
}

void SavedOrderEditing::confirmEdit(const SavedOrderRow &asked)
{
    // The list may have been rebuilt while the question was open: the same order is
    // looked for again, and nothing opens when it is no longer listed.
    const std::optional<int> index = m_saved.indexOfRow(asked);
    if (!index)
        return;
    const SavedOrderRow row = m_saved.draftsOrderList.at(*index);
    // Has to come before the roads: openServerOrder loads the downloaded copy into the order in
    // progress made here.
    BrochureOrderLink::current().startFreshOrder();

    using Road = SavedOrderRoads::EditRoad;
    // The connection is checked now, after the answer, as it may have changed while the question
    // was open.
    switch (SavedOrderRoads::editRoad(row, NetworkManager::isConnectedToNetwork())) {
    case Road::openLocalBrochure:
        openLocalBrochureOrder(row);
        break;
    case Road::downloadBrochure:
        downloadBrochureOrder(row);
        break;
    case Road::openLocalTextile:
        // The stored order can be dereferenced: editRoad gives this road only when the row has
        // one.
        openTextileOrder(*row.textileOrder, placingOf(*row.textileOrder, row));
        break;
    case Road::downloadTextile:
        downloadTextileOrder(row);
        break;
    case Road::needsConnection:
        showNoConnectionToDownload();
        break;
    // Nothing to open, for instance a file that could not be read; no alert is shown.
    case Road::none:
        break;
    }
}

void SavedOrderEditing::showNoConnectionToDownload()
{
    Alerts::showOneButtonAlert(AlertPresenter::shared(), m_views.screen, QStringLiteral("Sin conexión a internet"),
                               QStringLiteral("Se necesita conexión para descargar el pedido."));
}

void SavedOrderEditing::openLocalBrochureOrder(const SavedOrderRow &row)
{
    if (!row.brochureOrder || !m_views.screen)
        return;
    // Only now that an order opens: the brands the user created for the order in
    // progress go, except the ones this order uses.
    const std::optional<OpenedPlacing> placing = placingOf(*row.brochureOrder, row);
    // Without a folder there is no key to place the order under, so it does not open.
    if (!placing)
        return;
    // The order in progress and the section are set before the segue, since the scene it leads to
    // shows that order.
    BrochureOrderLink::current().openStoredOrder(*row.brochureOrder, brandsOf(row), *placing);
    AppSingleton::shared().actualSection = SectionIdentifier::Brochure(row.brochureOrder->menu.orderType);
    m_views.screen->performSegue(editSegue, m_views.screen);
}

void SavedOrderEditing::downloadBrochureOrder(const SavedOrderRow &row)
{
    if (!row.brochureServerOrder)
        return;
    // The id and the brands are taken out of the row now, as the reference may no longer hold when
    // the answer arrives.
    const qint64 identifier = row.brochureServerOrder->id;
    const QList<qint64> brands = brandsOf(row);
    m_views.showVeil(true);
    QPointer<SavedOrderEditing> self(this);
    NetworkManager::shared().fetchBrochureOrder(
        identifier,
        [self, identifier, brands](const RetrieveBrochureOrderListResponse &answer) {
            // Nothing is loaded when the screen went during the download.
            if (!self || !self->m_views.screen)
                return;
            self->m_views.showVeil(false);
            BrochureOrderLink::current().openServerOrder(answer, identifier, brands);
            // The type comes from the server's answer, not from the row that was tapped.
            AppSingleton::shared().actualSection = SectionIdentifier::Brochure(answer.orderInformation.typeId);
            self->m_views.screen->performSegue(editSegue, self->m_views.screen);
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self || !self->m_views.screen)
                return;
            self->m_views.showVeil(false);
            // No local copy is tried here, unlike with textile orders: editRoad sends only
            // brochures in the cloud state this way.
            Alerts::showRequestErrorAlert(AlertPresenter::shared(), self->m_views.screen, self->m_views.veloView,
                                          requestErrorInfo(error), messages, true, downloadFailedTitle);
        });
}

void SavedOrderEditing::downloadTextileOrder(const SavedOrderRow &row)
{
    if (!row.textileServerOrder)
        return;
    // The veil stays up until either callback lowers it.
    m_views.showVeil(true);
    QPointer<SavedOrderEditing> self(this);
    NetworkManager::shared().fetchTextileOrder(
        row.textileServerOrder->id,
        [self](const RetrieveTextileOrderResponse &answer) {
            if (!self || !self->m_views.screen)
                return;
            self->m_views.showVeil(false);
            // No key goes along, even when the row is synchronised and its file has one: the
            // server's copy is placed under a key of its own.
            self->openTextileOrder(answer.asSaveTextileOrder(), std::nullopt);
        },
        [self, row](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self || !self->m_views.screen)
                return;
            self->m_views.showVeil(false);
            // A synchronised order still opens from the device.
            if (row.syncState == OrderSyncState::synced && row.textileOrder)
                self->openTextileOrder(*row.textileOrder, placingOf(*row.textileOrder, row));
            // Also shown when the device's copy has just opened, so the person learns that the
            // server's could not be loaded.
            Alerts::showRequestErrorAlert(AlertPresenter::shared(), self->m_views.screen, self->m_views.veloView,
                                          requestErrorInfo(error), messages, true, downloadFailedTitle);
        });
}

// Shared end of the local and the downloaded textile roads. Without a loader or a screen it
// returns before the session is touched, so the section in use stays as it was.
void SavedOrderEditing::openTextileOrder(const SaveTextileOrder &order, const std::optional<OpenedPlacing> &placing)
{
    const TextileOrderLoader &loader = textileLoader();
    if (!loader || !m_views.screen)
        return;
    loader(order, placing);
    // The textile screens filter the catalogue by the application type, and the order
    // takes its "application_type_id" from it: both follow the order.
    AppSingleton &session = AppSingleton::shared();
    session.actualApplicationType = order.orderInformation.applicationType;
    session.actualSection = SectionIdentifier::Textile(order.orderInformation.applicationType);
    m_views.screen->performSegue(editTextileSegue, m_views.screen);
}
