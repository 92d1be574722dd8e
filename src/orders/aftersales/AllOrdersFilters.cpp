// The sent list's filters (the search and the three quick ones), a sent order's document
// link, and the hand-over of a sent order to the claim and QR re-print screens.
#include "orders/list/AllOrdersManagementViewController.h"

#include "app/home/HomeShell.h"
#include "core/NetworkManager.h"
#include "orders/aftersales/ClaimOrderViewController.h"
#include "orders/aftersales/DemandBrandQrController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/UrlOpener.h"
#include "platform/ui/ViewTags.h"

#include <QLineEdit>

namespace {
const QString claimSegue = QStringLiteral("claimSegueIdentifier");
const QString demandBrandQrSegue = QStringLiteral("demandBrandQrSegueIdentifier");
const QString supportMessage = QStringLiteral("Póngase en contacto con soporte.");
}

void AllOrdersManagementViewController::withoutConfirmAction()
{
    // The three numbers are flags of the request, in the order without confirmation, without
    // completion, current year; each quick filter sets exactly one of them to 1. The last argument
    // does not travel to the server: it only tells the failure handler which filter was running.
    runQuickFilter(1, 0, 0, QuickFilter::withoutConfirm);
}

void AllOrdersManagementViewController::withoutCompleteAction()
{
    runQuickFilter(0, 1, 0, QuickFilter::withoutComplete);
}

void AllOrdersManagementViewController::withoutFilterAction()
{
    runQuickFilter(0, 0, 1, QuickFilter::currentYear);
}

// Fetches the sent list with one flag set and swaps the table's rows for the answer. The search
// texts go out empty, so a quick filter does not combine with a search, and the stored search
// values are not changed by it.
void AllOrdersManagementViewController::runQuickFilter(qint64 withoutConfirmation, qint64 withoutCompletion,
                                                       qint64 currentYear, QuickFilter filter)
{
    // Checked before the veil is raised, so offline the present list stays visible and usable.
    if (!NetworkManager::isConnectedToNetwork()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"),
                                   NetworkMessages::noConnectionText);
        return;
    }
    setVeilHidden(false);
    QPointer<AllOrdersManagementViewController> self(this);
    NetworkManager::shared().fetchOrderList(
        QString(), QString(), QString(), std::nullopt, withoutConfirmation, withoutCompletion, currentYear, false,
        [self](const OrderList &answer) {
            if (!self)
                return;
            // Only the sent table changes; the counters and the textile orders keep
            // what the last normal load gave them.
            self->sentBrochureOrders = answer.orders;
            if (self->sentOrdersTable)
                self->sentOrdersTable->reloadData();
            // Comes after the reload, so the rows of the former filter are not uncovered first.
            self->setVeilHidden(true);
        },
        [self, filter](const NetworkError &error, const std::optional<QStringList> &messages) {
            // The veil is still up here; sentListFailed decides what becomes of it.
            if (self)
                self->sentListFailed(error, messages, filter);
        });
}

// Sorts a failure into three cases: an error the server itself answered with, a failure of the
// normal or the unconfirmed list, and a failure of the other two quick filters. The first is
// tested before the filter is looked at, so it is shown alike for every filter.
void AllOrdersManagementViewController::sentListFailed(const NetworkError &error,
                                                       const std::optional<QStringList> &messages, QuickFilter filter)
{
    const RequestErrorInfo info = HomeShell::requestErrorInfo(error);
    if (Alerts::isServerResponseError(info)) {
        setVeilHidden(true);
        Alerts::showRequestErrorAlert(AlertPresenter::shared(), this, veloView, info, messages, false,
                                      QStringLiteral("Incidencia"));
        return;
    }
    // This branch does not touch the veil itself. Missing messages become an empty list, so
    // showOrderListFailure gets a list in every case.
    if (filter == QuickFilter::normal || filter == QuickFilter::withoutConfirm) {
        showOrderListFailure(messages.value_or(QStringList()));
        return;
    }
    // Both retry with the normal load; the first button only hides the veil (its
    // "Borrar" title deletes nothing).
    QPointer<AllOrdersManagementViewController> self(this);
    // Only the title depends on the filter; the callbacks below are the same for both.
    const QString localTitle =
        filter == QuickFilter::withoutComplete ? QStringLiteral("Borrar sólo en local") : workLocallyTitle;
    Alerts::showConfirmationAlert(
        AlertPresenter::shared(), this, QStringLiteral("Error"), messages.value_or(QStringList()).join(QLatin1Char('\n')),
        tryAgainTitle, localTitle,
        [self](const AlertResponse &) {
            if (!self)
                return;
            // Lowered before the new load, which loads the list by the stored search values and
            // not by the quick filter that failed.
            self->setVeilHidden(true);
            self->loadServerOrders();
        },
        [self](const AlertResponse &) {
            if (self)
                self->setVeilHidden(true);
        });
}

// Copies the search fields into the filter members and then loads the list. The members have to be
// set first, because loadServerOrders is given no arguments. A field that does not exist counts as
// empty.
void AllOrdersManagementViewController::searchToFilterAction()
{
    // Cleared first, so that a choice from an earlier search does not survive when no state is
    // chosen now.
    orderStateToFilter.clear();
    const int row = stateSearchPickerView ? stateSearchPickerView->selectedRowInComponent(0) : -1;
    // Row 0 stands for no state, so the states are shifted by one: row 3 is orderStates.at(2). A
    // missing picker gives -1 and, like row 0, leaves the filter empty.
    if (row >= 1 && row - 1 < orderStates.size())
        orderStateToFilter = QString::number(orderStates.at(row - 1).id);
    orderIdToFilter = orderIdSearchTextField ? orderIdSearchTextField->text() : QString();
    trosvikToFilter = trosvikSearchTextField ? trosvikSearchTextField->text() : QString();
    localNameToFilter = localNameSearchTextField ? localNameSearchTextField->text() : QString();
    loadServerOrders();
}

void AllOrdersManagementViewController::previewURLAction(QObject *sender)
{
    auto *button = qobject_cast<QWidget *>(sender);
    // The button's tag is the index of its row in sentBrochureOrders. A sender that is not a
    // widget gives -1, which the range check below turns away.
    const int index = button ? ViewTags::tag(button) : -1;
    if (!sentBrochureOrders || index < 0 || index >= sentBrochureOrders->size())
        return;
    // Copied, so the link no longer depends on the list, which a later answer may replace.
    const std::optional<QUrl> url = sentBrochureOrders->at(index).url;
    if (!url) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("No existe enlace para este pedido."),
                                   supportMessage);
        return;
    }
    QPointer<AllOrdersManagementViewController> self(this);
    // Only web links leave the app: the server's text must not start another program.
    openWebLink(UrlOpener::shared(), *url, [self](bool opened) {
        if (self && !opened)
            Alerts::showOneButtonAlert(AlertPresenter::shared(), self, QStringLiteral("No se puede abrir el enlace."),
                                       supportMessage);
    });
}

// Remembers the row before the segue starts: prepareAfterSalesSegue finds the order through this
// tag, so setting it afterwards would be too late.
void AllOrdersManagementViewController::claimOrder(QObject *sender)
{
    if (auto *button = qobject_cast<QWidget *>(sender))
        clainRowTag = ViewTags::tag(button);
    performSegue(claimSegue, sender);
}

void AllOrdersManagementViewController::demandQrOrder(QObject *sender)
{
    // Kept apart from the claim's tag, so that each destination looks up the row of its own
    // button.
    if (auto *button = qobject_cast<QWidget *>(sender))
        demandBrandQrWowTag = ViewTags::tag(button);
    performSegue(demandBrandQrSegue, sender);
}

// Fills the destination from the row remembered at the tap. Where the list is missing, the
// identifier does not fit or the tag is out of range, it returns without setting anything and the
// screen keeps its default values.
void AllOrdersManagementViewController::prepareAfterSalesSegue(const StoryboardSegue &segue)
{
    if (!sentBrochureOrders)
        return;
    if (auto *claim = qobject_cast<ClaimOrderViewController *>(segue.destination)) {
        // The tag is checked again here because the table's rows are replaced by each quick filter
        // answer: tag 7 is valid in a list of ten orders and not in one of five.
        if (segue.identifier != claimSegue || clainRowTag < 0 || clainRowTag >= sentBrochureOrders->size())
            return;
        const OrderList::Order &order = sentBrochureOrders->at(clainRowTag);
        claim->orderId = order.id;
        claim->customerName = order.pdv.value_or(QString());
        return;
    }
    if (auto *demand = qobject_cast<DemandBrandQrController *>(segue.destination)) {
        if (segue.identifier != demandBrandQrSegue || demandBrandQrWowTag < 0
            || demandBrandQrWowTag >= sentBrochureOrders->size())
            return;
        const OrderList::Order &order = sentBrochureOrders->at(demandBrandQrWowTag);
        demand->demandBrandQrWowTag = demandBrandQrWowTag;
        demand->orderId = order.id;
        // Always a value for the screen, 0 standing for none.
        demand->brandQrTypeId = order.brandQrTypeId.value_or(0);
        // Handed on as an optional, unlike the type above: the screen tells "no QR known" from a
        // QR and then starts at the first picture.
        demand->brandQrId = order.brandQrId;
        demand->customerName = order.pdv.value_or(QString());
        // The screen reads this while it loads, to find the order's brochure type in the
        // catalogue, so it has to be set before that.
        demand->brochureType = order.typeId;
    }
}
