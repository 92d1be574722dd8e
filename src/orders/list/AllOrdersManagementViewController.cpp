#include "orders/list/AllOrdersManagementViewController.h"

#include "app/home/HomeShell.h"
#include "app/launch/AppDelegate.h"
#include "app/shared/RoundedUITextField.h"
#include "app/shared/SharedStyle.h"
#include "app/shared/VeilView.h"
#include "core/AppNotifications.h"
#include "core/AppSingleton.h"
#include "core/NetworkManager.h"
#include "core/ServerReachability.h"
#include "orders/list/LocalOrderRows.h"
#include "orders/list/OrdersTableCells.h"
#include "orders/list/SyncHelpView.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ViewTags.h"
#include "storage/OrderDiskManager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {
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
    field->setMinimumHeight(36);
    ViewTags::setTag(field, tag);
    return field;
}
}

AllOrdersManagementViewController::AllOrdersManagementViewController(QWidget *parent)
    : ViewController(parent), dispatchGroup(std::make_shared<DispatchGroup>())
{
    setObjectName(storyboardIdentifier());
    SharedStyle::applyDarkScreen(this);
    buildView();
    registerSegues();
}

AllOrdersManagementViewController::~AllOrdersManagementViewController()
{
    NotificationCenter::shared().removeObservers(this);
}

void AllOrdersManagementViewController::buildView()
{
    auto *content = new QWidget(this);
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(24, 16, 24, 16);

    auto *top = new QHBoxLayout;
    auto *title = sectionTitle(QStringLiteral("Pedidos"), content);
    helpButton = new QPushButton(QStringLiteral("Ayuda"), content);
    helpButton->setObjectName(QStringLiteral("helpButton"));
    closeButton = new QPushButton(QStringLiteral("Cerrar"), content);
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
    // Each cell's buttons report to the screen; the tag says which row they belong to.
    savedOrdersTable->registerCell(SavedOrdersCell::reuseIdentifier(), [this] {
        auto *cell = new SavedOrdersCell;
        QPushButton *edit = cell->editButton;
        QPushButton *send = cell->sendButton;
        QPushButton *remove = cell->deleteButton;
        connect(edit, &QPushButton::clicked, this, [this, edit] { editAction(edit); });
        connect(send, &QPushButton::clicked, this, [this, send] { sendAction(send); });
        connect(remove, &QPushButton::clicked, this, [this, remove] { deleteOrder(remove); });
        return cell;
    });
    savedOrdersTable->registerCell<DraftEmptyCell>(DraftEmptyCell::reuseIdentifier());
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
    page->addLayout(sentHead);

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
    page->addLayout(quickFilters);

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
    searchBar->addWidget(stateSearchPickerView, 2);
    searchButton = new QPushButton(QStringLiteral("Buscar"), content);
    SharedStyle::primaryButton(searchButton);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    searchBar->addWidget(searchButton);
    page->addLayout(searchBar);

    sentOrdersTable = new TableView(content);
    sentOrdersTable->setObjectName(QStringLiteral("sentOrdersTable"));
    ViewTags::setTag(sentOrdersTable, sentTableTag);
    sentOrdersTable->registerCell(SentOrdersCell::reuseIdentifier(), [this] {
        auto *cell = new SentOrdersCell;
        connectSentCell(cell);
        return cell;
    });
    sentOrdersTable->registerCell<SentEmptyCell>(SentEmptyCell::reuseIdentifier());
    page->addWidget(sentOrdersTable, 1);

    veloView = VeilView::install(this, content);

    syncHelpView = new SyncHelpView(this);
    syncHelpView->hide();

    connect(closeButton, &QPushButton::clicked, this, [this] { closeSceneAction(); });
    connect(withoutConfirmButton, &QPushButton::clicked, this, [this] { withoutConfirmAction(); });
    connect(withoutCompleteButton, &QPushButton::clicked, this, [this] { withoutCompleteAction(); });
    connect(withoutFilterButton, &QPushButton::clicked, this, [this] { withoutFilterAction(); });
    connect(searchButton, &QPushButton::clicked, this, [this] { searchToFilterAction(); });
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

void AllOrdersManagementViewController::waitForWorker()
{
    LocalOrderRowsRead::worker().waitForDone();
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
    orderStates = session.applicationInformation ? session.applicationInformation->orderStates
                                                 : QList<ApplicationInformation::OrderState>();
    savedOrdersTable->dataSource = this;
    savedOrdersTable->delegate = this;
    sentOrdersTable->dataSource = this;
    sentOrdersTable->delegate = this;
    stateSearchPickerView->dataSource = this;
    stateSearchPickerView->delegate = this;
    stateSearchPickerView->reloadAllComponents();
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

void AllOrdersManagementViewController::reloadAllOrders()
{
    sentBrochureOrders = QList<OrderList::Order>();
    sentTextileOrders = QList<OrderList::OrderTextile>();
    loadLocalOrders();
    loadServerOrders();
    if (savedOrdersTable)
        savedOrdersTable->reloadData();
    // The sent list has just been emptied: its rows (and their buttons' row numbers)
    // must not outlive it while the answer is on its way, or for good offline.
    if (sentOrdersTable)
        sentOrdersTable->reloadData();
}

void AllOrdersManagementViewController::loadLocalOrders()
{
    // Read and decoded on the worker; the saved list shows them when they are read,
    // unless a later reading has started meanwhile.
    m_localRead = LocalOrderRowsRead::start(
        OrderDiskManager::shared(), this, [this](const LocalOrderRowsRead &read, const QList<SavedOrderRow> &rows) {
            if (&read != m_localRead.get())
                return;
            draftsOrderList = rows;
            if (savedOrdersTable)
                savedOrdersTable->reloadData();
        });
}

void AllOrdersManagementViewController::forgetLocalOrders()
{
    m_localRead.reset();
}

void AllOrdersManagementViewController::loadServerOrders()
{
    if (!HomeShell::isConnectedToNetwork()) {
        AlertPresenter::shared().showAlert(this, offlineTitle, offlineMessage, Alerts::acceptTitle);
    } else {
        setVeilHidden(false);
        QPointer<AllOrdersManagementViewController> self(this);
        NetworkManager::shared().fetchOrderList(
            orderIdToFilter, trosvikToFilter, localNameToFilter, orderStateToFilter, 0, 0, 0, true,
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
    BackgroundTaskScheduler::shared().cancel(AppDelegate::brochuresSyncTaskIdentifier);
    if (AppDelegate *delegate = AppDelegate::shared())
        delegate->scheduleBrochuresSync();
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
    sentBrochureOrders = merged.sentBrochureOrders;
    sentTextileOrders = merged.sentTextileOrders;
    const QString none = QStringLiteral("-");
    if (withoutConfirmNumberLabel)
        withoutConfirmNumberLabel->setText(summary.noConfirm.value_or(none));
    if (realizedNumberLabel)
        realizedNumberLabel->setText(summary.total.value_or(none));
    if (withoutTrosvikCodeLabel)
        withoutTrosvikCodeLabel->setText(summary.noComplete.value_or(none));
    if (sentOrdersTable)
        sentOrdersTable->reloadData();
    draftsOrderList = merged.savedRows;
    if (savedOrdersTable)
        savedOrdersTable->reloadData();
    setVeilHidden(true);
}

void AllOrdersManagementViewController::orderListFailed(const NetworkError &error,
                                                        const std::optional<QStringList> &messages)
{
    // A back office out of reach is being offline: the local orders are what there is.
    if (cannotReachServer(error)) {
        setVeilHidden(true);
        if (sentOrdersTable)
            sentOrdersTable->reloadData();
        AlertPresenter::shared().showAlert(this, offlineTitle, offlineMessage, Alerts::acceptTitle);
        return;
    }
    const RequestErrorInfo info = HomeShell::requestErrorInfo(error);
    if (Alerts::isServerResponseError(info)) {
        // Hidden first: "No" on the update alert must not leave the screen blocked.
        setVeilHidden(true);
        Alerts::showRequestErrorAlert(AlertPresenter::shared(), this, veloView, info, messages, false,
                                      QStringLiteral("Incidencia"));
        return;
    }
    showOrderListFailure(messages.value_or(QStringList()));
}

void AllOrdersManagementViewController::showOrderListFailure(const QStringList &messages)
{
    QPointer<AllOrdersManagementViewController> self(this);
    Alert alert;
    alert.title = QStringLiteral("Error");
    alert.message = messages.join(QLatin1Char('\n'));
    alert.actions.append(AlertAction{workLocallyTitle, AlertActionStyle::Default, [self](const AlertResponse &) {
                                         if (self)
                                             self->setVeilHidden(true);
                                     }});
    alert.actions.append(AlertAction{tryAgainTitle, AlertActionStyle::Default, [self](const AlertResponse &) {
                                         if (!self)
                                             return;
                                         // Hidden before the retry: offline, the retry shows
                                         // only its notice and must not leave the veil up.
                                         self->setVeilHidden(true);
                                         self->loadServerOrders();
                                     }});
    AlertPresenter::shared().present(this, alert);
}

void AllOrdersManagementViewController::setVeilHidden(bool hidden)
{
    if (!veloView)
        return;
    veloView->setHidden(hidden);
    if (!hidden)
        veloView->raise();
}

void AllOrdersManagementViewController::closeSceneAction()
{
    HomeShell::showScreen(this, HomeShell::mainStoryboard, HomeShell::mainNavigationIdentifier);
}
