/*
 * Shows the sent brochure orders in a table and runs the filters and row actions around it. A
 * search or a retry only emits loadRequested, and the result comes back through showAnswer; the
 * quick filters fetch for themselves and replace the brochure orders directly. Row buttons carry
 * an index into sentBrochureOrders. A claim or QR tap stores that index and starts a segue, and
 * prepareAfterSalesSegue later uses it to fill the destination screen. attach must come first,
 * since the other methods work on the views it stores.
 */
#include "orders/list/SentOrdersList.h"

#include "app/home/HomeShell.h"
#include "app/shared/RequestErrors.h"
#include "app/kit/SharedStyle.h"
#include "session/NetworkManager.h"
#include "orders/aftersales/ClaimOrderViewController.h"
#include "orders/aftersales/DemandBrandQrController.h"
#include "orders/list/OrdersTableCells.h"
#include "orders/list/SavedOrderRow.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/UrlOpener.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewTags.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString supportMessage = QStringLiteral("Póngase en contacto con soporte.");
}

SentOrdersList::SentOrdersList(QObject *parent) : QObject(parent) {}

// The table and the state picker must not be null, as they are used here unchecked; the labels and
// search fields may be, and are checked where they are used. Call it once per set of views: a
// second call would connect the filter buttons again and run each action twice per click.
void SentOrdersList::attach(const Views &views)
{
    // Copies plain pointers, which do not clear themselves when a view is destroyed, so the views
    // must last as long as this object uses them.
    m_views = views;
    views.sentOrdersTable->registerCell(SentOrdersCell::reuseIdentifier(), [this] {
        auto *cell = new SentOrdersCell;
        QPushButton *copy = cell->copyOrderButton;
        QPushButton *number = cell->orderNumber;
        QPushButton *claim = cell->claimOrderButton;
        QPushButton *demandQr = cell->demandQrOrderButton;
        // Copying is left to whoever listens to the signal, while the other three buttons are
        // handled here, with the button passed on as sender. In each case the tag is read at the
        // click, since a reused cell changes its row.
        connect(copy, &QPushButton::clicked, this, [this, copy] { emit copyTapped(ViewTags::tag(copy)); });
        connect(number, &QPushButton::clicked, this, [this, number] { previewURLAction(number); });
        connect(claim, &QPushButton::clicked, this, [this, claim] { claimOrder(claim); });
        connect(demandQr, &QPushButton::clicked, this, [this, demandQr] { demandQrOrder(demandQr); });
        return cell;
    });
    views.sentOrdersTable->registerCell<SentEmptyCell>(SentEmptyCell::reuseIdentifier());
    views.sentOrdersTable->dataSource = this;
    views.stateSearchPickerView->dataSource = this;
    views.stateSearchPickerView->delegate = this;
    connect(views.withoutConfirmButton, &QPushButton::clicked, this, [this] { withoutConfirmAction(); });
    connect(views.withoutCompleteButton, &QPushButton::clicked, this, [this] { withoutCompleteAction(); });
    connect(views.withoutFilterButton, &QPushButton::clicked, this, [this] { withoutFilterAction(); });
    connect(views.searchButton, &QPushButton::clicked, this, [this] { searchToFilterAction(); });
}

void SentOrdersList::showOrderStates(const QList<ApplicationInformation::OrderState> &states)
{
    orderStates = states;
    // The picker asks for its rows again, so the states must already be stored. It is not checked
    // for null: attach has to have run.
    m_views.stateSearchPickerView->reloadAllComponents();
}

// Leaves both lists present but empty rather than unset; the table treats the two alike. It does
// not reload, so the rows on screen stay until reloadData or showAnswer.
void SentOrdersList::clear()
{
    sentBrochureOrders = QList<OrderList::Order>();
    sentTextileOrders = QList<OrderList::OrderTextile>();
}

void SentOrdersList::showAnswer(const MergedOrderLists &merged, const OrderList::Summary &summary)
{
    // Both lists are replaced before the reload at the end, during which the table reads the
    // brochure orders. The textile orders are only stored: no row of this table is made from them.
    sentBrochureOrders = merged.sentBrochureOrders;
    sentTextileOrders = merged.sentTextileOrders;
    const QString none = QStringLiteral("-");
    // Each counter label is optional, and a figure the summary lacks shows as "-" instead of
    // keeping the previous answer's value.
    if (m_views.withoutConfirmNumberLabel)
        m_views.withoutConfirmNumberLabel->setText(summary.noConfirm.value_or(none));
    if (m_views.realizedNumberLabel)
        m_views.realizedNumberLabel->setText(summary.total.value_or(none));
    if (m_views.withoutTrosvikCodeLabel)
        m_views.withoutTrosvikCodeLabel->setText(summary.noComplete.value_or(none));
    reloadData();
}

void SentOrdersList::reloadData()
{
    if (m_views.sentOrdersTable)
        m_views.sentOrdersTable->reloadData();
}

// --- table -----------------------------------------------------------------------------

QColor SentOrdersList::sentStateColor(OrderState state)
{
    // Only these two states stand out; any other state gets the done colour.
    if (state == OrderState::withoutConfirm)
        return OrdersLook::waitingColor();
    if (state == OrderState::canceled)
        return OrdersLook::alertColor();
    return OrdersLook::doneColor();
}

int SentOrdersList::numberOfRowsInSection(TableView *, int)
{
    // Offline only one row: the empty one, or the first order still listed.
    if (!NetworkManager::isConnectedToNetwork())
        return 1;
    // An unset list and an empty one both give one row, for the empty-state cell; three orders
    // give three rows.
    return !sentBrochureOrders || sentBrochureOrders->isEmpty() ? 1 : int(sentBrochureOrders->size());
}

TableViewCell *SentOrdersList::cellForRowAt(TableView *table, const IndexPath &indexPath)
{
    // Tests for an unset list first, since the size and the order can only be read from one that
    // is set. A row past the end gets the empty-state cell.
    if (!sentBrochureOrders || sentBrochureOrders->isEmpty() || indexPath.row >= sentBrochureOrders->size())
        return table->dequeueReusableCell(SentEmptyCell::reuseIdentifier(), indexPath);
    TableViewCell *dequeued = table->dequeueReusableCell(SentOrdersCell::reuseIdentifier(), indexPath);
    if (auto *cell = qobject_cast<SentOrdersCell *>(dequeued))
        configureSentRow(cell, sentBrochureOrders->at(indexPath.row), indexPath.row);
    return dequeued;
}

void SentOrdersList::configureSentRow(SentOrdersCell *cell, const OrderList::Order &order, int index)
{
    // Plain digits, whatever the size of the number.
    cell->orderNumber->setText(QString::number(order.id));
    // An order that does not say whether it is pending counts as not pending.
    cell->imageIncidence->setVisible(order.pending.value_or(false));
    cell->orderDateLabel->setText(OrdersLook::dayText(order.date));
    cell->orderTypeLabel->setText(order.type);
    cell->orderPVDLabel->setText(OrdersLook::trimmedJoin(order.clientCode, order.pdv));
    cell->orderStatusLabel->setText(order.state);
    OrdersLook::setTextColor(cell->orderStatusLabel, sentStateColor(order.stateId));
    // All four buttons get the index the order was read from, because the click handlers find the
    // order again by it in sentBrochureOrders.
    ViewTags::setTag(cell->orderNumber, index);
    ViewTags::setTag(cell->copyOrderButton, index);
    ViewTags::setTag(cell->claimOrderButton, index);
    ViewTags::setTag(cell->demandQrOrderButton, index);
    // Set for every order, shown or hidden, so that a reused cell does not keep the previous
    // order's choice.
    cell->demandQrOrderButton->setVisible(order.canDemandQr);
}

// --- state picker ----------------------------------------------------------------------

int SentOrdersList::numberOfComponents(PickerView *)
{
    return 1;
}

int SentOrdersList::numberOfRowsInComponent(PickerView *picker, int)
{
    if (!picker || picker != m_views.stateSearchPickerView)
        return 0;
    return int(orderStates.size()) + 1;
}

QString SentOrdersList::titleForRow(PickerView *picker, int row, int)
{
    if (!picker || picker != m_views.stateSearchPickerView)
        return QStringLiteral("Nothing to show");
    if (row == 0)
        return QStringLiteral("Todos");
    // Row 0 is taken, so picker row 3 names orderStates.at(2). searchToFilterAction undoes the
    // same shift, and the two must change together.
    return row - 1 < orderStates.size() ? orderStates.at(row - 1).name : QString();
}

QWidget *SentOrdersList::viewForRow(PickerView *picker, int row, int component, QWidget *reusing)
{
    // The cast gives null when there is no view to reuse or it is not a label, and a new label is
    // made then.
    auto *label = qobject_cast<QLabel *>(reusing);
    if (!label)
        label = SharedStyle::pickerRowLabel();
    label->setText(titleForRow(picker, row, component));
    return label;
}

// --- filters ---------------------------------------------------------------------------

void SentOrdersList::withoutConfirmAction()
{
    // The three numbers are flags for without confirmation, without completion and current year,
    // in that order; each quick filter raises just one. The enum value is not sent with the
    // request: it only decides which alert a failure shows.
    runQuickFilter(1, 0, 0, QuickFilter::withoutConfirm);
}

void SentOrdersList::withoutCompleteAction()
{
    runQuickFilter(0, 1, 0, QuickFilter::withoutComplete);
}

void SentOrdersList::withoutFilterAction()
{
    runQuickFilter(0, 0, 1, QuickFilter::currentYear);
}

void SentOrdersList::runQuickFilter(qint64 withoutConfirmation, qint64 withoutCompletion, qint64 currentYear,
                                    QuickFilter filter)
{
    // Checked before the veil goes up, so offline the user gets the notice and the table keeps its
    // rows.
    if (!NetworkManager::isConnectedToNetwork()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), m_views.screen.screen, QStringLiteral("Error"),
                                   NetworkMessages::noConnectionText);
        return;
    }
    // From here every outcome has to lower the veil again: the answer does it itself, a failure
    // does it in sentListFailed or in the buttons of the alert shown there.
    m_views.screen.showVeil(true);
    // The answer may arrive after this object is gone; the QPointer is then null and the callbacks
    // do nothing.
    QPointer<SentOrdersList> self(this);
    // The search filters stored by searchToFilterAction are not passed, so a quick filter does not
    // combine with an earlier search.
    NetworkManager::shared().fetchOrderList(
        QString(), QString(), QString(), std::nullopt, withoutConfirmation, withoutCompletion, currentYear, false,
        [self](const OrderList &answer) {
            if (!self)
                return;
            // Only the sent table changes; the counters and the textile orders keep
            // what the last normal load gave them.
            self->sentBrochureOrders = answer.orders;
            self->reloadData();
            self->m_views.screen.showVeil(false);
        },
        [self, filter](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (self)
                self->sentListFailed(error, messages, filter);
        });
}

// Sorts a failed quick filter into three alerts. A server response error gets an "Incidencia"
// alert without a retry from here; the without-confirmation filter gets the alert of
// showOrderListFailure; the other two get a confirmation alert. In the last two cases the veil
// stays up until a button is chosen.
void SentOrdersList::sentListFailed(const NetworkError &error, const std::optional<QStringList> &messages,
                                    QuickFilter filter)
{
    const RequestErrorInfo info = requestErrorInfo(error);
    if (Alerts::isServerResponseError(info)) {
        m_views.screen.showVeil(false);
        Alerts::showRequestErrorAlert(AlertPresenter::shared(), m_views.screen.screen, m_views.screen.veloView, info,
                                      messages, false, QStringLiteral("Incidencia"));
        return;
    }
    if (filter == QuickFilter::normal || filter == QuickFilter::withoutConfirm) {
        showOrderListFailure(messages.value_or(QStringList()));
        return;
    }
    // Both retry with the normal load; the first button only hides the veil (its
    // "Borrar" title deletes nothing).
    QPointer<SentOrdersList> self(this);
    // Only the title differs between the two filters; the callbacks below are the same for both.
    const QString localTitle =
        filter == QuickFilter::withoutComplete ? QStringLiteral("Borrar sólo en local") : OrdersScreenViews::workLocallyTitle;
    // Several server messages appear one per line, and absent ones leave the text empty. A retry
    // emits loadRequested and does not repeat the quick filter, so the list that comes back is the
    // normal one.
    Alerts::showConfirmationAlert(
        AlertPresenter::shared(), m_views.screen.screen, QStringLiteral("Error"),
        messages.value_or(QStringList()).join(QLatin1Char('\n')), OrdersScreenViews::tryAgainTitle, localTitle,
        [self](const AlertResponse &) {
            if (!self)
                return;
            self->m_views.screen.showVeil(false);
            emit self->loadRequested();
        },
        [self](const AlertResponse &) {
            if (self)
                self->m_views.screen.showVeil(false);
        });
}

// Does not touch the veil when the alert opens; both buttons lower it, so it may be called with
// the veil still up. An empty message list gives an alert with only its title and buttons.
void SentOrdersList::showOrderListFailure(const QStringList &messages)
{
    QPointer<SentOrdersList> self(this);
    Alert alert;
    alert.title = QStringLiteral("Error");
    alert.message = messages.join(QLatin1Char('\n'));
    alert.actions.append(AlertAction{OrdersScreenViews::workLocallyTitle, AlertActionStyle::Default, [self](const AlertResponse &) {
                                         if (self)
                                             self->m_views.screen.showVeil(false);
                                     }});
    alert.actions.append(AlertAction{OrdersScreenViews::tryAgainTitle, AlertActionStyle::Default, [self](const AlertResponse &) {
                                         if (!self)
                                             return;
                                         // Hidden before the retry: offline, the retry shows
                                         // only its notice and must not leave the veil up.
                                         self->m_views.screen.showVeil(false);
                                         emit self->loadRequested();
                                     }});
    AlertPresenter::shared().present(m_views.screen.screen, alert);
}

// Copies the search controls into the filter members and only then emits loadRequested, so that a
// listener reading them finds the new values. A later retry, which emits the same signal, finds
// them unchanged.
void SentOrdersList::searchToFilterAction()
{
    orderStateToFilter.clear();
    PickerView *picker = m_views.stateSearchPickerView;
    const int row = picker ? picker->selectedRowInComponent(0) : -1;
    if (row >= 1 && row - 1 < orderStates.size())
        orderStateToFilter = QString::number(orderStates.at(row - 1).id);
    // A missing field counts as an empty one, and the text is taken exactly as typed.
    orderIdToFilter = m_views.orderIdSearchTextField ? m_views.orderIdSearchTextField->text() : QString();
    trosvikToFilter = m_views.trosvikSearchTextField ? m_views.trosvikSearchTextField->text() : QString();
    localNameToFilter = m_views.localNameSearchTextField ? m_views.localNameSearchTextField->text() : QString();
    emit loadRequested();
}

// --- a sent order's link, claim and QR re-print ------------------------------------------

void SentOrdersList::previewURLAction(QObject *sender)
{
    auto *button = qobject_cast<QWidget *>(sender);
    // A sender that is not a widget gives -1, which the range check below turns away. That check
    // also covers a list that has become shorter since the row was tagged.
    const int index = button ? ViewTags::tag(button) : -1;
    if (!sentBrochureOrders || index < 0 || index >= sentBrochureOrders->size())
        return;
    const std::optional<QUrl> url = sentBrochureOrders->at(index).url;
    if (!url) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), m_views.screen.screen,
                                   QStringLiteral("No existe enlace para este pedido."), supportMessage);
        return;
    }
    QPointer<SentOrdersList> self(this);
    // Only web links leave the app: the server's text must not start another program.
    openWebLink(UrlOpener::shared(), *url, [self](bool opened) {
        if (self && !opened)
            Alerts::showOneButtonAlert(AlertPresenter::shared(), self->m_views.screen.screen,
                                       QStringLiteral("No se puede abrir el enlace."), supportMessage);
    });
}

// Stores the row before starting the segue, because prepareAfterSalesSegue reads it from
// clainRowTag and not from the sender. A sender that is not a widget leaves the earlier row in
// place, and the segue still starts.
void SentOrdersList::claimOrder(QObject *sender)
{
    if (auto *button = qobject_cast<QWidget *>(sender))
        clainRowTag = ViewTags::tag(button);
    if (m_views.screen.screen)
        m_views.screen.screen->performSegue(claimSegue, sender);
}

// Works like claimOrder but keeps its row in a separate member, so a claim and a QR request do not
// overwrite each other's choice.
void SentOrdersList::demandQrOrder(QObject *sender)
{
    if (auto *button = qobject_cast<QWidget *>(sender))
        demandBrandQrWowTag = ViewTags::tag(button);
    if (m_views.screen.screen)
        m_views.screen.screen->performSegue(demandBrandQrSegue, sender);
}

// Needs the row stored by claimOrder or demandQrOrder. The destination's class picks the branch,
// and the segue's identifier and the row's range must then agree with it; if not, or if no list is
// set, the destination is left untouched.
void SentOrdersList::prepareAfterSalesSegue(const StoryboardSegue &segue)
{
    if (!sentBrochureOrders)
        return;
    if (auto *claim = qobject_cast<ClaimOrderViewController *>(segue.destination)) {
        // The range is checked against the list as it is now, since an answer may have replaced it
        // after the tap.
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
        // The row goes along with the order's own data, so the destination also knows which row it
        // was opened for.
        demand->demandBrandQrWowTag = demandBrandQrWowTag;
        demand->orderId = order.id;
        // Always a value for the screen, 0 standing for none.
        demand->brandQrTypeId = order.brandQrTypeId.value_or(0);
        demand->brandQrId = order.brandQrId;
        demand->customerName = order.pdv.value_or(QString());
        demand->brochureType = order.typeId;
    }
}
