/*
 * Checks the customer search sheet against a scripted back-office peer: which request the criteria
 * produce, how an answer or a failure is listed, and how a row is picked or the sheet closed. Each
 * test gets a new fixture with a plain presenter as the window's root. Where an answer matters it
 * is scripted first, then the search is opened and the test waits for the list or the recorded
 * requests, since both come through the event loop. The chooser stands in for the form behind the
 * sheet and records the identifiers it is told.
 */
#include "ScreenFixture.h"

#include "app/shared/CustomerSearchViewController.h"
#include "platform/reachability/Reachability.h"
#include "support/AccessibleNames.h"
#include "support/LargeCatalogue.h"

#include "core/base/JSONCoders.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

namespace {
// Keeps a list and not just the last identifier, so a customer reported twice, or reported when
// none was picked, makes a comparison fail.
class ChosenCustomers : public CustomerSearchViewControllerDelegate {
public:
    QList<qint64> chosen;
    void didSelectCustomer(qint64 customerId) override { chosen.append(customerId); }
};

// The first customer carries the fields a row shows; the second has just an identifier and a name,
// which tests how a row copes with missing fields.
const QByteArray twoCustomers = "[{\"id\": 7, \"name\": \"Bar Manolo\", \"cod_orvo\": \"12345\", "
                                "\"managed_by_me\": true, \"placePostalCode\": \"28001\", \"placeLocality\": "
                                "\"Madrid\", \"placeProvinceName\": \"Madrid\"},"
                                "{\"id\": 9, \"name\": \"Taberna El Puerto\"}]";

// `count` customers with the identifiers 100, 101, …
QByteArray manyCustomers(int count)
{
    // The row number is the identifier less 100, so the choice of row 60 is expected as 160.
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"id", 100 + i}, {"name", QStringLiteral("Bar %1").arg(i)},
                                {"cod_orvo", QString::number(5000 + i)}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// Two customers with the identifiers 100 and 101.
const QByteArray twoCustomersInOrder = "[{\"id\": 100, \"name\": \"Bar Manolo\"}, {\"id\": 101, \"name\": \"Taberna El Puerto\"}]";

// Tells a key that was sent empty, which gives an empty string, from one that was not sent, which
// gives "<absent>". If a key occurs twice, the first value is returned.
QString query(const RecordedRequest &request, const QString &key)
{
    for (const auto &item : request.queryItems()) {
        if (item.first == key)
            return item.second;
    }
    return QStringLiteral("<absent>");
}
}

// The tests share the fixture, the chooser and the presenter through these members; init() renews
// or clears them, so no choice or request carries over from one test to the next.
class TestCustomerSearch : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScreenFixture> fixture;
    ChosenCustomers chooser;
    ViewController *presenter = nullptr;
    const QString searchPath = ScreenFixture::path(QStringLiteral("getCustomerDataFromOrvoCodeURL"));

    // Opens the search the way a form does: presented full screen, with the form's texts.
    CustomerSearchViewController *open(const QString &code = {}, const QString &name = {}, bool online = true)
    {
        // The delegate and both texts are set before the sheet is presented, because a search with
        // criteria starts as soon as it opens.
        auto *search = new CustomerSearchViewController;
        search->delegate = &chooser;
        search->codeCustomer = code;
        search->nameCustomer = name;
        // `online` is captured by value, since the route function is still called after open() has
        // returned.
        reachability::setDeviceRouteForTesting([online] { return online; });
        search->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        presenter->present(search);
        return search;
    }

    // The key pressed as a person presses it: to whatever has the focus in the window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key goes to the window and not to a chosen widget, so Qt delivers it by focus and a
        // wrong focus makes the test fail. The window must have been shown, or it has no handle.
        QTest::keyClick(fixture->window->windowHandle(), key, modifiers);
    }

    // The result row that has the keyboard, -1 when the focus is on none.
    static int focusedResultRow()
    {
        // The cast gives null both when nothing has the focus and when some other widget has it,
        // and both end as -1.
        auto *row = qobject_cast<CustomerViewCell *>(QApplication::focusWidget());
        return row ? row->indexPath().row : -1;
    }

    // The search open with a code, its answer `answer` listed, the window active.
    CustomerSearchViewController *openWithAnswer(const QByteArray &answer, int rows)
    {
        // The answer must be scripted before open(), which sends the request at once because a
        // code is given.
        fixture->peer.script(searchPath, ScriptedAnswer::json(200, answer));
        CustomerSearchViewController *search = open(QStringLiteral("5"));
        fixture->window->activateWindow();
        // Focus and key tests need an active window, as QApplication::focusWidget() is null
        // without one. A timeout here or below returns null, so callers check the result before
        // they use it.
        if (!QTest::qWaitForWindowActive(fixture->window.get()))
            return nullptr;
        // Waits for the rows and for veloView to be hidden, so that a test does not begin to press
        // keys while the search is still busy.
        if (!QTest::qWaitFor([&] { return search->customers.size() == rows && search->veloView->isHidden(); }, 5000))
            return nullptr;
        return search;
    }

    QString messageRow(CustomerSearchViewController *search)
    {
        // The first row is a message cell only when there are no customers to list. For another
        // kind of cell the placeholder text makes the comparison fail readably instead of using a
        // null pointer.
        auto *cell = qobject_cast<CustomerEmptyViewCell *>(search->customerTable->cellForRowAt({0, 0}));
        return cell ? cell->messageLabel->text() : QStringLiteral("<no message row>");
    }

private slots:
    void init()
    {
        fixture = std::make_unique<ScreenFixture>();
        QVERIFY(fixture->start());
        // The chooser is a member that outlives the fixture, so its list has to be emptied by
        // hand.
        chooser.chosen.clear();
        presenter = new ViewController;
        fixture->show(presenter);
    }
    void cleanup()
    {
        // The test route is set outside the fixture and would otherwise stay in force after this
        // test, such as the offline one.
        reachability::setDeviceRouteForTesting({});
        fixture.reset();
    }

    void noCriteriaAsksForOneWithoutARequest()
    {
        CustomerSearchViewController *search = open();
        QCOMPARE(search->customerTable->numberOfRowsInSection(0), 1);
        QCOMPARE(messageRow(search), CustomerSearchViewController::noCriteriaMessage);
        QVERIFY(search->veloView->isHidden());
        // A request that should not be sent can only be ruled out by giving it some time to
        // arrive.
        QTest::qWait(100);
        QVERIFY(fixture->peer.requests().isEmpty());
        // The message row is no customer.
        search->customerTable->selectRow({0, 0});
        QCOMPARE(presenter->presentedViewController(), search);
    }

    void aCodeSearchesAtOnceAndListsTheAnswer()
    {
        fixture->peer.script(searchPath, ScriptedAnswer::json(200, twoCustomers));
        CustomerSearchViewController *search = open(QStringLiteral("12345"));
        QCOMPARE(search->customerCodeTextField->text(), QStringLiteral("12345"));
        QTRY_COMPARE_WITH_TIMEOUT(search->customers.size(), 2, 5000);
        QVERIFY(search->veloView->isHidden());

        const QList<RecordedRequest> sent = fixture->peer.requestsTo(searchPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("GET"));
        QCOMPARE(query(sent.first(), "orvo"), QStringLiteral("12345"));
        // Criteria left blank are still sent, with an empty value: had a key been left out,
        // query() would give "<absent>" and the comparison would fail.
        for (const char *key : {"name", "zip", "municipio", "address_state_id"})
            QCOMPARE(query(sent.first(), QLatin1String(key)), QString());

        auto *first = qobject_cast<CustomerViewCell *>(search->customerTable->cellForRowAt({0, 0}));
        auto *second = qobject_cast<CustomerViewCell *>(search->customerTable->cellForRowAt({0, 1}));
        QVERIFY(first && second);
        QCOMPARE(first->customerCodeLabel->text(), QStringLiteral("12345"));
        QCOMPARE(first->customerNameButton->text(), QStringLiteral("Bar Manolo"));
        QCOMPARE(first->customerNameButton->palette().color(QPalette::WindowText), QColor::fromRgbF(0.3f, 1.0f, 0.53f));
        QCOMPARE(first->customerZipLabel->text(), QStringLiteral("28001"));
        QCOMPARE(first->cityLabel->text(), QStringLiteral("Madrid"));
        QCOMPARE(first->managedByMeLabel->text(), QStringLiteral("Si"));
        // This customer has no "cod_orvo" and no "managed_by_me": the code stays blank and the
        // flag reads as "No".
        QCOMPARE(second->customerCodeLabel->text(), QString());
        QCOMPARE(second->managedByMeLabel->text(), QStringLiteral("No"));

        QTest::mouseClick(second, Qt::LeftButton);
        // The choice is checked straight after the click, so the delegate must be told at once;
        // the sheet may take a moment longer to go.
        QCOMPARE(chooser.chosen, QList<qint64>({9}));
        QTRY_VERIFY_WITH_TIMEOUT(!presenter->presentedViewController(), 2000);
    }

    void anEmptyAnswerSaysNothingMatched()
    {
        fixture->peer.script(searchPath, ScriptedAnswer::json(200, "[]"));
        CustomerSearchViewController *search = open(QString(), QStringLiteral("Manolo"));
        QTRY_COMPARE_WITH_TIMEOUT(messageRow(search), CustomerSearchViewController::noMatchMessage, 5000);
        QCOMPARE(query(fixture->peer.requestsTo(searchPath).first(), "name"), QStringLiteral("Manolo"));
        // The message row can be selected like any other, but it must neither report a customer
        // nor close the sheet.
        search->customerTable->selectRow({0, 0});
        QVERIFY(chooser.chosen.isEmpty());
        QCOMPARE(presenter->presentedViewController(), search);
    }

    void failureShowsTheServerMessagesInTheRow_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // With no "errors" in the body, "msg" itself is the text shown.
        QTest::newRow("one message") << 500 << QByteArray("{\"msg\": \"Error interno\"}") << "Error interno";
        // When "errors" is present its texts replace "msg", one to a line, so the "x" must not
        // appear.
        QTest::newRow("two messages") << 422
                                      << QByteArray("{\"msg\": \"x\", \"errors\": {\"orvo\": [\"Código mal\", "
                                                    "\"Demasiado largo\"]}}")
                                      << "Código mal\nDemasiado largo";
    }

    void failureShowsTheServerMessagesInTheRow()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        fixture->peer.script(searchPath, ScriptedAnswer::json(status, body));
        CustomerSearchViewController *search = open(QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(messageRow(search), message, 5000);
        QVERIFY(search->customers.isEmpty());
        QVERIFY(search->veloView->isHidden());
        // A server failure is told in the list's message row alone, unlike the update and offline
        // cases, which raise an alert.
        QVERIFY(fixture->alerts->isEmpty());
    }

    void anUpdateNeededAnswerShowsTheUpdateAlert()
    {
        // Status 505 with an "update_link" is handled apart from the other failures: it raises an
        // alert with a button to update.
        fixture->peer.script(searchPath,
                             ScriptedAnswer::json(505, "{\"msg\": \"Actualiza\", \"update_link\": \"https://example.com/app\"}"));
        open(QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(fixture->alerts->count(), 1, 5000);
        QCOMPARE(fixture->alerts->last().title(), QStringLiteral("Atención"));
        QCOMPARE(fixture->alerts->last().message(), QStringLiteral("Actualiza"));
        QCOMPARE(fixture->alerts->last().buttonTitles(), QStringList({"No", "Actualizar"}));
    }

    void offlineShowsTheConnectionAlertAndKeepsTheList()
    {
        CustomerSearchViewController *search = open(QStringLiteral("1"), QString(), false);
        // There is no wait before this check: the alert must be up by the time the sheet has been
        // presented.
        QCOMPARE(fixture->alerts->count(), 1);
        QCOMPARE(fixture->alerts->last().title(), QStringLiteral("Atención"));
        QCOMPARE(fixture->alerts->last().message(), QStringLiteral("Sin conexión a internet."));
        QCOMPARE(fixture->alerts->last().buttonTitles(), QStringList({"Aceptar"}));
        QVERIFY(search->veloView->isHidden());
        QTest::qWait(100);
        QVERIFY(fixture->peer.requests().isEmpty());
    }

    void provinceRowSendsThatProvincesIdentifier()
    {
        fixture->peer.script(searchPath, ScriptedAnswer::json(200, "[]"));
        CustomerSearchViewController *search = open();
        // Row 0 is "Todas", so the picker has one row more than there are provinces, and row n
        // stands for province n - 1.
        QCOMPARE(search->provincePickerView->numberOfRowsInComponent(0), search->addressStates.size() + 1);
        auto *all = qobject_cast<QLabel *>(search->provincePickerView->viewForRow(0, 0));
        QVERIFY(all);
        QCOMPARE(all->text(), QStringLiteral("Todas"));
        QVERIFY(search->addressStates.size() >= 3);
        // Row 3 is the province at index 2, hence the check for at least three provinces. Opening
        // without criteria sent nothing, so the single request counted below comes from this pick.
        search->provincePickerView->pickRow(3, 0);
        QTRY_COMPARE_WITH_TIMEOUT(fixture->peer.requestsTo(searchPath).size(), 1, 5000);
        QCOMPARE(query(fixture->peer.requestsTo(searchPath).first(), "address_state_id"),
                 QString::number(search->addressStates.at(2).id));
    }

    // A screen reader reads each province row by its name.
    void provinceRowsAreReadOutByName()
    {
        fixture->peer.script(searchPath, ScriptedAnswer::json(200, "[]"));
        CustomerSearchViewController *search = open();
        QStringList shown{QStringLiteral("Todas")};
        for (const auto &state : search->addressStates)
            shown.append(state.name);
        // "Todas" and at least three provinces, so that the comparison cannot pass on a nearly
        // empty catalogue.
        QVERIFY(shown.size() >= 4);
        QCOMPARE(AccessibleNames::ofRows(search->provincePickerView->column(0)), shown);
    }

    void codeFieldKeepsTenCharacters()
    {
        CustomerSearchViewController *search = open();
        search->customerCodeTextField->setFocus();
        // Eleven characters are typed and the last one, the second "1", is dropped.
        QTest::keyClicks(search->customerCodeTextField.data(), "12345678901");
        QCOMPARE(search->customerCodeTextField->text(), QStringLiteral("1234567890"));
    }

    void movingToAnotherFieldSearchesOnlyAfterAChange()
    {
        fixture->peer.script(searchPath, ScriptedAnswer::json(200, "[]"));
        CustomerSearchViewController *search = open();
        // The search here starts from focus changes, and those need an active window.
        QVERIFY(QTest::qWaitForWindowActive(fixture->window.get()));
        // Moves the focus with the fields as they were when the sheet opened, which must not start
        // a search.
        search->customerZipTextField->setFocus();
        QTest::qWait(50);
        QVERIFY(fixture->peer.requests().isEmpty());
        search->customerNameTextField->setFocus();
        QTest::keyClicks(search->customerNameTextField.data(), "Bar");
        // Leaving the name field after typing is what starts the search; the typing alone does not
        // have to.
        search->customerZipTextField->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(fixture->peer.requestsTo(searchPath).size(), 1, 5000);
        QCOMPARE(query(fixture->peer.requestsTo(searchPath).first(), "name"), QStringLiteral("Bar"));
    }

    void clearingAFieldSearchesAgain()
    {
        fixture->peer.script(searchPath, ScriptedAnswer::json(200, "[]"));
        CustomerSearchViewController *search = open(QStringLiteral("12"), QStringLiteral("Bar"));
        // Waits for the search made on opening, so that the second request can only come from the
        // clear button.
        QTRY_COMPARE_WITH_TIMEOUT(fixture->peer.requestsTo(searchPath).size(), 1, 5000);
        QVERIFY(search->customerNameTextField->actionButton());
        QTest::mouseClick(search->customerNameTextField->actionButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(fixture->peer.requestsTo(searchPath).size(), 2, 5000);
        const RecordedRequest again = fixture->peer.requestsTo(searchPath).last();
        // The new request keeps the criteria that were not cleared: the code is still "12" while
        // the name is sent empty.
        QCOMPARE(query(again, "orvo"), QStringLiteral("12"));
        QCOMPARE(query(again, "name"), QString());
    }

    void onlyTheLatestSearchsAnswerIsShown()
    {
        // The first search's answer comes late and must not replace the second's.
        fixture->peer.script(searchPath, {ScriptedAnswer::json(200, twoCustomers, 800),
                                          ScriptedAnswer::json(200, "[]")});
        CustomerSearchViewController *search = open(QStringLiteral("12345"));
        // The first request must have reached the peer before the second is sent, so that the
        // delayed answer belongs to the first.
        QTRY_COMPARE_WITH_TIMEOUT(fixture->peer.requestsTo(searchPath).size(), 1, 5000);
        search->customerCodeTextField->setText(QStringLiteral("999"));
        search->searchCustomers();
        QTRY_COMPARE_WITH_TIMEOUT(messageRow(search), CustomerSearchViewController::noMatchMessage, 5000);
        // The first answer is delayed by 800 ms, so after 1200 ms it has had time to arrive and
        // the list must still be empty.
        QTest::qWait(1200);
        QVERIFY(search->customers.isEmpty());
        QCOMPARE(messageRow(search), CustomerSearchViewController::noMatchMessage);
        QVERIFY(search->veloView->isHidden());
    }

    // A rep without a mouse: Tab goes from "Cerrar" through the four fields and the
    // province picker into the results, where the arrows walk the rows (the list scrolling
    // along, its cells made as they come) and Return, Enter or Space picks the focused one.
    void theKeyboardPicksACustomer_data()
    {
        QTest::addColumn<int>("customers");
        QTest::addColumn<bool>("largeCatalogue");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<qint64>("chosen");
        QTest::newRow("Return on the first row") << 2 << false << QList<int>{Qt::Key_Return} << qint64(100);
        QTest::newRow("Down, Enter") << 2 << false << QList<int>{Qt::Key_Down, Qt::Key_Enter} << qint64(101);
        // With two rows the second Down has nowhere to go, so the focus stays on row 1 and Space
        // picks 101.
        QTest::newRow("Down past the last, Space") << 2 << false
                                                   << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Space}
                                                   << qint64(101);
        QTest::newRow("Down, Up, Return") << 2 << false << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}
                                          << qint64(100);
        // Tab lands on row 0, sixty Downs lead to row 60, and its identifier is 100 + 60 = 160.
        QList<int> far(60, Qt::Key_Down);
        far.append(Qt::Key_Return);
        QTest::newRow("sixty rows down a long list, large catalogue") << 300 << true << far << qint64(160);
        // End goes to row 299 of 300 and Up to row 298, so 398 is chosen.
        QTest::newRow("End, Up, Return, large catalogue")
            << 300 << true << QList<int>{Qt::Key_End, Qt::Key_Up, Qt::Key_Return} << qint64(398);
    }

    void theKeyboardPicksACustomer()
    {
        QFETCH(int, customers);
        QFETCH(bool, largeCatalogue);
        QFETCH(QList<int>, keys);
        QFETCH(qint64, chosen);
        if (largeCatalogue) {
            // The catalogue is replaced before the search opens, because the screen takes its
            // provinces from there. The path is built from the VELMO_TEST_DATA environment
            // variable, which has to be set for these rows.
            auto large = decodeJSON<ApplicationInformation>(generateLargeCatalogue(
                qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/catalogue/applicationInformation.json")));
            QVERIFY2(large.ok(), qPrintable(large.error().toString()));
            fixture->catalogue() = std::move(large).value();
        }
        // Both answers number their customers from 100, so the expected identifiers are worked out
        // the same way for either.
        CustomerSearchViewController *search = openWithAnswer(customers == 2 ? twoCustomersInOrder : manyCustomers(customers),
                                                              customers);
        QVERIFY(search);
        if (largeCatalogue)
            QVERIFY(search->addressStates.size() >= 3);

        // Tab from where the sheet put the focus: each field, the picker, then a row.
        const QList<QWidget *> before{search->closeButton, search->customerCodeTextField, search->customerNameTextField,
                                      search->customerZipTextField, search->cityTextField};
        QList<QWidget *> reached;
        // The focus is looked at before each Tab, so the loop stops on the first result row it
        // reaches. The limit of ten ends it when no row is ever reached, which the check on `row`
        // then reports.
        for (int i = 0; i < 10 && !qobject_cast<CustomerViewCell *>(QApplication::focusWidget()); ++i) {
            press(Qt::Key_Tab);
            reached.append(QApplication::focusWidget());
        }
        // A stop that Tab passed over fails here under its object name; the order of the stops is
        // not compared.
        for (QWidget *stop : before)
            QVERIFY2(reached.contains(stop), qPrintable(stop->objectName()));
        auto *row = qobject_cast<CustomerViewCell *>(QApplication::focusWidget());
        QVERIFY2(row, "Tab never reached a result row");
        QCOMPARE(row->indexPath().row, 0);
        // No field took the Tab that brought the focus here for a search of its own.
        QCOMPARE(fixture->peer.requestsTo(searchPath).size(), 1);

        for (int key : keys)
            press(Qt::Key(key));
        QCOMPARE(chooser.chosen, QList<qint64>({chosen}));
        QTRY_VERIFY_WITH_TIMEOUT(!presenter->presentedViewController(), 2000);
    }

    // Tab leaves the results for the controls beside them and stays inside the sheet;
    // Backtab comes back to the row that had the focus.
    void tabLeavesTheResultsAndComesBack()
    {
        CustomerSearchViewController *search = openWithAnswer(twoCustomersInOrder, 2);
        QVERIFY(search);
        // Focus given to the table must end up on one of its row cells, not on the table itself.
        search->customerTable->setFocus(Qt::TabFocusReason);
        QVERIFY(qobject_cast<CustomerViewCell *>(QApplication::focusWidget()));
        // Row 1 and not row 0, so that the return by Backtab shows the row was remembered and not
        // simply started from the top.
        press(Qt::Key_Down);
        QCOMPARE(focusedResultRow(), 1);
        press(Qt::Key_Tab);
        QWidget *after = QApplication::focusWidget();
        QVERIFY(after);
        QVERIFY(!search->customerTable->isAncestorOf(after));
        // The sheet must hold the focus: Tab may not go on to the presenter behind it.
        QVERIFY(search->isAncestorOf(after));
        press(Qt::Key_Backtab);
        QCOMPARE(focusedResultRow(), 1);
        QVERIFY(chooser.chosen.isEmpty());
    }

    // Escape is the sheet's "Cerrar", wherever the focus is inside it: nothing is chosen.
    void escapeClosesTheSearch_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::newRow("on a field") << "customerNameTextField";
        QTest::newRow("on a result row") << "row";
        QTest::newRow("on Cerrar") << "closeButton";
        QTest::newRow("on the province picker") << "provincePickerView";
    }

    void escapeClosesTheSearch()
    {
        QFETCH(QString, focused);
        CustomerSearchViewController *search = openWithAnswer(twoCustomersInOrder, 2);
        QVERIFY(search);
        // Apart from "row", the value is the object name of the widget to focus, so renaming one
        // of those objects breaks its test row.
        if (focused == QLatin1String("row"))
            search->customerTable->setFocus(Qt::TabFocusReason);
        else
            search->findChild<QWidget *>(focused)->setFocus(Qt::TabFocusReason);
        // Makes sure the focus was really taken inside the sheet, or Escape would be tried from
        // the wrong place.
        QVERIFY(search->isAncestorOf(QApplication::focusWidget()));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter->presentedViewController(), 2000);
        QVERIFY(chooser.chosen.isEmpty());
        // Still only the request made on opening: closing from a field must not count as leaving
        // it and search again.
        QCOMPARE(fixture->peer.requestsTo(searchPath).size(), 1);
    }

    void closeLeavesWithoutTellingTheForm()
    {
        CustomerSearchViewController *search = open();
        QTest::mouseClick(search->closeButton.data(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter->presentedViewController(), 2000);
        QVERIFY(chooser.chosen.isEmpty());
    }
};

QTEST_MAIN(TestCustomerSearch)
#include "tst_customersearch.moc"
