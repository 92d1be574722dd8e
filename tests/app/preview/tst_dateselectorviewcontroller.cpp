/*
 * Checks what the date selector returns to the screen that presented it, and the orientation rules
 * of two preview scenes. DatesScreen stands in for the caller: it registers an unwind action, and
 * that action reads the date and identifier from the selector when a button closes it. The
 * table-driven test goes through accept and cancel, with and without a starting date or a changed
 * day.
 */
#include "app/preview/DateSelectorViewController.h"
#include "app/preview/ThemeView.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTest>

namespace {

// The presenting screen: its unwind action reads what the selector hands back.
class DatesScreen : public ViewController {
public:
    DatesScreen()
    {
        // The name is the link between the two screens: the selector's unwind is delivered to the
        // action registered under it. The result is read here, while the selector still exists as
        // the segue's source.
        registerUnwindAction(QStringLiteral("unwindSegue"), [this](const StoryboardSegue &segue) {
            ++unwinds;
            if (auto *selector = qobject_cast<DateSelectorViewController *>(segue.source)) {
                returnedDate = selector->newDate();
                returnedIdentifier = selector->identifier();
            }
        });
    }
    int unwinds = 0;
    // Stays empty unless the selector hands back a date, which is how a cancel is told from an
    // accept.
    std::optional<QDateTime> returnedDate;
    std::optional<int> returnedIdentifier;
};

}

class TestDateSelectorViewController : public QObject {
    Q_OBJECT
private slots:
    void handsBackTheDate_data()
    {
        QTest::addColumn<bool>("withDate");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("daysMoved");
        QTest::newRow("accept the given date untouched") << true << true << 0;
        QTest::newRow("accept without a given date") << false << true << 0;
        QTest::newRow("accept another day") << true << true << 3;
        QTest::newRow("cancel a given date") << true << false << 0;
        // A day picked before cancelling must be dropped, not handed back.
        QTest::newRow("cancel after moving") << true << false << 5;
        QTest::newRow("cancel without a given date") << false << false << 0;
    }
    void handsBackTheDate()
    {
        QFETCH(bool, withDate);
        QFETCH(bool, accept);
        QFETCH(int, daysMoved);
        // A time of day with milliseconds: accepting untouched keeps the whole moment.
        const QDateTime given(QDate(2026, 3, 14), QTime(17, 45, 12, 345));

        DatesScreen screen;
        screen.show();
        auto *selector = new DateSelectorViewController;
        selector->setIdentifier(7);
        if (withDate)
            selector->setDateToEdit(given);
        screen.present(selector);
        QVERIFY(selector->mainDatePicker());

        const QDateTime shown = selector->mainDatePicker()->date();
        // Without a given date the picker starts at the present moment. The 60 second margin
        // covers the time between creating it and this check.
        if (withDate)
            QCOMPARE(shown, given);
        else
            QVERIFY(qAbs(shown.secsTo(QDateTime::currentDateTime())) < 60);
        // Selecting a day in the calendar must change the date only. From 14 March 2026
        // 17:45:12.345, three days on gives 17 March at the same time to the millisecond.
        if (daysMoved)
            selector->mainDatePicker()->calendar()->setSelectedDate(shown.date().addDays(daysMoved));

        QTest::mouseClick(accept ? selector->acceptButton() : selector->cancelButton(), Qt::LeftButton);

        // Checked straight after the click with no waiting, so the unwind must run within the
        // click itself. The identifier comes back on cancel as well.
        QCOMPARE(screen.unwinds, 1);
        QCOMPARE(screen.returnedIdentifier, std::optional<int>(7));
        if (accept)
            QCOMPARE(screen.returnedDate, std::optional<QDateTime>(shown.addDays(daysMoved)));
        else
            QVERIFY(!screen.returnedDate);
        // The unwind closes the selector.
        QVERIFY(!screen.presentedViewController());
    }

    void pickerOpensOnTheGivenMonth()
    {
        DatesScreen screen;
        auto *selector = new DateSelectorViewController;
        selector->setDateToEdit(QDateTime(QDate(2019, 11, 2), QTime(9, 0)));
        screen.present(selector);
        QCOMPARE(selector->mainDatePicker()->calendar()->yearShown(), 2019);
        QCOMPARE(selector->mainDatePicker()->calendar()->monthShown(), 11);
        screen.dismiss();
    }

    void fixedScenesKeepToPortrait()
    {
        DateSelectorViewController selector;
        QVERIFY(!selector.shouldAutorotate());
        QCOMPARE(selector.supportedInterfaceOrientations(), Qt::ScreenOrientations(Qt::PortraitOrientation));
        ThemeView viewer;
        QVERIFY(viewer.prefersStatusBarHidden());
        QVERIFY(!viewer.shouldAutorotate());
        QCOMPARE(viewer.supportedInterfaceOrientations(), Qt::ScreenOrientations(Qt::PortraitOrientation));
        QCOMPARE(viewer.preferredInterfaceOrientationForPresentation(), Qt::PortraitOrientation);
    }
};

QTEST_MAIN(TestDateSelectorViewController)
#include "tst_dateselectorviewcontroller.moc"
