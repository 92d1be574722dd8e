// The sent list's quick filters and search, and a sent order's document link.
#include "orders/support/OrdersTestFixture.h"

#include "session/AppSingleton.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/list/OrdersTableCells.h"
#include "platform/ui/AppWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Turns the posted form items into a hash, so that tests compare fields whatever their order. A
// name posted twice keeps its last value, since insert replaces the earlier one.
QHash<QString, QString> form(const RecordedRequest &request)
{
    QHash<QString, QString> items;
    for (const auto &[name, value] : request.formItems())
        items.insert(name, value);
    return items;
}

// Builds the full form a list request is expected to carry. It is compared with form() as a whole,
// so a missing or extra field fails just as a wrong value does; an empty filter is still expected
// as a field with an empty value.
QHash<QString, QString> body(const QString &orderId, const QString &orvo, const QString &pdv, const QString &state,
                             const QString &noConfirm, const QString &noComplete, const QString &year,
                             const QString &cloud)
{
    return {{"order_id", orderId},        {"orvo", orvo},
            {"pdv", pdv},                 {"state_id", state},
            {"sin_confirmar", noConfirm}, {"sin_completar", noComplete},
            {"current_year", year},       {"cloud", cloud}};
}

QString styleName(AlertActionStyle style)
{
    switch (style) {
    case AlertActionStyle::Cancel:
        return QStringLiteral("cancel");
    case AlertActionStyle::Destructive:
        return QStringLiteral("destructive");
    case AlertActionStyle::Default:
        break;
    }
    return QStringLiteral("default");
}
}

// Each test opens the orders screen through show(), whose load is the first recorded list request,
// then presses a button and checks what was asked or shown. Counts of list requests therefore
// start at one, not zero.
class TestOrdersSentFilters : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.failure)); }
    void cleanup()
    {
        // The window goes first, so the screen is gone before the fixture it runs on is torn down.
        m_window.reset();
        m_fixture.tearDown();
    }

    void aQuickFilterAsksWithItsFixedValues_data();
    void aQuickFilterAsksWithItsFixedValues();
    void aQuickFilterNeedsAConnection();
    void aQuickAnswerChangesOnlyTheSentTable();
    void theSearchSendsWhatWasTypedAndChosen();
    void theSearchOfflineKeepsTheFiltersForTheNextLoad();
    void aSentOrdersNumberOpensItsLink_data();
    void aSentOrdersNumberOpensItsLink();

private:
    // Scripts the list answer before the screen exists, because opening it starts the first load.
    // Returns once veloView is hidden, that is when the load has ended. If that takes over five
    // seconds it returns null, and callers have to check for it, since QVERIFY cannot be used in a
    // function that returns a value.
    AllOrdersManagementViewController *show(const QByteArray &answer)
    {
        m_fixture.scriptList(answer);
        AllOrdersManagementViewController *screen = nullptr;
        m_window = m_fixture.showOrdersScreen(&screen);
        if (!QTest::qWaitFor([screen] { return screen->veloView->isHidden(); }, 5000))
            return nullptr;
        return screen;
    }
    static QByteArray sampleList()
    {
        return OrdersTestFixture::listAnswer({OrdersTestFixture::brochureRow(17), OrdersTestFixture::brochureRow(42)},
                                             {OrdersTestFixture::textileRow(5001)});
    }

    OrdersTestFixture m_fixture;
    std::unique_ptr<AppWindow> m_window;
};

// The flags stand for sin_confirmar, sin_completar and current_year in that order, and button is
// the object name findChild looks for. The failure buttons differ per filter: the first row's
// local choice has the default style, the others' the cancel style, and the second row has a title
// of its own.
void TestOrdersSentFilters::aQuickFilterAsksWithItsFixedValues_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QStringList>("failureButtons");
    QTest::newRow("without confirmation") << "withoutConfirmButton" << QStringList{"1", "0", "0"}
                                          << QStringList{"Trabajar en local:default", "Intentar de nuevo:default"};
    QTest::newRow("without completion") << "withoutCompleteButton" << QStringList{"0", "1", "0"}
                                        << QStringList{"Borrar sólo en local:cancel", "Intentar de nuevo:default"};
    QTest::newRow("current year") << "withoutFilterButton" << QStringList{"0", "0", "1"}
                                  << QStringList{"Trabajar en local:cancel", "Intentar de nuevo:default"};
}

void TestOrdersSentFilters::aQuickFilterAsksWithItsFixedValues()
{
    QFETCH(QString, button);
    QFETCH(QStringList, flags);
    QFETCH(QStringList, failureButtons);
    AllOrdersManagementViewController *screen = show(sampleList());
    QVERIFY(screen);
    // Typed filters are not the quick filters' business.
    screen->sent->orderIdToFilter = QStringLiteral("99");
    // The server refuses with two field errors; the alert is expected to show both, each on its
    // own line, and not the msg text.
    m_fixture.scriptList(R"({"msg":"x","errors":{"a":["Uno."],"b":["Dos."]}})", 422);
    screen->findChild<QPushButton *>(button)->click();
    // Checked before the event loop runs again, so the click itself must cover the screen. Waits
    // for a hidden veloView after a quick filter rely on this.
    QVERIFY(!screen->veloView->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    // The 99 set above must stay out of this request. For "without completion" the form has
    // sin_completar "1", the other two flags "0" and cloud "0".
    QCOMPARE(form(m_fixture.listRequests().last()), body("", "", "", "", flags.at(0), flags.at(1), flags.at(2), "0"));
    const Alert &alert = m_fixture.alerts->last().alert;
    QCOMPARE(alert.title, std::optional<QString>(QStringLiteral("Error")));
    QCOMPARE(alert.message, std::optional<QString>(QStringLiteral("Uno.\nDos.")));
    QStringList buttons;
    for (const AlertAction &action : alert.actions)
        buttons.append(action.title + QLatin1Char(':') + styleName(action.style));
    QCOMPARE(buttons, failureButtons);
    // Trying again runs the normal load, with the screen's own filters.
    m_fixture.scriptList(sampleList());
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Intentar de nuevo")));
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    // The retry does carry the 99, the three flags are back to "0" and cloud is "1", so nothing of
    // the quick filter is left over.
    QCOMPARE(form(m_fixture.listRequests().last()), body("99", "", "", "", "0", "0", "0", "1"));
}

void TestOrdersSentFilters::aQuickFilterNeedsAConnection()
{
    AllOrdersManagementViewController *screen = show(sampleList());
    QVERIFY(screen);
    m_fixture.connected = false;
    const qsizetype asked = m_fixture.listRequests().size();
    screen->withoutConfirmButton->click();
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Error"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("No hay conexión a internet."));
    QVERIFY(screen->veloView->isHidden());
    // Gives a request that starts late time to be recorded before the count is compared.
    QTest::qWait(100);
    QCOMPARE(m_fixture.listRequests().size(), asked);
}

void TestOrdersSentFilters::aQuickAnswerChangesOnlyTheSentTable()
{
    AllOrdersManagementViewController *screen = show(sampleList());
    QVERIFY(screen);
    QCOMPARE(screen->realizedNumberLabel->text(), QStringLiteral("4"));
    // The answer has a total but no order lists. Its 9 must not reach the label, which keeps the 4
    // of the first load.
    m_fixture.scriptList(R"({"resumen":{"total":"9"}})");
    screen->withoutFilterButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    // An answer without brochure orders leaves the list unset, and the table then shows its empty
    // cell in the first row.
    QVERIFY(!screen->sent->sentBrochureOrders);
    QVERIFY(qobject_cast<SentEmptyCell *>(screen->sentOrdersTable->cellForRowAt(IndexPath{0, 0})));
    QCOMPARE(screen->realizedNumberLabel->text(), QStringLiteral("4"));
    QCOMPARE(screen->sent->sentTextileOrders->size(), 1);
}

void TestOrdersSentFilters::theSearchSendsWhatWasTypedAndChosen()
{
    // Taken by reference and changed before the screen opens, so that the picker finds these
    // values. Id 5 and position 40 differ from each other and from the picked row 2, so the "5"
    // expected below shows that the id is what gets sent.
    auto &states = AppSingleton::shared().applicationInformation->orderStates;
    QVERIFY(states.size() >= 2);
    states[1].id = 5;
    states[1].position = 40;
    AllOrdersManagementViewController *screen = show(sampleList());
    QVERIFY(screen);
    screen->searchButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    QCOMPARE(form(m_fixture.listRequests().last()), body("", "", "", "", "0", "0", "0", "1"));

    screen->orderIdSearchTextField->setText(QStringLiteral("1001"));
    // The spaces must arrive untrimmed, and the ampersand in the next field must not split the
    // form.
    screen->trosvikSearchTextField->setText(QStringLiteral(" ORV 1 "));
    screen->localNameSearchTextField->setText(QStringLiteral("Bar & Co"));
    screen->stateSearchPickerView->pickRow(2, 0);
    screen->searchButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    QCOMPARE(form(m_fixture.listRequests().last()), body("1001", " ORV 1 ", "Bar & Co", "5", "0", "0", "0", "1"));
    // The opening load, the empty search and the filled one.
    QCOMPARE(m_fixture.listRequests().size(), 3);
}

void TestOrdersSentFilters::theSearchOfflineKeepsTheFiltersForTheNextLoad()
{
    AllOrdersManagementViewController *screen = show(sampleList());
    QVERIFY(screen);
    m_fixture.connected = false;
    screen->orderIdSearchTextField->setText(QStringLiteral("42"));
    screen->searchButton->click();
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Sólo se muestran pedidos guardados localmente."));
    // Still the opening load alone: the offline search asks nothing, yet it keeps the typed 42,
    // which the reload below sends without another press of the button.
    QCOMPARE(m_fixture.listRequests().size(), 1);
    m_fixture.connected = true;
    screen->reloadAllOrders();
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.listRequests().size(), 2, 5000);
    QCOMPARE(form(m_fixture.listRequests().last()).value("order_id"), QStringLiteral("42"));
}

// The opened column counts how often the system is asked, whatever it answers. A file link is
// turned down before that, so 0 although the system would agree; the last row is asked once and
// refused, so 1 together with an alert. An empty alertTitle means that no alert may appear.
void TestOrdersSentFilters::aSentOrdersNumberOpensItsLink_data()
{
    QTest::addColumn<QJsonValue>("url");
    QTest::addColumn<bool>("systemOpens");
    QTest::addColumn<int>("opened");
    QTest::addColumn<QString>("alertTitle");
    QTest::newRow("no link") << QJsonValue(QJsonValue::Undefined) << true << 0 << "No existe enlace para este pedido.";
    QTest::newRow("a web link") << QJsonValue("http://127.0.0.1:8080/web/orders/1001") << true << 1 << "";
    QTest::newRow("a file link") << QJsonValue("file:///etc/passwd") << true << 0 << "No se puede abrir el enlace.";
    QTest::newRow("a link the system does not open")
        << QJsonValue("https://example.com/orders/1") << false << 1 << "No se puede abrir el enlace.";
}

void TestOrdersSentFilters::aSentOrdersNumberOpensItsLink()
{
    QFETCH(QJsonValue, url);
    QFETCH(bool, systemOpens);
    QFETCH(int, opened);
    QFETCH(QString, alertTitle);
    QJsonObject row = OrdersTestFixture::brochureRow(1001);
    if (!url.isUndefined())
        row.insert(QStringLiteral("url"), url);
    AllOrdersManagementViewController *screen = show(OrdersTestFixture::listAnswer({row}));
    QVERIFY(screen);
    m_fixture.opener->answer = systemOpens;
    auto *cell = qobject_cast<SentOrdersCell *>(screen->sentOrdersTable->cellForRowAt(IndexPath{0, 0}));
    QVERIFY(cell);
    cell->orderNumber->click();
    // The tap either opens the link or tells why it cannot.
    if (alertTitle.isEmpty()) {
        // Waits for the opener first, so that the check for no alert comes after the link was
        // handled.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.opener->opened.size(), opened, 2000);
        QVERIFY(m_fixture.alerts->isEmpty());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.alerts->isEmpty(), 2000);
        QCOMPARE(m_fixture.opener->opened.size(), opened);
        QCOMPARE(m_fixture.alerts->last().title(), alertTitle);
        QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Póngase en contacto con soporte."));
    }
}

QTEST_MAIN(TestOrdersSentFilters)
#include "tst_orderssentfilters.moc"
