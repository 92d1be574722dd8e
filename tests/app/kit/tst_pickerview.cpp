// The wheel picker tells its delegate of every row the person moves to, whichever way,
// once per change; the screen's own selection and reloads stay silent.
#include "app/kit/PickerView.h"
#include "support/AccessibleNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QTest>

#include <memory>

namespace {
class Recorder : public PickerViewDataSource, public PickerViewDelegate {
public:
    QStringList titles{QStringLiteral("Mesa"), QStringLiteral("Puerta"), QStringLiteral("Taco"),
                       QStringLiteral("Meta"), QStringLiteral("Vinilo")};
    QList<QPair<int, int>> told; // (row, component)

    int numberOfComponents(PickerView *) override { return 2; }
    int numberOfRowsInComponent(PickerView *, int) override { return int(titles.size()); }
    QString titleForRow(PickerView *, int row, int) override { return titles.value(row); }
    void didSelectRow(PickerView *, int row, int component) override { told.append({row, component}); }
};

// Rows drawn by views of their own, of the kinds the screens make: a caption, a picture
// with a title, a picture with a name of its own, a picture beside a caption.
class ViewRows : public PickerViewDataSource, public PickerViewDelegate {
public:
    int numberOfComponents(PickerView *) override { return 1; }
    int numberOfRowsInComponent(PickerView *, int) override { return 4; }
    QString titleForRow(PickerView *, int row, int) override
    {
        return row == 1 ? QStringLiteral("Velmo Tostada") : QString();
    }
    QWidget *viewForRow(PickerView *, int row, int, QWidget *) override
    {
        if (row == 0)
            return new QLabel(QStringLiteral("Sevilla"));
        auto *picture = new QLabel;
        QPixmap pixels(8, 8);
        pixels.fill(Qt::red);
        picture->setPixmap(pixels);
        if (row == 2)
            picture->setAccessibleName(QStringLiteral("Rías Lager"));
        if (row != 3)
            return picture;
        auto *box = new QWidget;
        auto *layout = new QHBoxLayout(box);
        layout->addWidget(picture);
        layout->addWidget(new QLabel(QStringLiteral("Alhóndiga"), box));
        return box;
    }
};

QPoint centreOfRow(QListWidget *column, int row)
{
    return column->visualItemRect(column->item(row)).center();
}
}

class TestPickerView : public QObject {
    Q_OBJECT

    std::unique_ptr<PickerView> picker;
    Recorder recorder;

private slots:
    void init()
    {
        recorder.told.clear();
        picker = std::make_unique<PickerView>();
        picker->dataSource = &recorder;
        picker->delegate = &recorder;
        picker->reloadAllComponents();
        picker->resize(400, 300);
        picker->show();
        picker->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(picker.get()));
    }
    void cleanup() { picker.reset(); }

    // A row drawn by a view of its own is read out by what it shows.
    void rowsDrawnByViewsCarryTheirText()
    {
        ViewRows rows;
        PickerView drawn;
        drawn.dataSource = &rows;
        drawn.delegate = &rows;
        drawn.reloadAllComponents();
        QCOMPARE(AccessibleNames::ofRows(drawn.column(0)),
                 (QStringList{QStringLiteral("Sevilla"), QStringLiteral("Velmo Tostada"), QStringLiteral("Rías Lager"),
                              QStringLiteral("Alhóndiga")}));
        // Plain titles were read out already.
        QCOMPARE(AccessibleNames::ofRows(picker->column(0)), recorder.titles);
    }

    void keysMoveTheChoiceAndTellIt_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("toldRows");
        QTest::addColumn<int>("selected");
        QTest::newRow("down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down} << QList<int>{1, 2} << 2;
        QTest::newRow("down and up") << QList<int>{Qt::Key_Down, Qt::Key_Up} << QList<int>{1, 0} << 0;
        QTest::newRow("end") << QList<int>{Qt::Key_End} << QList<int>{4} << 4;
        QTest::newRow("up on the first row") << QList<int>{Qt::Key_Up} << QList<int>{} << 0;
        QTest::newRow("typing a title") << QList<int>{Qt::Key_T} << QList<int>{2} << 2;
    }

    void keysMoveTheChoiceAndTellIt()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, toldRows);
        QFETCH(int, selected);
        QListWidget *column = picker->column(1);
        column->setFocus(Qt::TabFocusReason);
        for (int key : keys)
            QTest::keyClick(column, Qt::Key(key));
        QList<QPair<int, int>> expected;
        for (int row : toldRows)
            expected.append({row, 1});
        QCOMPARE(recorder.told, expected);
        QCOMPARE(picker->selectedRowInComponent(1), selected);
        QCOMPARE(picker->selectedRowInComponent(0), 0);
    }

    void aClickAndAPressDragReleaseTellEachRowOnce()
    {
        QListWidget *column = picker->column(0);
        QTest::mouseClick(column->viewport(), Qt::LeftButton, {}, centreOfRow(column, 3));
        QCOMPARE(recorder.told, (QList<QPair<int, int>>{{3, 0}}));

        // Pressed on row 1, dragged over row 2 and released on row 4: the choice follows the
        // pointer, and the picker ends on the row under the release.
        recorder.told.clear();
        QTest::mousePress(column->viewport(), Qt::LeftButton, {}, centreOfRow(column, 1));
        QTest::mouseMove(column->viewport(), centreOfRow(column, 2));
        QTest::mouseMove(column->viewport(), centreOfRow(column, 4));
        QTest::mouseRelease(column->viewport(), Qt::LeftButton, {}, centreOfRow(column, 4));
        QCOMPARE(picker->selectedRowInComponent(0), 4);
        QVERIFY(!recorder.told.isEmpty());
        QCOMPARE(recorder.told.first(), (QPair<int, int>(1, 0)));
        QCOMPARE(recorder.told.last(), (QPair<int, int>(4, 0)));
        for (qsizetype i = 1; i < recorder.told.size(); ++i)
            QVERIFY2(recorder.told.at(i) != recorder.told.at(i - 1), "a row told twice in a row");
    }

    void theScreensOwnChoicesStaySilent()
    {
        picker->selectRow(3, 0);
        QCOMPARE(picker->selectedRowInComponent(0), 3);
        picker->reloadAllComponents();
        QCOMPARE(picker->selectedRowInComponent(0), 3);
        recorder.titles.removeLast();
        picker->reloadAllComponents();
        picker->selectRow(9, 0); // out of range: ignored
        QVERIFY(recorder.told.isEmpty());

        // The person's choice, made in code for them, is told once, also for the chosen row.
        picker->pickRow(2, 1);
        picker->pickRow(2, 1);
        QCOMPARE(recorder.told, (QList<QPair<int, int>>{{2, 1}, {2, 1}}));
        // After a reload the keys still reach the delegate.
        recorder.told.clear();
        picker->reloadAllComponents();
        picker->column(1)->setFocus();
        QTest::keyClick(picker->column(1), Qt::Key_Down);
        QCOMPARE(recorder.told, (QList<QPair<int, int>>{{3, 1}}));
    }
};

QTEST_MAIN(TestPickerView)
#include "tst_pickerview.moc"
