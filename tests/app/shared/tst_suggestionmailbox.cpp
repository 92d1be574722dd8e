/*
 * Drives the suggestion screen through its real widgets against a scripted peer. A test prepares
 * the categories and the peer's answer, calls open(), clicks the send button, and then reads the
 * alerts, the veil and the requests the peer recorded. Every test gets a new fixture from init(),
 * so alerts and requests start empty and the segue counter starts at zero. Refusals made by the
 * screen itself are checked right after the click, while outcomes that need an answer are polled
 * for up to five seconds.
 */
#include "ScreenFixture.h"

#include "app/shared/SuggestonMailboxViewController.h"
#include "support/AccessibleNames.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// Returns the value of the first item with this key. The marker for a missing key keeps a field
// that was never sent apart from one sent empty, and it shows up readably in a failed comparison.
QString formValue(const RecordedRequest &request, const QString &key)
{
    for (const auto &item : request.queryItems()) {
        if (item.first == key)
            return item.second;
    }
    return QStringLiteral("<absent>");
}
}

class TestSuggestionMailbox : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScreenFixture> fixture;
    // Used both to script the answer and to look up the recorded requests, so the two cannot drift
    // apart.
    const QString sendPath = ScreenFixture::path(QStringLiteral("suggestionMailboxAdd"));
    int segues = 0;

    SuggestonMailboxViewController *open()
    {
        auto *screen = new SuggestonMailboxViewController;
        // Stands in for the real destination: the builder counts its calls and hands back a plain
        // controller. It is registered before the screen is shown, so it is in place before any
        // test can tap its way to it.
        screen->registerSegue(SuggestonMailboxViewController::sentSegueIdentifier, SegueKind::Present, [this] {
            ++segues;
            return new ViewController;
        });
        fixture->show(screen);
        return screen;
    }

private slots:
    void init()
    {
        fixture = std::make_unique<ScreenFixture>();
        QVERIFY(fixture->start());
        segues = 0;
        // The ids deliberately differ from the row numbers: row 0 is id 4, row 1 is id 8 and row 2
        // is id 15. A screen that sent the row instead of the id would fail the category_id
        // checks.
        fixture->catalogue().suggestionCategories = {{4, QStringLiteral("Material")},
                                                     {8, QStringLiteral("Aplicación")},
                                                     {15, QStringLiteral("Otros")}};
    }
    void cleanup() { fixture.reset(); }

    void pickerShowsTheCategories()
    {
        SuggestonMailboxViewController *screen = open();
        QCOMPARE(screen->categoryPickerView->numberOfRowsInComponent(0), 3);
        auto *row = qobject_cast<QLabel *>(screen->categoryPickerView->viewForRow(1, 0));
        // A failed QVERIFY leaves the test here, so the label is not dereferenced when the cast
        // gives null.
        QVERIFY(row);
        QCOMPARE(row->text(), QStringLiteral("Aplicación"));
        QCOMPARE(row->alignment(), Qt::AlignCenter);
    }

    // A screen reader reads each category row by its name.
    void categoryRowsAreReadOutByName()
    {
        SuggestonMailboxViewController *screen = open();
        QCOMPARE(AccessibleNames::ofRows(screen->categoryPickerView->column(0)),
                 (QStringList{QStringLiteral("Material"), QStringLiteral("Aplicación"), QStringLiteral("Otros")}));
    }

    void anEmptyMessageIsNotSent()
    {
        SuggestonMailboxViewController *screen = open();
        QTest::mouseClick(screen->sendButton.data(), Qt::LeftButton);
        QCOMPARE(fixture->alerts->count(), 1);
        QCOMPARE(fixture->alerts->last().title(), QStringLiteral("Atencion"));
        QCOMPARE(fixture->alerts->last().message(), QStringLiteral("Has de informar de un mensaje."));
        QCOMPARE(fixture->alerts->last().buttonTitles(), QStringList({"Ok"}));
        QVERIFY(screen->veloView->isHidden());
        // Runs the event loop for a moment so that a wrongly sent request could reach the peer.
        // Without the wait the list would be empty whether or not the screen had sent something.
        QTest::qWait(100);
        QVERIFY(fixture->peer.requests().isEmpty());
    }

    void aSentSuggestionShowsTheAnswerAndMovesOn_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("words") << "Faltan posavasos";
        // Only a truly empty text is refused. Three blanks count as a message and must arrive
        // untrimmed, since the body is compared with the same string.
        QTest::newRow("only blanks") << "   ";
    }

    void aSentSuggestionShowsTheAnswerAndMovesOn()
    {
        QFETCH(QString, message);
        fixture->peer.script(sendPath, ScriptedAnswer::json(200, "{\"msg\": \"Gracias por tu sugerencia.\"}"));
        SuggestonMailboxViewController *screen = open();
        // Row 2 is the third category, so the request must carry id 15.
        screen->categoryPickerView->pickRow(2, 0);
        screen->commentText->setPlainText(message);
        QTest::mouseClick(screen->sendButton.data(), Qt::LeftButton);
        // Read before the event loop runs again, so the answer cannot have been handled yet and
        // the veil must still cover the screen.
        QVERIFY(!screen->veloView->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(fixture->alerts->count(), 1, 5000);
        QVERIFY(screen->veloView->isHidden());

        const QList<RecordedRequest> sent = fixture->peer.requestsTo(sendPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("POST"));
        QCOMPARE(formValue(sent.first(), "category_id"), QStringLiteral("15"));
        QCOMPARE(formValue(sent.first(), "body"), message);

        // Checks that the title is unset, which is stricter than comparing it with an empty
        // string.
        QVERIFY(!fixture->alerts->last().alert.title.has_value());
        QCOMPARE(fixture->alerts->last().message(), QStringLiteral("Gracias por tu sugerencia."));
        QCOMPARE(fixture->alerts->last().buttonTitles(), QStringList({"Continuar"}));
        // The answer alone must not move on: the count is still 0 with the alert up and becomes 1
        // only after its button is tapped.
        QCOMPARE(segues, 0);
        QVERIFY(fixture->alerts->tap(QStringLiteral("Continuar")));
        QCOMPARE(segues, 1);
        QCOMPARE(screen->commentText->toPlainText(), message);
    }

    void aFailureListsTheMessages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        // When the answer has field errors, they are shown one per line and the general msg, here
        // "x", is left out. The second row has no errors, so its msg is shown instead.
        QTest::newRow("two messages") << 422
                                      << QByteArray("{\"msg\": \"x\", \"errors\": {\"body\": [\"Muy corto\", "
                                                    "\"Sin categoría\"]}}")
                                      << "Muy corto\nSin categoría";
        QTest::newRow("server message") << 500 << QByteArray("{\"msg\": \"Caído\"}") << "Caído";
    }

    void aFailureListsTheMessages()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        fixture->peer.script(sendPath, ScriptedAnswer::json(status, body));
        SuggestonMailboxViewController *screen = open();
        screen->commentText->setPlainText(QStringLiteral("Hola"));
        QTest::mouseClick(screen->sendButton.data(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(fixture->alerts->count(), 1, 5000);
        QCOMPARE(fixture->alerts->last().title(), QStringLiteral("Atención."));
        QCOMPARE(fixture->alerts->last().message(), shown);
        QCOMPARE(fixture->alerts->last().buttonTitles(), QStringList({"Cancelar"}));
        QVERIFY(screen->veloView->isHidden());
        QCOMPARE(screen->commentText->toPlainText(), QStringLiteral("Hola"));
        // No row was picked in this test, so the first category, id 4, is the one sent.
        QCOMPARE(formValue(fixture->peer.requestsTo(sendPath).first(), "category_id"), QStringLiteral("4"));
    }

    void anUpdateNeededAnswerShowsTheUpdateAlert()
    {
        // Status 505 with an update link leads to a different alert from other failures: its title
        // has no full stop and it offers two buttons.
        fixture->peer.script(sendPath,
                             ScriptedAnswer::json(505, "{\"msg\": \"Actualiza\", \"update_link\": \"https://example.com/app\"}"));
        SuggestonMailboxViewController *screen = open();
        screen->commentText->setPlainText(QStringLiteral("Hola"));
        QTest::mouseClick(screen->sendButton.data(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(fixture->alerts->count(), 1, 5000);
        QCOMPARE(fixture->alerts->last().title(), QStringLiteral("Atención"));
        QCOMPARE(fixture->alerts->last().buttonTitles(), QStringList({"No", "Actualizar"}));
    }

    void withoutCategoriesNothingIsSent()
    {
        // Emptied before open(), so the screen is built without categories. The text below is
        // filled in so that the empty message check cannot be what raises the alert.
        fixture->catalogue().suggestionCategories.clear();
        SuggestonMailboxViewController *screen = open();
        screen->commentText->setPlainText(QStringLiteral("Hola"));
        QTest::mouseClick(screen->sendButton.data(), Qt::LeftButton);
        QCOMPARE(fixture->alerts->count(), 1);
        QCOMPARE(fixture->alerts->last().message(), SuggestonMailboxViewController::noCategoryText);
        QTest::qWait(100);
        QVERIFY(fixture->peer.requests().isEmpty());
    }
};

QTEST_MAIN(TestSuggestionMailbox)
#include "tst_suggestionmailbox.moc"
