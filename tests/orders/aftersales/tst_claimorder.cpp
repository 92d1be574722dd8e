// A claim about a sent order, from its row of the orders screen to the server and back.
#include "orders/support/OrdersTestFixture.h"

#include "app/kit/RoundedUITextView.h"
#include "app/kit/SharedViews.h"
#include "orders/OrdersScenes.h"
#include "orders/aftersales/ClaimOrderViewController.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/list/OrdersTableCells.h"
#include "platform/ui/AppWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// Built during static initialisation, so endpointPath has to work before main has made the
// application and before a fixture is set up.
const QString claimPath = OrdersTestFixture::endpointPath("claimOrder");

// Flattens the query items into a map. A repeated name would keep its last value, since insert
// replaces, and a missing name reads back as an empty string.
QHash<QString, QString> query(const RecordedRequest &request)
{
    QHash<QString, QString> items;
    for (const auto &[name, value] : request.queryItems())
        items.insert(name, value);
    return items;
}
}

class TestClaimOrder : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so no case sees
    // the requests or alerts of another.
    void init()
    {
        // On failure the macro returns from init, which skips the registration below and makes Qt
        // Test pass over the test function.
        QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.failure));
        registerAfterSalesScenes();
    }
    void cleanup()
    {
        // The window goes first, so its screens are gone before the fixture they were shown from
        // is torn down.
        m_window.reset();
        m_fixture.tearDown();
    }

    void theClaimButtonOpensTheClaimOfItsOrder();
    void anEmptyCommentIsNotSent();
    void aClaimGoesOutAsTypedAndTheListComesBack();
    void aRefusalKeepsTheComment();
    void anUpdateNeededAnswerHidesTheVeil();
    void keyPressesUnderTheVeilSendNothingMore_data();
    void keyPressesUnderTheVeilSendNothingMore();

private:
    // The orders screen over orders 17 (no point of sale) and 1234 at Bar Sol, and the
    // claim of the row `row` opened from it.
    ClaimOrderViewController *openClaim(int row)
    {
        // Taking the key out, rather than sending an empty string, makes order 17 the case of an
        // absent point of sale.
        QJsonObject bare = OrdersTestFixture::brochureRow(17);
        bare.remove(QStringLiteral("pdv"));
        QJsonObject barSol = OrdersTestFixture::brochureRow(1234);
        barSol.insert(QStringLiteral("pdv"), QStringLiteral("Bar Sol"));
        // QVERIFY returns from a void function and cannot be used in a helper with a result.
        // Failures here therefore come back as null, and the caller has to verify the pointer.
        m_screen = m_fixture.showOverList(OrdersTestFixture::listAnswer({bare, barSol}), m_window);
        if (!m_screen)
            return nullptr;
        // Highest number first: 1234 is row 0.
        auto *cell = qobject_cast<SentOrdersCell *>(m_screen->sentOrdersTable->cellForRowAt(IndexPath{0, row}));
        if (!cell)
            return nullptr;
        // click() runs the button's handler before it returns, so the presented screen can be read
        // on the next line without a wait.
        cell->claimOrderButton->click();
        return qobject_cast<ClaimOrderViewController *>(m_screen->presentedViewController());
    }

    // Declared before m_window because members are destroyed in reverse order: the window goes
    // before the fixture here too, as in cleanup.
    OrdersTestFixture m_fixture;
    std::unique_ptr<AppWindow> m_window;
    // Not owned here. openClaim sets it anew, so a test may use it only after that call has given
    // a claim.
    AllOrdersManagementViewController *m_screen = nullptr;
};

void TestClaimOrder::theClaimButtonOpensTheClaimOfItsOrder()
{
    ClaimOrderViewController *claim = openClaim(0);
    QVERIFY(claim);
    QCOMPARE(m_screen->sent->clainRowTag, 0);
    QCOMPARE(claim->orderId, qint64(1234));
    QCOMPARE(claim->titleLabel->text(), QStringLiteral("Nueva reclamación sobre el pedido 1234 - Bar Sol"));
    QVERIFY(claim->commentText->toPlainText().isEmpty());
    claim->dismiss();
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen->presentedViewController(), 3000);
    // The list, shown again, loads again.
    QTRY_COMPARE_WITH_TIMEOUT(m_screen->sentOrdersTable->numberOfRowsInSection(0), 2, 5000);
    // The row count may still be 2 from the first load, so it does not show by itself that the
    // reload has ended. The next row is tapped once the veil is gone.
    QTRY_VERIFY_WITH_TIMEOUT(m_screen->veloView->isHidden(), 5000);

    // An order without point of sale hands the empty name.
    auto *cell = qobject_cast<SentOrdersCell *>(m_screen->sentOrdersTable->cellForRowAt(IndexPath{0, 1}));
    // Taps on the screen already shown; openClaim would build a new one. The cell is looked up
    // after the reload, not kept from before it.
    cell->claimOrderButton->click();
    claim = qobject_cast<ClaimOrderViewController *>(m_screen->presentedViewController());
    QVERIFY(claim);
    QCOMPARE(m_screen->sent->clainRowTag, 1);
    QCOMPARE(claim->orderId, qint64(17));
    // Qt compares a null and an empty QString as equal, so this holds for either.
    QCOMPARE(claim->customerName, QString());
}

void TestClaimOrder::anEmptyCommentIsNotSent()
{
    ClaimOrderViewController *claim = openClaim(0);
    QVERIFY(claim);
    claim->sendClaimButton->click();
    // Read without a wait: the comment is checked locally, and the alert is up by the time click()
    // returns.
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Atencion"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Has de informar de un comentario."));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{"Ok"});
    // A request that must not come cannot be waited for, so the event loop runs for 100 ms to let
    // a stray one arrive before the count.
    QTest::qWait(100);
    QVERIFY(m_fixture.peer->requestsTo(claimPath).isEmpty());
}

void TestClaimOrder::aClaimGoesOutAsTypedAndTheListComesBack()
{
    // Scripted before the click, so the answer is in place when the request reaches the peer.
    m_fixture.peer->script(claimPath, ScriptedAnswer::json(200, R"({"msg":"Reclamación registrada."})", 200));
    ClaimOrderViewController *claim = openClaim(0);
    QVERIFY(claim);
    // Marks the edge of the empty check: no characters at all are stopped, while three blanks go
    // out, and untrimmed.
    claim->commentText->setPlainText(QStringLiteral("   "));
    claim->sendClaimButton->click();
    QVERIFY(!claim->veloView->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    const auto requests = m_fixture.peer->requestsTo(claimPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(query(requests.first()).value("order_id"), QStringLiteral("1234"));
    QCOMPARE(query(requests.first()).value("comment"), QStringLiteral("   "));
    QVERIFY(claim->veloView->isHidden());
    QVERIFY(claim->commentText->toPlainText().isEmpty());
    // Looks at the alert's own title to tell that there is none, which is more than finding its
    // text empty.
    QVERIFY(!m_fixture.alerts->last().alert.title);
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Reclamación registrada."));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{"Continuar"});
    // Counted before the tap, so that one more is the reload caused by going back. If 1 load was
    // seen here, the last line waits for 2.
    const qsizetype loads = m_fixture.listRequests().size();
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Continuar")));
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen->presentedViewController(), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.listRequests().size(), loads + 1, 5000);
}

void TestClaimOrder::aRefusalKeepsTheComment()
{
    m_fixture.peer->script(claimPath,
                           ScriptedAnswer::json(422, R"({"msg":"x","errors":{"a":["Uno."],"b":["Dos."]}})"));
    ClaimOrderViewController *claim = openClaim(0);
    QVERIFY(claim);
    claim->commentText->setPlainText(QStringLiteral("Faltan cartas"));
    claim->sendClaimButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Atención."));
    // The texts under "errors" are joined by line breaks, and the "x" of "msg" is not shown once
    // there are such texts.
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Uno.\nDos."));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{"Cancelar"});
    // Unlike after an accepted claim, the text stays, so the user can send it again without
    // retyping.
    QCOMPARE(claim->commentText->toPlainText(), QStringLiteral("Faltan cartas"));
    QVERIFY(claim->veloView->isHidden());
}

void TestClaimOrder::anUpdateNeededAnswerHidesTheVeil()
{
    m_fixture.peer->script(claimPath,
                           ScriptedAnswer::json(505, R"({"msg":"Actualice la aplicación.","update_link":"https://x.es"})"));
    ClaimOrderViewController *claim = openClaim(0);
    QVERIFY(claim);
    claim->commentText->setPlainText(QStringLiteral("Faltan cartas"));
    claim->sendClaimButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), (QStringList{"No", "Actualizar"}));
    QVERIFY(claim->veloView->isHidden());
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("No")));
    // Checked once with the alert open and again after it is answered, because declining the
    // update must not bring the veil back.
    QVERIFY(claim->veloView->isHidden());
    // The user can still leave.
    claim->backButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen->presentedViewController(), 3000);
}

void TestClaimOrder::keyPressesUnderTheVeilSendNothingMore_data()
{
    // The column name has to match the QFETCH in the test, and the streamed values have to be
    // exactly QList<int>, as Qt Test checks the type.
    QTest::addColumn<QList<int>>("keys");
    // Space presses a focused button, so without the block these three keys could add three claims
    // to the one clicked.
    QTest::newRow("space three times") << QList<int>{Qt::Key_Space, Qt::Key_Space, Qt::Key_Space};
    QTest::newRow("return, enter, space") << QList<int>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space};
    // Tab and Backtab try to move the focus about, so that the later keys could land on another
    // control.
    QTest::newRow("tab to the button, then space") << QList<int>{Qt::Key_Tab, Qt::Key_Space, Qt::Key_Backtab,
                                                                  Qt::Key_Return};
}

void TestClaimOrder::keyPressesUnderTheVeilSendNothingMore()
{
    QFETCH(QList<int>, keys);
    // The answer takes its time, as a slow connection's does.
    m_fixture.peer->script(claimPath, ScriptedAnswer::json(200, R"({"msg":"Reclamación registrada."})", 700));
    ClaimOrderViewController *claim = openClaim(0);
    QVERIFY(claim);
    // Keyboard focus needs an active window; before that, setFocus and the keys below would not
    // act as they do for a user.
    QTRY_VERIFY_WITH_TIMEOUT(claim->isVisible() && claim->window()->isActiveWindow(), 3000);
    claim->commentText->setFocus();
    QTest::keyClicks(claim->commentText, QStringLiteral("Faltan cartas"));
    // One click, which leaves the focus on the button, then keys while the claim is out.
    QTest::mouseClick(claim->sendClaimButton, Qt::LeftButton);
    QVERIFY(!claim->veloView->isHidden());
    for (int key : keys)
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key(key));
    QTest::mouseClick(claim->sendClaimButton, Qt::LeftButton);
    QTest::mouseClick(claim->backButton, Qt::LeftButton);
    // A Space or Return that reached the text would have added a blank or a line break.
    QCOMPARE(claim->commentText->toPlainText(), QStringLiteral("Faltan cartas"));
    // The click on the back button had no effect either: the claim stays up until its answer is
    // in.
    QCOMPARE(m_screen->presentedViewController(), claim);

    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    // Gives a second request or alert time to turn up before both are counted.
    QTest::qWait(200);
    QCOMPARE(m_fixture.peer->requestsTo(claimPath).size(), 1);
    QCOMPARE(m_fixture.alerts->count(), 1);
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Reclamación registrada."));
    QVERIFY(claim->veloView->isHidden());
    // The block ends with the answer, so another claim can be written and sent.
    QVERIFY(claim->sendClaimButton->isEnabled());
}

// Supplies main for this test alone. The moc file is included below because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_MAIN(TestClaimOrder)
#include "tst_claimorder.moc"
