#include "orders/list/AllOrdersManagementViewController.h"

#include "app/home/HomeShell.h"
#include "app/launch/AppDelegate.h"
#include "app/shared/RequestErrors.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/VeilView.h"
#include "core/base/AppNotifications.h"
#include "session/AppSingleton.h"
#include "session/NetworkManager.h"
#include "session/ServerReachability.h"
#include "orders/actions/BrochureOrderLink.h"
#include "orders/list/LocalOrderRows.h"
#include "orders/list/OrdersTableCells.h"
#include "orders/list/SyncHelpView.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewTags.h"
#include "storage/OrderDiskManager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// How long the first appearance waits for the files read since the screen was made.
constexpr std::chrono::milliseconds firstPaintWait{12};

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    SharedStyle::heading(label);
    return label;
}

QLabel *counterLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("-"), parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    OrdersLook::setTextColor(label, SharedStyle::highlightGreen());
    return label;
}

RoundedUITextField *searchField(const char *name, const QString &placeholder, int tag, QWidget *parent)
{
    auto *field = new RoundedUITextField(parent);
    field->setObjectName(QLatin1String(name));
    field->setPlaceholderText(placeholder);
    // The placeholder goes once the person types: a screen reader keeps the field's name.
    field->setAccessibleName(placeholder);
    field->setMinimumHeight(SharedStyle::fingerSize);
    ViewTags::setTag(field, tag);
    return field;
}
}

AllOrdersManagementViewController::AllOrdersManagementViewController(QWidget *parent)
    : ViewController(parent), m_screenViews{this, nullptr}, saved(new SavedOrdersList(this)),
      sent(new SentOrdersList(this)), editing(new SavedOrderEditing(m_screenViews, *saved, this)),
      sending(new SavedOrderSending(m_screenViews, *saved, this)),
      deletion(new SavedOrderDeletion(m_screenViews, *saved, this)),
      copying(new SentOrderCopy(m_screenViews, *sent, *saved, this))
{
    setObjectName(storyboardIdentifier());
    // The files are read from the moment the screen is made, while it builds and shows:
    // hundreds of them take about as long, unless they were read ahead while the screen
    // before sat there and have not changed since. Shown in this same turn of the event
    // loop, its first load lists this reading; otherwise a load reads them anew.
    m_localRead = LocalOrderRowsRead::start(OrderDiskManager::shared(), this, {}, LocalOrderRowsRead::ahead());
    m_madeReadUnclaimed = true;
    QTimer::singleShot(0, this, [this] { m_madeReadUnclaimed = false; });
    SharedStyle::applyDarkScreen(this);
    buildView();
    registerSegues();

    connect(saved, &SavedOrdersList::editTapped, editing, &SavedOrderEditing::editSavedOrder);
    connect(saved, &SavedOrdersList::sendTapped, sending, &SavedOrderSending::sendAction);
    connect(saved, &SavedOrdersList::deleteTapped, deletion, &SavedOrderDeletion::confirmDeleteOrder);
    connect(sent, &SentOrdersList::copyTapped, copying, &SentOrderCopy::copyOrder);
    connect(sent, &SentOrdersList::loadRequested, this, [this] { loadServerOrders(); });
    connect(sending, &SavedOrderSending::orderSent, this, [this] {
        loadLocalOrders();
        loadServerOrders();
    });
    connect(sending, &SavedOrderSending::editRequested, editing, &SavedOrderEditing::editSavedOrder);
    connect(deletion, &SavedOrderDeletion::filesChanged, this, [this] { forgetLocalOrders(); });
    connect(copying, &SentOrderCopy::filesChanged, this, [this] { forgetLocalOrders(); });
}

AllOrdersManagementViewController::~AllOrdersManagementViewController()
{
    NotificationCenter::shared().removeObservers(this);
}

void AllOrdersManagementViewController::buildView()
{
    auto *content = new QWidget(this);
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(SharedStyle::pageMargins);

    auto *top = new QHBoxLayout;
    auto *title = sectionTitle(QStringLiteral("Pedidos"), content);
    helpButton = new QPushButton(QStringLiteral("Ayuda"), content);
    helpButton->setObjectName(QStringLiteral("helpButton"));
    closeButton = new QPushButton(QStringLiteral("Cerrar"), content);
    SharedStyle::backButton(closeButton);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(helpButton);
    top->addWidget(closeButton);
    page->addLayout(top);

    page->addWidget(sectionTitle(QStringLiteral("Pedidos guardados"), content));
    savedOrdersTable = new TableView(content);
    savedOrdersTable->setObjectName(QStringLiteral("savedOrdersTable"));
    ViewTags::setTag(savedOrdersTable, savedTableTag);
    otherAccountsLabel = new QLabel(content);
    otherAccountsLabel->setObjectName(QStringLiteral("otherAccountsLabel"));
    otherAccountsLabel->setWordWrap(true);
    otherAccountsLabel->hide();
    page->addWidget(otherAccountsLabel);
    page->addWidget(savedOrdersTable, 1);

    auto *sentHead = new QHBoxLayout;
    sentHead->addWidget(sectionTitle(QStringLiteral("Pedidos enviados"), content));
    sentHead->addStretch(1);
    realizedNumberLabel = counterLabel("realizedNumberLabel", content);
    withoutConfirmNumberLabel = counterLabel("withoutConfirmNumberLabel", content);
    withoutTrosvikCodeLabel = counterLabel("withoutTrosvikCodeLabel", content);
    const auto addCounter = [&](const QString &caption, QLabel *value) {
        auto *box = new QVBoxLayout;
        box->setSpacing(0);
        auto *captionLabel = new QLabel(caption, content);
        box->addWidget(value, 0, Qt::AlignHCenter);
        box->addWidget(captionLabel, 0, Qt::AlignHCenter);
        sentHead->addLayout(box);
        sentHead->addSpacing(24);
    };
    addCounter(QStringLiteral("Realizados"), realizedNumberLabel);
    addCounter(QStringLiteral("Sin confirmar"), withoutConfirmNumberLabel);
    addCounter(QStringLiteral("Sin completar"), withoutTrosvikCodeLabel);
    // The sent list's heading, quick filters and search fields stand in one column beside
    // the state picker, whose five rows take their height rather than the list's.
    auto *filterColumn = new QVBoxLayout;
    filterColumn->addLayout(sentHead);

    auto *quickFilters = new QHBoxLayout;
    const auto filterButton = [content, quickFilters](const char *name, const QString &title) {
        auto *button = new QPushButton(title, content);
        button->setObjectName(QLatin1String(name));
        quickFilters->addWidget(button);
        return button;
    };
    withoutConfirmButton = filterButton("withoutConfirmButton", QStringLiteral("Sin confirmar"));
    withoutCompleteButton = filterButton("withoutCompleteButton", QStringLiteral("Sin completar"));
    withoutFilterButton = filterButton("withoutFilterButton", QStringLiteral("Año en curso"));
    quickFilters->addStretch(1);
    filterColumn->addLayout(quickFilters);

    auto *searchBar = new QHBoxLayout;
    orderIdSearchTextField = searchField("orderIdSearchTextField", QStringLiteral("Nº de pedido"), 1, content);
    trosvikSearchTextField = searchField("trosvikSearchTextField", QStringLiteral("Código de cliente"), 2, content);
    localNameSearchTextField = searchField("localNameSearchTextField", QStringLiteral("Establecimiento"), 3, content);
    stateSearchPickerView = new PickerView(content);
    stateSearchPickerView->setObjectName(QStringLiteral("stateSearchPickerView"));
    stateSearchPickerView->setFixedHeight(72);
    stateSearchPickerView->setMinimumWidth(180);
    searchBar->addWidget(orderIdSearchTextField, 2);
    searchBar->addWidget(trosvikSearchTextField, 2);
    searchBar->addWidget(localNameSearchTextField, 3);
    searchButton = new QPushButton(QStringLiteral("Buscar"), content);
    SharedStyle::primaryButton(searchButton);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    searchBar->addWidget(searchButton);
    filterColumn->addLayout(searchBar);
    auto *filters = new QHBoxLayout;
    filters->addLayout(filterColumn, 1);
    filters->addWidget(stateSearchPickerView, 0, Qt::AlignBottom);
    page->addLayout(filters);

    sentOrdersTable = new TableView(content);
    sentOrdersTable->setObjectName(QStringLiteral("sentOrdersTable"));
    ViewTags::setTag(sentOrdersTable, sentTableTag);
    page->addWidget(sentOrdersTable, 1);

    veloView = VeilView::install(this, content);
    m_screenViews.veloView = veloView;
    saved->attach(savedOrdersTable);
    sent->attach({m_screenViews, sentOrdersTable, withoutConfirmNumberLabel, realizedNumberLabel,
                  withoutTrosvikCodeLabel, trosvikSearchTextField, orderIdSearchTextField, localNameSearchTextField,
                  stateSearchPickerView, withoutConfirmButton, withoutCompleteButton, withoutFilterButton,
                  searchButton});

    syncHelpView = new SyncHelpView(this);
    syncHelpView->hide();

    connect(closeButton, &QPushButton::clicked, this, [this] { closeSceneAction(); });
    connect(helpButton, &QPushButton::clicked, this, [this] {
        if (syncHelpView)
            syncHelpView->openHelpModalButton();
    });
}

void AllOrdersManagementViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // The help rests just below the bottom edge, as tall as the screen.
    if (syncHelpView)
        syncHelpView->setRestingGeometry(QRect(0, height(), width(), height()));
}

void AllOrdersManagementViewController::prepareLook()
{
    // The first text measured in a size and weight of a font finds and loads that font
    // (the font configuration's matching, the file's tables): without this, a third of
    // the work of the tap that opens the screen. The widgets are the screen's own kinds,
    // styled as it styles them, in a screen that is never shown.
    QWidget scratch;
    SharedStyle::applyDarkScreen(&scratch);
    VeilView::install(&scratch, new QWidget(&scratch));
    sectionTitle(QStringLiteral("Pedidos"), &scratch);
    new QLabel(QStringLiteral("Realizados"), &scratch);
    counterLabel("preparedCounter", &scratch);
    new QPushButton(QStringLiteral("Ayuda"), &scratch);
    SharedStyle::primaryButton(new QPushButton(QStringLiteral("Buscar"), &scratch));
    searchField("preparedField", QStringLiteral("Nº de pedido"), 0, &scratch);
    QLabel *pickerRow = SharedStyle::pickerRowLabel();
    pickerRow->setParent(&scratch);
    pickerRow->setText(QStringLiteral("Todos"));
    new SavedOrdersCell(&scratch);
    new SentOrdersCell(&scratch);
    new DraftEmptyCell(&scratch);
    scratch.ensurePolished();
    for (QWidget *widget : scratch.findChildren<QWidget *>())
        widget->sizeHint();
}

void AllOrdersManagementViewController::waitForWorker()
{
    LocalOrderRowsRead::waitForThreads();
}

// --- life cycle --------------------------------------------------------------------

void AllOrdersManagementViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Observed until the first disappearance: every later appearance reloads anyway.
    m_reloadObserver = NotificationCenter::shared().addObserver(AppNotification::ReloadOrders, this,
                                                                [this](const Notification &) { reloadAllOrders(); });
    m_observingReload = true;
    const AppSingleton &session = AppSingleton::shared();
    sent->showOrderStates(session.applicationInformation ? session.applicationInformation->orderStates
                                                         : QList<ApplicationInformation::OrderState>());
}

void AllOrdersManagementViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    reloadAllOrders();
}

void AllOrdersManagementViewController::viewDidDisappear()
{
    ViewController::viewDidDisappear();
    if (m_observingReload) {
        NotificationCenter::shared().removeObserver(m_reloadObserver);
        m_observingReload = false;
    }
}

// --- loading -----------------------------------------------------------------------

QString AllOrdersManagementViewController::otherAccountsText(const QList<OrderAccounts::Waiting> &waiting)
{
    QStringList lines;
    for (const OrderAccounts::Waiting &account : waiting) {
        const QString text = account.orders == 1
                                 ? QStringLiteral("En este dispositivo hay 1 pedido de %2. Se guarda sin enviar hasta que "
                                                  "esa cuenta vuelva a iniciar sesión.")
                                 : QStringLiteral("En este dispositivo hay %1 pedidos de %2. Se guardan sin enviar hasta "
                                                  "que esa cuenta vuelva a iniciar sesión.");
        lines.append(account.orders == 1 ? text.arg(account.account) : text.arg(account.orders).arg(account.account));
    }
    return lines.join(QLatin1Char('\n'));
}

void AllOrdersManagementViewController::reloadAllOrders()
{
    // The orders of other accounts are not listed, and not lost: the rep is told they wait.
    // They are counted once for each change of hands, on a worker (thousands of files),
    // so an opening takes the count made then, at once.
    OrderAccounts::waitingAccounts(this, [this](const QList<OrderAccounts::Waiting> &accounts) {
        const QString waiting = otherAccountsText(accounts);
        otherAccountsLabel->setText(waiting);
        otherAccountsLabel->setVisible(!waiting.isEmpty());
    });
    sent->clear();
    const bool savedShown = loadLocalOrders();
    loadServerOrders();
    if (!savedShown)
        saved->reloadData();
    // The sent list has just been emptied: its rows (and their buttons' row numbers)
    // must not outlive it while the answer is on its way, or for good offline.
    sent->reloadData();
}

bool AllOrdersManagementViewController::loadLocalOrders()
{
    // Read and decoded on the worker; the saved list shows them when they are read,
    // unless a later reading has started meanwhile.
    const auto show = [this](const LocalOrderRowsRead &read, const QList<SavedOrderRow> &rows) {
        if (&read == m_localRead.get())
            saved->showRows(rows);
    };
    if (std::exchange(m_madeReadUnclaimed, false) && m_localRead) {
        // The reading started when the screen was made is usually over, or nearly, by
        // the time it first appears: its rows then go into the first paint, which spares
        // a second one. A reading that takes longer is not waited for.
        if (std::optional<QList<SavedOrderRow>> rows = m_localRead->rowsWithin(firstPaintWait)) {
            saved->showRows(*rows);
            return true;
        }
        m_localRead->whenRead(this, show);
    } else {
        // Files unchanged since the last reading are not read again.
        m_localRead = LocalOrderRowsRead::start(OrderDiskManager::shared(), this, show, m_localRead);
    }
    return false;
}

void AllOrdersManagementViewController::forgetLocalOrders()
{
    m_localRead.reset();
    m_madeReadUnclaimed = false;
}

void AllOrdersManagementViewController::loadServerOrders()
{
    if (!NetworkManager::isConnectedToNetwork()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, offlineTitle, offlineMessage);
    } else {
        showVeil(true);
        QPointer<AllOrdersManagementViewController> self(this);
        NetworkManager::shared().fetchOrderList(
            sent->orderIdToFilter, sent->trosvikToFilter, sent->localNameToFilter, sent->orderStateToFilter, 0, 0, 0,
            true,
            [self](const OrderList &answer) {
                if (self)
                    self->applyOrderList(answer);
            },
            [self](const NetworkError &error, const std::optional<QStringList> &messages) {
                if (self)
                    self->orderListFailed(error, messages);
            });
    }
    resubmitBrochuresSync();
}

void AllOrdersManagementViewController::resubmitBrochuresSync()
{
    // Cancelled and submitted anew without waiting for the disk at every opening.
    if (AppDelegate *delegate = AppDelegate::shared())
        delegate->resubmitBrochuresSync();
    else
        BackgroundTaskScheduler::shared().resubmitInBackground(AppDelegate::brochuresSyncTaskIdentifier, std::nullopt);
}

void AllOrdersManagementViewController::applyOrderList(const OrderList &answer)
{
    // Merged on the worker into the files as this screen last read them (once per
    // reload, and again once it has changed one itself), never into the rows of an
    // earlier answer, so that a retry or two overlapping loads list each cloud draft once.
    if (!m_localRead)
        m_localRead = LocalOrderRowsRead::start(OrderDiskManager::shared(), this);
    m_localRead->merge(answer, this, [this, summary = answer.summary](const MergedOrderLists &merged) {
        showMergedOrderLists(merged, summary);
    });
}

void AllOrdersManagementViewController::showMergedOrderLists(const MergedOrderLists &merged,
                                                             const OrderList::Summary &summary)
{
    sent->showAnswer(merged, summary);
    saved->showRows(merged.savedRows);
    showVeil(false);
}

void AllOrdersManagementViewController::orderListFailed(const NetworkError &error,
                                                        const std::optional<QStringList> &messages)
{
    // The answer of a list the rep has left (for the section an order opened in, or for
    // home) tells nothing: its alert would show over whatever is on screen now. The screen
    // loads again when it appears again.
    const bool seen = isAppeared();
    // A back office out of reach is being offline: the local orders are what there is.
    if (cannotReachServer(error)) {
        showVeil(false);
        sent->reloadData();
        if (seen)
            Alerts::showOneButtonAlert(AlertPresenter::shared(), this, offlineTitle, offlineMessage);
        return;
    }
    if (!seen) {
        showVeil(false);
        return;
    }
    const RequestErrorInfo info = requestErrorInfo(error);
    if (Alerts::isServerResponseError(info)) {
        // Hidden first: "No" on the update alert must not leave the screen blocked.
        showVeil(false);
        Alerts::showRequestErrorAlert(AlertPresenter::shared(), this, veloView, info, messages, false,
                                      QStringLiteral("Incidencia"));
        return;
    }
    sent->showOrderListFailure(messages.value_or(QStringList()));
}

void AllOrdersManagementViewController::showVeil(bool shown)
{
    m_screenViews.showVeil(shown);
}

void AllOrdersManagementViewController::closeSceneAction()
{
    HomeShell::showScreen(this, Storyboard::mainName(), HomeShell::mainNavigationIdentifier);
}

void AllOrdersManagementViewController::setTextileOrderLoader(TextileOrderLoader loader)
{
    SavedOrderEditing::setTextileOrderLoader(std::move(loader));
}

void AllOrdersManagementViewController::setBrochureOrderLink(BrochureOrderLink link)
{
    BrochureOrderLink::install(std::move(link));
}

void AllOrdersManagementViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    ViewController::prepareForSegue(segue, sender);
    if (!segue.destination)
        return;
    if (segue.identifier == SentOrdersList::claimSegue || segue.identifier == SentOrdersList::demandBrandQrSegue) {
        segue.destination->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        sent->prepareAfterSalesSegue(segue);
        return;
    }
    if (segue.identifier == SavedOrderEditing::editSegue || segue.identifier == SavedOrderEditing::editTextileSegue) {
        // Covering the list, so that it appears again, and reloads, when the section closes.
        segue.destination->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    }
}

void AllOrdersManagementViewController::registerSegues()
{
    // The brochure menu is where the brochure section says (without its link, brochure
    // rows do not open).
    const BrochureOrderLink &brochure = BrochureOrderLink::current();
    if (brochure.installed())
        registerSegue(SavedOrderEditing::editSegue, SegueKind::Present, brochure.menuStoryboard, brochure.menuScene);
    registerSegue(SavedOrderEditing::editTextileSegue, SegueKind::Present, Storyboard::mainName(),
                  SavedOrderEditing::textileMenuScene);
    registerSegue(SentOrdersList::claimSegue, SegueKind::Present, Storyboard::mainName(),
                  QStringLiteral("ClaimOrderViewController"));
    registerSegue(SentOrdersList::demandBrandQrSegue, SegueKind::Present, Storyboard::mainName(),
                  QStringLiteral("DemandBrandQrController"));
    // The claim and QR demand screens come back here once the server has the request.
    registerUnwindAction(QStringLiteral("allOrdersSegueIdentifier"), [](const StoryboardSegue &) {});
    registerUnwindAction(QStringLiteral("allOrdersByDemandQrSegueIdentifier"), [](const StoryboardSegue &) {});
}
