// The orders screen loads its lists from real order files and the back-office peer:
// what it lists, what it asks, and what it does offline and when the server fails.
#include "orders/support/OrdersTestFixture.h"

#include "app/launch/AppDelegate.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/list/LocalOrderRows.h"
#include "orders/list/OrdersTableCells.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "storage/OrderAccounts.h"
#include "storage/StoredOrderTypes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using Dir = OrderDiskManager::DirectoryName;

namespace {

// Sees every event of one type the application delivers while it lives.
class EventWatch : public QObject {
public:
    // The members are set before the body installs the filter, since the callback may be needed as
    // soon as the filter is in place. A filter on the application object sees the events of all
    // objects in its thread, not just those of one widget.
    EventWatch(QEvent::Type type, std::function<void(QObject *)> seen) : m_type(type), m_seen(std::move(seen))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    // The filter is taken off while the object is still whole, before its callback member is
    // destroyed.
    ~EventWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    // Runs before the receiver gets the event. A callback for paint events therefore sees the
    // state that is about to be painted.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type)
            m_seen(watched);
        // False lets the event go on to its receiver; true would swallow it, and the watched
        // widgets would never paint.
        return false;
    }

private:
    QEvent::Type m_type;
    // The callback may hold references to locals of a test. Those have to be declared before the
    // watch, so that they outlive it.
    std::function<void(QObject *)> m_seen;
};

// The orders screen made as the app makes it, once the reading it starts then is over.
AllOrdersManagementViewController *madeWithItsFilesRead()
{
    // The cast gives null if the storyboard makes something else under this identifier, which the
    // callers check. The screen comes back without a window; they hand it to showInWindow().
    auto *screen = qobject_cast<AllOrdersManagementViewController *>(
        Storyboard(Storyboard::mainName())
            .instantiateViewController(AllOrdersManagementViewController::storyboardIdentifier()));
    // Waits for the background reading alone. A test that also needs the event loop to have turned
    // has to see to that itself.
    AllOrdersManagementViewController::waitForWorker();
    return screen;
}

// Turns the form into a hash, so the order of the fields does not matter and a whole request can
// be compared at once. A name sent twice would keep only its last value.
QHash<QString, QString> form(const RecordedRequest &request)
{
    QHash<QString, QString> items;
    for (const auto &[name, value] : request.formItems())
        items.insert(name, value);
    return items;
}
}

// Most tests follow one path: save real files, script what the peer answers, show the screen, wait
// until its veil is hidden, then compare the tables as text. A saved row reads
// "state|name|number", and a part without a value is empty. The later tests go below the screen,
// to the functions that list the files and to the background reading, and compare what is reused
// with a fresh listing.
class TestOrdersLoading : public QObject {
    Q_OBJECT
private slots:
    // Every test and every data row has its own fixture. The windows are locals of the tests, so
    // they are gone before cleanup() tears the fixture down.
    void init() { QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.failure)); }
    void cleanup() { m_fixture.tearDown(); }

    void listsTheFilesNewestFirstAndWhatDoesNotDecodeAsSuch();
    void saysWhoseOrdersWaitForAnotherAccount_data();
    void saysWhoseOrdersWaitForAnotherAccount();
    void asksForTheListWithTheFiltersAndTheCloudFlag();
    void theSampleAnswerFillsCountersSentOrdersAndCloudDrafts();
    void offlineListsOnlyTheFilesAndResubmitsTheSync();
    void aStoppedBackOfficeListsTheLocalOrders();
    void aRefusalOffersToWorkLocallyOrTryAgain();
    void tryingAgainHidesTheVeilAndAsksAgain();
    void anUpdateNeededAnswerHidesTheVeilBeforeItsAlert();
    void overlappingAndRepeatedLoadsListEachCloudDraftOnce();
    void anAnswerForAScreenThatIsGoneDoesNothing();
    void aScreenShownInALaterTurnReadsTheFilesAgain();
    void filesReadBeforeTheScreenShowsAreInItsFirstPaint();
    void aListingAgainReadsOnlyWhatChangedAndListsAsAFreshOne_data();
    void aListingAgainReadsOnlyWhatChangedAndListsAsAFreshOne();
    void aReadingIsWaitedForOnlyWhenItsPaceSaysItEndsInTime_data();
    void aReadingIsWaitedForOnlyWhenItsPaceSaysItEndsInTime();
    void aReadingAfterADoneOneSeesEveryChangeMadeSince_data();
    void aReadingAfterADoneOneSeesEveryChangeMadeSince();

private:
    OrdersTestFixture m_fixture;
};

// Five files of two kinds in two folders are saved one after the other and must be listed in
// exactly the reverse order, so the sorting has to go across kinds and folders. The damaged file
// keeps its place by date instead of being dropped or moved to the end.
void TestOrdersLoading::listsTheFilesNewestFirstAndWhatDoesNotDecodeAsSuch()
{
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Primero"), OrdersTestFixture::brochureOrder(), Dir::draft));
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Sin enviar"), OrdersTestFixture::brochureOrder(), Dir::outbox));
    QVERIFY(OrdersTestFixture::writeRawBrochureFile(QStringLiteral("roto.qzd"), "{not json", Dir::draft));
    QVERIFY(OrdersTestFixture::saveTextile(QStringLiteral("Polos"), OrdersTestFixture::textileOrder(), Dir::draft));
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Último"), OrdersTestFixture::brochureOrder(77), Dir::draft));
    m_fixture.scriptList(OrdersTestFixture::listAnswer({}));

    AllOrdersManagementViewController *screen = nullptr;
    auto window = m_fixture.showOrdersScreen(&screen);
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    // The last part is empty for every order without a number; only "Último" has one, 77. The
    // damaged file still shows its name, which comes from the file and not from its content.
    QCOMPARE(OrdersTestFixture::savedRows(screen), (QStringList{"Guardado local|Último|77", "Guardado local|Polos|",
                                                                "Archivo dañado|roto|",
                                                                "Pendiente de envío|Sin enviar|",
                                                                "Guardado local|Primero|"}));
    // Row 2 is the damaged file, row 3 the outbox order and row 1 the textile draft, counted from
    // 0 in the list above.
    QVERIFY(screen->saved->draftsOrderList.at(2).unreadable);
    QCOMPARE(screen->saved->draftsOrderList.at(3).state, std::optional<Dir>(Dir::outbox));
    QVERIFY(screen->saved->draftsOrderList.at(1).isTextile());
    QVERIFY(m_fixture.alerts->isEmpty());
    // The empty sent list shows its single row.
    QCOMPARE(OrdersTestFixture::sentRows(screen), QStringList{"empty"});
}

// The orders of another account are not listed while this one is logged in; the screen
// says they wait on the device for theirs.
void TestOrdersLoading::saysWhoseOrdersWaitForAnotherAccount_data()
{
    // The sentence changes with the count: "1 pedido" with "Se guarda", "2 pedidos" with "Se
    // guardan". Without waiting orders there is no sentence at all.
    QTest::addColumn<int>("beasOrders");
    QTest::addColumn<QString>("said"); // empty: the line is hidden
    QTest::newRow("none") << 0 << "";
    QTest::newRow("one") << 1
                         << "En este dispositivo hay 1 pedido de bea@velmo.es. Se guarda sin enviar hasta que esa "
                            "cuenta vuelva a iniciar sesión.";
    QTest::newRow("two") << 2
                         << "En este dispositivo hay 2 pedidos de bea@velmo.es. Se guardan sin enviar hasta que esa "
                            "cuenta vuelva a iniciar sesión.";
}

// Two accounts take turns on one device. Orders are saved under the first, the second takes over
// and must see only its own file and the notice; then the first returns and the roles are swapped.
void TestOrdersLoading::saysWhoseOrdersWaitForAnotherAccount()
{
    QFETCH(int, beasOrders);
    QFETCH(QString, said);
    // Orders left waiting by an earlier run or data row would be added to the count in the notice.
    QVERIFY(QDir(OrderAccounts::waitingFolder()).removeRecursively());
    // The account has to be in place before files are saved, because a file belongs to whoever
    // holds the orders folder at that moment.
    QVERIFY(OrderAccounts().takeOver(QStringLiteral("bea@velmo.es")));
    // The first order goes to the outbox and the second to the drafts, so a count of 2 needs both
    // folders to be counted. With 0 the loop does nothing.
    for (int i = 0; i < beasOrders; ++i)
        QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("De Bea %1").arg(i), OrdersTestFixture::brochureOrder(),
                                                i == 0 ? Dir::outbox : Dir::draft));
    // From here on the files saved so far wait aside, and what is saved next belongs to the second
    // account.
    QVERIFY(OrderAccounts().takeOver(QStringLiteral("ana@velmo.es")));
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("De Ana"), OrdersTestFixture::brochureOrder(), Dir::draft));
    m_fixture.scriptList(OrdersTestFixture::listAnswer({}));

    AllOrdersManagementViewController *screen = nullptr;
    auto window = m_fixture.showOrdersScreen(&screen);
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    QCOMPARE(OrdersTestFixture::savedRows(screen), QStringList{"Guardado local|De Ana|"});
    // The notice may arrive after the list does, so it is waited for on its own.
    QTRY_COMPARE_WITH_TIMEOUT(screen->otherAccountsLabel->text(), said, 5000);
    // isVisible() can be used here because the screen is in a window that is shown; the line must
    // be hidden when there is nothing to say, not just empty.
    QCOMPARE(screen->otherAccountsLabel->isVisible(), !said.isEmpty());
    // Ends the first screen before the folders change hands. The screen pointer is not valid again
    // until the next showOrdersScreen() sets it.
    window.reset();
    // Bea back: her orders are in place, Ana's wait, and the next opening says so.
    QVERIFY(OrderAccounts().takeOver(QStringLiteral("bea@velmo.es")));
    window = m_fixture.showOrdersScreen(&screen);
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(screen->otherAccountsLabel->text(),
                              QStringLiteral("En este dispositivo hay 1 pedido de ana@velmo.es. Se guarda sin enviar "
                                             "hasta que esa cuenta vuelva a iniciar sesión."),
                              5000);
    QVERIFY(screen->otherAccountsLabel->isVisible());
    // Only the number of rows is compared, as the list differs between the data rows: none, one
    // from the outbox, or that one and a draft.
    QCOMPARE(OrdersTestFixture::savedRows(screen).filter(QStringLiteral("De Bea")).size(), beasOrders);
    window.reset();
    // The tests after this one know no accounts.
    QVERIFY(QDir(OrderAccounts::waitingFolder()).removeRecursively());
    QVERIFY(QFile::remove(QDir(OrderDiskManager::shared().ordersDirectoryURL()).filePath(OrderAccounts::recordFileName())));
}

void TestOrdersLoading::asksForTheListWithTheFiltersAndTheCloudFlag()
{
    // The answer is held back for a moment, which leaves time to see the veil up before it comes.
    m_fixture.scriptList(OrdersTestFixture::listAnswer({}), 200, 300);
    AllOrdersManagementViewController *screen = nullptr;
    auto window = m_fixture.showOrdersScreen(&screen);
    // Checked right after showing, with no waiting in between: the veil has to cover the screen
    // from the start of the request.
    QVERIFY(!screen->veloView->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.listRequests().size(), 1, 5000);
    const RecordedRequest request = m_fixture.listRequests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    const QHash<QString, QString> expected{{"order_id", ""},     {"orvo", ""},         {"pdv", ""},
                                           {"state_id", ""},     {"sin_confirmar", "0"}, {"sin_completar", "0"},
                                           {"current_year", "0"}, {"cloud", "1"}};
    // The whole form is compared, so a missing field and an additional one both fail. With no
    // filter chosen the text fields are empty and the switches "0"; "cloud" alone is "1".
    QCOMPARE(form(request), expected);
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
}

// One answer feeds four places: the counters, the sent table, the textile list and the cloud
// drafts among the saved rows. The local draft 1004 has to be matched by its number and shown once
// as synchronised, under its local file name.
void TestOrdersLoading::theSampleAnswerFillsCountersSentOrdersAndCloudDrafts()
{
    // A beer menu saved on the device and kept in the cloud as 1004 (the sample save answer's number).
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Mi carta"), OrdersTestFixture::brochureOrder(1004),
                                            Dir::draft));
    // Checked before use, so that a sample that cannot be found fails here and not as a puzzling
    // difference in the tables.
    const QByteArray sample = OrdersTestFixture::sampleAnswer(OrdersTestFixture::listKey);
    QVERIFY(!sample.isEmpty());
    m_fixture.scriptList(sample);

    AllOrdersManagementViewController *screen = nullptr;
    auto window = m_fixture.showOrdersScreen(&screen);
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    QCOMPARE(screen->realizedNumberLabel->text(), QStringLiteral("4"));
    QCOMPARE(screen->withoutConfirmNumberLabel->text(), QStringLiteral("1"));
    QCOMPARE(screen->withoutTrosvikCodeLabel->text(), QStringLiteral("1"));
    QCOMPARE(OrdersTestFixture::sentRows(screen), (QStringList{"1002", "1001"}));
    // The sent table shows just the two brochure orders, so the textile order is looked for in its
    // own list.
    QCOMPARE(screen->sent->sentTextileOrders->size(), 1);
    // The device's draft first (it is the newest), once, synchronised; then the other
    // cloud drafts by their dates.
    QCOMPARE(OrdersTestFixture::savedRows(screen),
             (QStringList{"Sincronizado|Mi carta|1004", "En la nube|Polos La Alameda|5002",
                          "En la nube|Pizarra terraza|1003"}));
    QVERIFY(m_fixture.alerts->isEmpty());
}

// Without a connection nothing is asked of the server: the notice comes at once, the files are
// listed when they are read, and the background sync is set to run as soon as possible.
void TestOrdersLoading::offlineListsOnlyTheFilesAndResubmitsTheSync()
{
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("A"), OrdersTestFixture::brochureOrder(), Dir::draft));
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("B"), OrdersTestFixture::brochureOrder(), Dir::draft));
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("C"), OrdersTestFixture::brochureOrder(), Dir::outbox));
    // A request of long ago, which the screen replaces with one due now.
    BackgroundTaskRequest old;
    // The request uses the sync's own identifier, so the screen's request takes its place. The
    // pending date then has to fall from two days ahead to less than a minute ahead.
    old.identifier = AppDelegate::brochuresSyncTaskIdentifier;
    old.earliestBeginDate = QDateTime::currentDateTimeUtc().addDays(2);
    QVERIFY(BackgroundTaskScheduler::shared().submit(old));
    m_fixture.connected = false;

    AllOrdersManagementViewController *screen = nullptr;
    auto window = m_fixture.showOrdersScreen(&screen);
    // Compared without waiting, because no request has to fail first.
    QCOMPARE(m_fixture.alerts->count(), 1);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Sólo se muestran pedidos guardados localmente."));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{"Aceptar"});
    QVERIFY(screen->veloView->isHidden());
    // The files are read off the main thread: listed as soon as they are.
    QTRY_COMPARE_WITH_TIMEOUT(OrdersTestFixture::savedRows(screen),
                              (QStringList{"Pendiente de envío|C|", "Guardado local|B|", "Guardado local|A|"}), 5000);
    // The list is set and empty. An optional without a value would give the same placeholder row,
    // so the table alone could not tell the two apart.
    QVERIFY(screen->sent->sentBrochureOrders && screen->sent->sentBrochureOrders->isEmpty());
    QCOMPARE(OrdersTestFixture::sentRows(screen), QStringList{"empty"});
    const auto due = OrdersTestFixture::pendingSyncRequestDate();
    QVERIFY(due);
    QVERIFY(*due < QDateTime::currentDateTimeUtc().addSecs(60));
    // That something does not happen cannot be waited for. The pause gives a request sent by
    // mistake time to arrive before the count is checked.
    QTest::qWait(100);
    QVERIFY(m_fixture.listRequests().isEmpty());
}

void TestOrdersLoading::aStoppedBackOfficeListsTheLocalOrders()
{
    // The network is up, but nothing listens on the back office's port: that is offline.
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("A"), OrdersTestFixture::brochureOrder(), Dir::draft));
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("C"), OrdersTestFixture::brochureOrder(), Dir::outbox));
    // The fixture still reports a connection; only the peer is gone. The screen learns of it from
    // the failed request, so the alert has to be waited for, unlike in the offline test.
    m_fixture.peer.reset();
    AllOrdersManagementViewController *screen = nullptr;
    auto window = m_fixture.showOrdersScreen(&screen);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.alerts->count(), 1, 5000);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Sólo se muestran pedidos guardados localmente."));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{"Aceptar"});
    QVERIFY(screen->veloView->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(OrdersTestFixture::savedRows(screen),
                              (QStringList{"Pendiente de envío|C|", "Guardado local|A|"}), 5000);
    QCOMPARE(OrdersTestFixture::sentRows(screen), QStringList{"empty"});

    // The next load knows at once: the same notice, no veil, no waiting on a request.
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Aceptar")));
    screen->loadServerOrders();
    // The second alert is counted straight after the call, without waiting. A load that tried the
    // server again would not have shown it yet.
    QCOMPARE(m_fixture.alerts->count(), 2);
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Sólo se muestran pedidos guardados localmente."));
    QVERIFY(screen->veloView->isHidden());
}

// A refusal leaves the choice to the user. Working locally only lifts the veil; the request count
// staying at 1 shows that it does not ask again.
void TestOrdersLoading::aRefusalOffersToWorkLocallyOrTryAgain()
{
    // The message is made of the texts under "errors", one to a line, and takes the place of
    // "msg", whose "x" must not appear.
    m_fixture.scriptList(R"({"msg":"x","errors":{"a":["Primer fallo."],"b":["Segundo fallo."]}})", 422);
    AllOrdersManagementViewController *screen = nullptr;
    auto window = m_fixture.showOrdersScreen(&screen);
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Error"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Primer fallo.\nSegundo fallo."));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), (QStringList{"Trabajar en local", "Intentar de nuevo"}));
    // The veil stays until the user chooses.
    QVERIFY(!screen->veloView->isHidden());
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Trabajar en local")));
    QVERIFY(screen->veloView->isHidden());
    // Leaves time for an unwanted second request to reach the peer before the requests are
    // counted.
    QTest::qWait(100);
    QCOMPARE(m_fixture.listRequests().size(), 1);
}

void TestOrdersLoading::tryingAgainHidesTheVeilAndAsksAgain()
{
    // Two answers for one path, given out in turn: the first load gets the failure and the retry
    // gets the list.
    m_fixture.peer->script(OrdersTestFixture::endpointPath(OrdersTestFixture::listKey),
                           {ScriptedAnswer::json(500, R"({"msg":"Caído."})"),
                            ScriptedAnswer::json(200, OrdersTestFixture::listAnswer(
                                                          {OrdersTestFixture::brochureRow(3001)}))});
    AllOrdersManagementViewController *screen = nullptr;
    auto window = m_fixture.showOrdersScreen(&screen);
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Caído."));
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Intentar de nuevo")));
    // The second request is waited for before the table, so a failure tells whether the retry was
    // never sent or its answer was not shown.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.listRequests().size(), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(OrdersTestFixture::sentRows(screen), QStringList{"3001"}, 5000);
    QVERIFY(screen->veloView->isHidden());

    // Without a connection the retry shows its notice and leaves no veil behind.
    m_fixture.scriptList(R"({"msg":"Caído."})", 500);
    screen->loadServerOrders();
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    // The connection is cut while the alert is open. Any earlier, and the load itself would have
    // shown the offline notice with no retry to tap.
    m_fixture.connected = false;
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Intentar de nuevo")));
    // The retry takes the offline path, which answers at once, so neither the notice nor the veil
    // is waited for.
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Sólo se muestran pedidos guardados localmente."));
    QVERIFY(screen->veloView->isHidden());
}

// This answer has an alert of its own. Under a refusal the veil stays up until the user chooses;
// here it must already be hidden while the alert is open, and declining must not bring it back.
void TestOrdersLoading::anUpdateNeededAnswerHidesTheVeilBeforeItsAlert()
{
    m_fixture.scriptList(R"({"msg":"Actualice la aplicación.","update_link":"https://example.com/app"})", 505);
    AllOrdersManagementViewController *screen = nullptr;
    auto window = m_fixture.showOrdersScreen(&screen);
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Actualice la aplicación."));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), (QStringList{"No", "Actualizar"}));
    QVERIFY(screen->veloView->isHidden());
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("No")));
    QVERIFY(screen->veloView->isHidden());
}

void TestOrdersLoading::overlappingAndRepeatedLoadsListEachCloudDraftOnce()
{
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Local"), OrdersTestFixture::brochureOrder(),
                                            Dir::draft));
    // The first order comes out as a cloud draft in the saved table and the second as a sent
    // order. Adding each answer to the lists instead of replacing their content would show 812 and
    // 900 twice. The answers are held back so that the loads overlap.
    m_fixture.scriptList(OrdersTestFixture::listAnswer({OrdersTestFixture::brochureRow(812, 12, 15, "Vitrina"),
                                                        OrdersTestFixture::brochureRow(900)}),
                         200, 300);
    AllOrdersManagementViewController *screen = nullptr;
    auto window = m_fixture.showOrdersScreen(&screen);
    // A second load while the first answer is on its way.
    screen->loadServerOrders();
    // Both loads really have to reach the server; if the second were dropped, there would be no
    // overlap to test.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.listRequests().size(), 2, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    // The first answer may already have lifted the veil. The pause is longer than the delay of the
    // answers, so the second one has been dealt with when the rows are compared.
    QTest::qWait(400);
    const QStringList expected{"Guardado local|Local|", "En la nube|Vitrina|812"};
    QCOMPARE(OrdersTestFixture::savedRows(screen), expected);
    // And one after an answer.
    screen->loadServerOrders();
    // The third request is waited for before the veil, since the veil lifted by the earlier loads
    // says nothing about this one.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.listRequests().size(), 3, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    QCOMPARE(OrdersTestFixture::savedRows(screen), expected);
    QCOMPARE(OrdersTestFixture::sentRows(screen), QStringList{"900"});
}

// With its screen alive this answer would open an alert, as the retry test shows. Here the screen
// is destroyed between request and answer, and no alert may appear.
void TestOrdersLoading::anAnswerForAScreenThatIsGoneDoesNothing()
{
    m_fixture.scriptList(R"({"msg":"Caído."})", 500, 300);
    AllOrdersManagementViewController *screen = nullptr;
    auto window = m_fixture.showOrdersScreen(&screen);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.listRequests().size(), 1, 5000);
    // Only after the request has arrived: closing the window earlier could mean that nothing was
    // asked and no answer was on its way.
    window.reset();
    // Twice the delay of the answer, so it has come in by the time the alerts are checked.
    QTest::qWait(600);
    QVERIFY(m_fixture.alerts->isEmpty());
}

// What a screen reads when it is made is good only for the turn of the event loop that made it.
// Shown later, it has to read the files again, or orders saved in between would be missing.
void TestOrdersLoading::aScreenShownInALaterTurnReadsTheFilesAgain()
{
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Primero"), OrdersTestFixture::brochureOrder(), Dir::draft));
    m_fixture.scriptList(OrdersTestFixture::listAnswer({}));

    // Made as the app makes its screens, and not shown in the turn that made it.
    AllOrdersManagementViewController *screen = madeWithItsFilesRead();
    QVERIFY(screen);
    bool turned = false;
    // A timer of zero fires when the event loop next runs, so once the flag is set the turn that
    // made the screen is over. The flag is a local taken by reference, and the wait below keeps it
    // in scope until then.
    QTimer::singleShot(0, screen, [&turned] { turned = true; });
    QTRY_VERIFY_WITH_TIMEOUT(turned, 5000);

    // A file saved meanwhile is listed once the screen shows.
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Segundo"), OrdersTestFixture::brochureOrder(), Dir::draft));
    // "Segundo" was saved after the first reading had ended, so it can only come from a new one.
    auto window = m_fixture.showInWindow(screen);
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(OrdersTestFixture::savedRows(screen),
                              (QStringList{"Guardado local|Segundo|", "Guardado local|Primero|"}), 5000);
    QVERIFY(m_fixture.alerts->isEmpty());
}

// The counterpart of the test above: made and shown with no wait for the event loop in between,
// the screen may use the reading it started when it was made. An empty list must not be painted
// first and filled afterwards.
void TestOrdersLoading::filesReadBeforeTheScreenShowsAreInItsFirstPaint()
{
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Primero"), OrdersTestFixture::brochureOrder(), Dir::draft));
    QVERIFY(OrdersTestFixture::saveTextile(QStringLiteral("Polos"), OrdersTestFixture::textileOrder(), Dir::outbox));
    m_fixture.scriptList(OrdersTestFixture::listAnswer({}));

    // The reading the screen started when it was made is over before it shows.
    AllOrdersManagementViewController *screen = madeWithItsFilesRead();
    QVERIFY(screen);

    // What the saved list holds when any part of it first paints.
    std::optional<QStringList> firstPainted;
    // Records only the first paint; after that the callback no longer touches the screen. This
    // matters because the window is declared after the watch and is destroyed first, taking the
    // screen with it.
    EventWatch watch(QEvent::Paint, [&](QObject *object) {
        auto *widget = qobject_cast<QWidget *>(object);
        // The painting is done by widgets inside the table, such as its viewport and the cells.
        // isAncestorOf() matches any of them, at any depth.
        if (!firstPainted && widget && screen->savedOrdersTable->isAncestorOf(widget))
            firstPainted = OrdersTestFixture::savedRows(screen);
    });
    auto window = m_fixture.showInWindow(screen);
    // Listed as the screen appears, before anything else the event loop has to deliver.
    const QStringList files{"Pendiente de envío|Polos|", "Guardado local|Primero|"};
    // Compared with no turn of the event loop in between, so rows that arrive through a queued
    // event would come too late.
    QCOMPARE(OrdersTestFixture::savedRows(screen), files);
    QTRY_VERIFY_WITH_TIMEOUT(firstPainted.has_value(), 5000);
    QCOMPARE(*firstPainted, files);
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    // The server's empty answer must not disturb the rows that the files gave.
    QCOMPARE(OrdersTestFixture::savedRows(screen), files);
    QVERIFY(m_fixture.alerts->isEmpty());
}

void TestOrdersLoading::aListingAgainReadsOnlyWhatChangedAndListsAsAFreshOne_data()
{
    QTest::addColumn<QString>("change");
    // How many files the second listing opens. Deleting takes 0, since a row is just dropped.
    // Moving takes 1, because the same name in another folder is a new file. A mended file takes 1
    // although its name was already listed.
    QTest::addColumn<int>("filesRead");
    QTest::newRow("nothing") << "nothing" << 0;
    QTest::newRow("a new draft") << "new" << 1;
    QTest::newRow("a draft written again with another customer") << "overwritten" << 1;
    QTest::newRow("a draft deleted") << "deleted" << 0;
    QTest::newRow("a textile draft moved to the outbox under its name") << "moved" << 1;
    QTest::newRow("a damaged file added") << "damaged" << 1;
    QTest::newRow("a damaged file mended") << "mended" << 1;
}

// Whatever changed between two listings, the second one, which takes what it can from
// the first, lists exactly what a fresh reading of the files lists.
void TestOrdersLoading::aListingAgainReadsOnlyWhatChangedAndListsAsAFreshOne()
{
    QFETCH(QString, change);
    QFETCH(int, filesRead);
    const OrderDiskManager &disk = OrderDiskManager::shared();
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Primero"), OrdersTestFixture::brochureOrder(), Dir::draft));
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Segundo"), OrdersTestFixture::brochureOrder(5), Dir::outbox));
    QVERIFY(OrdersTestFixture::saveTextile(QStringLiteral("Polos"), OrdersTestFixture::textileOrder(), Dir::draft));
    QVERIFY(OrdersTestFixture::writeRawBrochureFile(QStringLiteral("roto.qzd"), "{not json", Dir::draft));
    // The state is taken before the rows. If a file changed between the two calls, it would differ
    // from this state and be read again; the other way round, a new state could vouch for old
    // rows.
    const LocalOrderFilesState before = localOrderFilesState(disk);
    const QList<SavedOrderRow> rows = listLocalOrderRows(disk);
    // The damaged file has a row too and counts among the four.
    QCOMPARE(rows.size(), 4);

    if (change == "new") {
        QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Tercero"), OrdersTestFixture::brochureOrder(), Dir::draft));
    } else if (change == "overwritten") {
        // The name and the folder stay the same and only the content changes, so a comparison of
        // names alone would keep the old row.
        QVERIFY(disk.overwriteOrder(OrdersTestFixture::brochureOrder(std::nullopt, BrochureType::beer,
                                                                     QStringLiteral("ORV-2"), QStringLiteral("Bar Sol")),
                                    QStringLiteral("Primero.qzd"), Dir::draft));
    } else if (change == "deleted") {
        QVERIFY(disk.deleteOrder<SaveBrochuresOrder>(QStringLiteral("Primero.qzd"), Dir::draft));
    } else if (change == "moved") {
        // Two steps, a deletion and a new save under the same name. The draft's row must go and
        // the outbox's row appear, not one be taken for the other.
        QVERIFY(disk.deleteOrder<SaveTextileOrder>(QStringLiteral("Polos.qzd"), Dir::draft));
        QVERIFY(OrdersTestFixture::saveTextile(QStringLiteral("Polos"), OrdersTestFixture::textileOrder(), Dir::outbox));
    } else if (change == "damaged") {
        // Well-formed JSON this time, but not an order, unlike "roto.qzd", which does not even
        // parse.
        QVERIFY(OrdersTestFixture::writeRawBrochureFile(QStringLiteral("roto2.qzd"), "[]", Dir::draft));
    } else if (change == "mended") {
        // Mending means removing the damaged file and saving a good order under its name, so
        // "roto.qzd" is in both listings with different content.
        QVERIFY(disk.deleteFile(QStringLiteral("roto.qzd"), Dir::draft, QStringLiteral("SaveBrochuresOrder")));
        QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("roto"), OrdersTestFixture::brochureOrder(9), Dir::draft));
    }

    // Starts at -1, a value no count can have, so an expected 0 passes only if the listing really
    // wrote it.
    qsizetype read = -1;
    const QList<SavedOrderRow> again =
        listLocalOrderRowsAgain(disk, localOrderFilesState(disk), before, rows, nullptr, &read);
    // The damaged file's row is taken like any other.
    QCOMPARE(read, filesRead);
    // One line per row with its name, folder, date to the millisecond and encoded order, so a
    // difference in any of them shows in the comparison. An unreadable row holds no order and gets
    // a fixed word. Each row must have a state, as rows listed from files do; it is dereferenced
    // unchecked.
    const auto described = [](const QList<SavedOrderRow> &list) {
        QStringList lines;
        for (const SavedOrderRow &row : list) {
            const std::optional<QByteArray> order = row.unreadable ? QByteArray("unreadable")
                : row.brochureOrder                                 ? encodeJSON(*row.brochureOrder)
                                                                    : encodeJSON(*row.textileOrder);
            lines.append(QStringLiteral("%1|%2|%3|%4")
                             .arg(row.filename, OrderDiskManager::rawValue(*row.state),
                                  row.date.toString(Qt::ISODateWithMs), QString::fromUtf8(order.value_or("?"))));
        }
        return lines;
    };
    // The fresh listing is made after the change and takes nothing from the first, so it is the
    // measure for the reused rows.
    QCOMPARE(described(again), described(listLocalOrderRows(disk)));
}

void TestOrdersLoading::aReadingAfterADoneOneSeesEveryChangeMadeSince_data()
{
    // The first change goes through the store; the following ones touch the files directly, so the
    // store has no part in them and the reading must find them in the folders by itself.
    QTest::addColumn<QString>("change");
    QTest::newRow("nothing") << "nothing";
    QTest::newRow("a draft written again by the store") << "overwritten";
    QTest::newRow("a file rewritten in place, behind the store") << "in place";
    QTest::newRow("a file added behind the store") << "added";
    QTest::newRow("a file removed behind the store") << "removed";
    QTest::newRow("a creation record removed behind the store") << "record";
    QTest::newRow("a textile file renamed behind the store") << "renamed";
    QTest::newRow("the folder put aside for another account's") << "account";
}

// A reading made after one that is done takes that one's rows when nothing changed in the
// folders since; whatever did change, by the store or behind it, it lists exactly what a
// fresh reading of the files lists.
void TestOrdersLoading::aReadingAfterADoneOneSeesEveryChangeMadeSince()
{
    QFETCH(QString, change);
    const OrderDiskManager &disk = OrderDiskManager::shared();
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Primero"), OrdersTestFixture::brochureOrder(), Dir::draft));
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Segundo"), OrdersTestFixture::brochureOrder(5), Dir::outbox));
    QVERIFY(OrdersTestFixture::saveTextile(QStringLiteral("Polos"), OrdersTestFixture::textileOrder(), Dir::draft));
    // No earlier reading is passed, so this one has to open all three files. It is kept for the
    // whole test, because the second one builds on it.
    const auto first = LocalOrderRowsRead::start(disk, this);
    // The count is negative until the reading is done. Changing files before that would leave open
    // whether the first reading had seen the change.
    QTRY_VERIFY_WITH_TIMEOUT(first->filesRead() >= 0, 10000);
    // A wait of zero is enough, as the rows are already there.
    QCOMPARE(first->rowsWithin(std::chrono::milliseconds(0))->size(), 3);

    const QString drafts = disk.typeFolderPath(Dir::draft, OrderTypeTraits<SaveBrochuresOrder>::folderName());
    const QString outbox = disk.typeFolderPath(Dir::outbox, OrderTypeTraits<SaveBrochuresOrder>::folderName());
    const QString textiles = disk.typeFolderPath(Dir::draft, OrderTypeTraits<SaveTextileOrder>::folderName());
    if (change == "overwritten") {
        QVERIFY(disk.overwriteOrder(OrdersTestFixture::brochureOrder(std::nullopt, BrochureType::beer,
                                                                     QStringLiteral("ORV-2"), QStringLiteral("Bar Sol")),
                                    QStringLiteral("Primero.qzd"), Dir::draft));
    } else if (change == "in place") {
        // The bytes come from a valid order, so "Primero.qzd" stays readable and shows another
        // order, with number 5. Writing into the existing file adds or removes no name in the
        // folder, which makes this change harder to notice than a new file.
        QFile other(QDir(outbox).filePath(QStringLiteral("Segundo.qzd")));
        QVERIFY(other.open(QIODevice::ReadOnly));
        QFile file(QDir(drafts).filePath(QStringLiteral("Primero.qzd")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(other.readAll()) > 0);
    } else if (change == "added") {
        // Copies the order file alone; this step puts no creation record beside it, so the row has
        // to get its date without one.
        QVERIFY(QFile::copy(QDir(outbox).filePath(QStringLiteral("Segundo.qzd")),
                            QDir(drafts).filePath(QStringLiteral("Copia.qzd"))));
    } else if (change == "removed") {
        QVERIFY(QFile::remove(QDir(drafts).filePath(QStringLiteral("Primero.qzd"))));
    } else if (change == "record") {
        // The order file itself is untouched. The record bears on the row's date and nothing else,
        // so the listing may come out the same, which the last check allows for.
        QVERIFY(QFile::remove(QDir(drafts).filePath(QStringLiteral(".created/Primero.qzd"))));
    } else if (change == "renamed") {
        // Only the name changes, so the number of files and the content of each stay as they were.
        QVERIFY(QFile::rename(QDir(textiles).filePath(QStringLiteral("Polos.qzd")),
                              QDir(textiles).filePath(QStringLiteral("Camisetas.qzd"))));
    } else if (change == "account") {
        // The same folder names, other folders: the orders of whoever held the device
        // wait aside, and the new account's own are in place.
        QVERIFY(QDir(OrderAccounts::waitingFolder()).removeRecursively());
        // Two take-overs are made: the first gives the files already there an owner, and the
        // second sets them aside and leaves the folder to the new account.
        QVERIFY(OrderAccounts().takeOver(QStringLiteral("ana@velmo.es")));
        QVERIFY(OrderAccounts().takeOver(QStringLiteral("bea@velmo.es")));
        QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("De Bea"), OrdersTestFixture::brochureOrder(), Dir::draft));
    }
    // Runs however the test ends, also when a failed check returns early, so that the accounts of
    // one data row are not known to the next. For the other changes there is nothing to remove,
    // and the results are ignored.
    const auto forgetAccounts = qScopeGuard([] {
        QDir(OrderAccounts::waitingFolder()).removeRecursively();
        QFile::remove(QDir(OrderDiskManager::shared().ordersDirectoryURL()).filePath(OrderAccounts::recordFileName()));
    });

    // Passing the first reading lets this one take its rows where nothing changed.
    const auto second = LocalOrderRowsRead::start(disk, this, {}, first);
    QTRY_VERIFY_WITH_TIMEOUT(second->filesRead() >= 0, 10000);
    // The date is included to the millisecond, so a row that kept an old date is noticed even if
    // its name and order are right.
    const auto described = [](const QList<SavedOrderRow> &list) {
        QStringList lines;
        for (const SavedOrderRow &row : list) {
            const std::optional<QByteArray> order = row.unreadable ? QByteArray("unreadable")
                : row.brochureOrder                                 ? encodeJSON(*row.brochureOrder)
                                                                    : encodeJSON(*row.textileOrder);
            lines.append(QStringLiteral("%1|%2|%3|%4")
                             .arg(row.filename, OrderDiskManager::rawValue(*row.state),
                                  row.date.toString(Qt::ISODateWithMs), QString::fromUtf8(order.value_or("?"))));
        }
        return lines;
    };
    const QStringList fresh = described(listLocalOrderRows(disk));
    QCOMPARE(described(*second->rowsWithin(std::chrono::milliseconds(0))), fresh);
    // With nothing changed no file may be opened, which shows that the rows were taken over and
    // not read again. For the other changes the first listing must differ from the fresh one;
    // otherwise the change had no effect and the equality above would prove nothing.
    if (change == "nothing")
        QCOMPARE(second->filesRead(), qsizetype(0));
    else if (change != "record") // the date may come out the same from the file itself
        QVERIFY(fresh != described(*first->rowsWithin(std::chrono::milliseconds(0))));
}

void TestOrdersLoading::aReadingIsWaitedForOnlyWhenItsPaceSaysItEndsInTime_data()
{
    // The expected answers fit one estimate: the time per file so far, times the files left,
    // against the 12 ms allowed. 8 ms for 180 of 200 files leaves about 0.9 ms, and 10 ms for 100
    // leaves 10, so both are waited for; 4 ms for 40 leaves 16, which is too long.
    QTest::addColumn<int>("elapsedMs");
    QTest::addColumn<int>("filesRead");
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("waited");
    // The screen waits 12 ms at most.
    QTest::newRow("over") << 9 << 200 << 200 << true;
    // Nothing is left to read, so the answer is yes even though there is no pace to work with: 0
    // files in 0 ms must not become a division by zero.
    QTest::newRow("no files at all") << 0 << 0 << 0 << true;
    // A total of -1 means that the number of files is not known yet. Without it, or without a
    // single file read, nothing can be estimated and the screen does not wait.
    QTest::newRow("folders still being listed") << 2 << 0 << -1 << false;
    QTest::newRow("listed, nothing read yet") << 2 << 0 << 200 << false;
    QTest::newRow("nearly over") << 8 << 180 << 200 << true;
    QTest::newRow("half way, as long again") << 10 << 100 << 200 << true;
    QTest::newRow("a fifth, four times as long again") << 4 << 40 << 200 << false;
    // The limit applies to the time still needed and not to the time spent: 30 ms for 190 files is
    // past 12 already, but the last 10 need only about 1.6 ms.
    QTest::newRow("slow pace, few files left") << 30 << 190 << 200 << true;
}

// The decision is a plain function of its four arguments, so it can be tested with made-up times
// and without a reading that would have to run at a certain speed.
void TestOrdersLoading::aReadingIsWaitedForOnlyWhenItsPaceSaysItEndsInTime()
{
    QFETCH(int, elapsedMs);
    QFETCH(int, filesRead);
    QFETCH(int, files);
    QFETCH(bool, waited);
    QCOMPARE(readingLikelyEndsWithin(std::chrono::milliseconds(elapsedMs), filesRead, files,
                                     std::chrono::milliseconds(12)),
             waited);
}

QTEST_MAIN(TestOrdersLoading)
#include "tst_ordersloading.moc"
