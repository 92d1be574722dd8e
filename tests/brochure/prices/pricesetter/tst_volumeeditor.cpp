// The volume editor of a price row: the volumes it offers, its range text, and what it
// does with the handler's answer.
#include "brochure/prices/volume/VolumeEditorViewController.h"

#include "platform/ui/AppWindow.h"
#include "platform/ui/RecordingAlertPresenter.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// Each test shows the editor in a window and then reads its picker, labels and button directly.
// QTest runs init and cleanup around every data row as well, so no window or recorded alert
// carries over to the next row.
class TestVolumeEditor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void offersEveryWholeVolumeOfTheRange_data();
    void offersEveryWholeVolumeOfTheRange();
    void startsOnTheStoredVolume();
    void savesThroughTheHandler();

private:
    VolumeEditorViewController *open(const PriceSetterProductRow &row);
    // The presenter installed as the shared one is also kept here, so tests can count and read the
    // alerts it received.
    std::shared_ptr<RecordingAlertPresenter> alerts;
    std::unique_ptr<AppWindow> window;
};

void TestVolumeEditor::init()
{
    alerts = std::make_shared<RecordingAlertPresenter>();
    AlertPresenter::installShared(alerts);
}

void TestVolumeEditor::cleanup()
{
    // The window goes first, so anything the editor does while closing still meets the recording
    // presenter.
    window.reset();
    AlertPresenter::installShared(nullptr);
}

VolumeEditorViewController *TestVolumeEditor::open(const PriceSetterProductRow &row)
{
    auto *editor = new VolumeEditorViewController;
    // The row is set before the editor reaches the window, so whatever the editor builds from it
    // finds the values in place.
    editor->product = row;
    window = std::make_unique<AppWindow>();
    window->resize(600, 500);
    window->setRootViewController(editor);
    window->show();
    return editor;
}

void TestVolumeEditor::offersEveryWholeVolumeOfTheRange_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<std::optional<qint64>>("minimum");
    QTest::addColumn<std::optional<qint64>>("maximum");
    // The expected count includes the leading "Vacío" row: 20 to 50 gives 31 volumes plus one, 32.
    // Without a maximum the list runs to 999, so 980 volumes plus one make 981. A missing minimum
    // or a row that is not editable leaves "Vacío" alone.
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("lastRow");
    QTest::addColumn<QString>("range");
    QTest::newRow("20 to 50") << true << std::optional<qint64>(20) << std::optional<qint64>(50) << 32 << "50 cl"
                              << QStringLiteral("Mín: 20 cl     Máx: 50 cl");
    QTest::newRow("no maximum") << true << std::optional<qint64>(20) << std::optional<qint64>() << 981 << "999 cl"
                                << QStringLiteral("Mín: 20 cl");
    QTest::newRow("one volume") << true << std::optional<qint64>(33) << std::optional<qint64>(33) << 2 << "33 cl"
                                << QStringLiteral("Mín: 33 cl     Máx: 33 cl");
    QTest::newRow("not editable") << false << std::optional<qint64>(20) << std::optional<qint64>(50) << 1
                                  << QStringLiteral("Vacío") << QStringLiteral("Mín: 20 cl     Máx: 50 cl");
    QTest::newRow("no minimum") << true << std::optional<qint64>() << std::optional<qint64>(50) << 1
                                << QStringLiteral("Vacío") << QStringLiteral("Mín:  cl     Máx: 50 cl");
}

void TestVolumeEditor::offersEveryWholeVolumeOfTheRange()
{
    QFETCH(bool, editable);
    QFETCH(std::optional<qint64>, minimum);
    QFETCH(std::optional<qint64>, maximum);
    QFETCH(int, rows);
    QFETCH(QString, lastRow);
    QFETCH(QString, range);
    PriceSetterProductRow row;
    row.brandName = QStringLiteral("Velmo Especial");
    row.productName = QStringLiteral("cana");
    row.isVolumeEditable = editable;
    row.minimumVolume = minimum;
    row.maximumVolume = maximum;
    auto *editor = open(row);
    QCOMPARE(editor->formatLabel->text(), QStringLiteral("Velmo Especial - cana"));
    // The count is compared first because a failed QCOMPARE leaves the function, so rows - 1 is a
    // valid index further down.
    QCOMPARE(editor->volumePickerView->numberOfRowsInComponent(0), rows);
    QCOMPARE(qobject_cast<QLabel *>(editor->volumePickerView->viewForRow(0, 0))->text(), QStringLiteral("Vacío"));
    QCOMPARE(qobject_cast<QLabel *>(editor->volumePickerView->viewForRow(rows - 1, 0))->text(), lastRow);
    QCOMPARE(editor->quantityRangeLabel->text(), range);
}

void TestVolumeEditor::startsOnTheStoredVolume()
{
    PriceSetterProductRow row;
    row.isVolumeEditable = true;
    row.minimumVolume = 20;
    row.maximumVolume = 50;
    row.volume = 25;
    auto *editor = open(row);
    // "Vacío" takes row 0, so a volume sits at volume - minimum + 1: 25 - 20 + 1 = 6.
    QCOMPARE(editor->volumePickerView->selectedRowInComponent(0), 6);
    // Closing here keeps the two windows apart; otherwise open would build the second before its
    // assignment destroyed the first.
    window.reset();
    // A stored volume outside the range leaves the picker on "Vacío".
    row.volume = 70;
    // By the same sum 70 would be row 51, while the last row is 31.
    editor = open(row);
    QCOMPARE(editor->volumePickerView->selectedRowInComponent(0), 0);
}

void TestVolumeEditor::savesThroughTheHandler()
{
    PriceSetterProductRow row;
    row.isVolumeEditable = true;
    row.minimumVolume = 20;
    row.maximumVolume = 50;
    auto *editor = open(row);
    QList<std::optional<qint64>> asked;
    bool accept = false;
    // The handler holds references to asked and accept, so the test can change the answer between
    // clicks. The references end with this function, so the handler must not run later than that.
    editor->changeVolumeHandler = [&](std::optional<qint64> volume, const PriceSetterProductRow &) {
        asked.append(volume);
        return accept;
    };
    editor->volumePickerView->pickRow(3, 0);
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    // Row 3 stands for 20 + 3 - 1 = 22.
    QCOMPARE(asked, (QList<std::optional<qint64>>{22}));
    QCOMPARE(alerts->count(), 1);
    QCOMPARE(alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(alerts->last().message(), QStringLiteral("No se ha podido guardar el cambio."));
    // A refusal keeps the user's choice, so the picker still stands on the row that was not saved.
    QCOMPARE(editor->volumePickerView->selectedRowInComponent(0), 3);

    // "Vacío" hands over no volume.
    accept = true;
    editor->volumePickerView->pickRow(0, 0);
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QCOMPARE(asked.last(), std::nullopt);
    // The count is still the one alert from the refusal, so an accepted save adds none.
    QCOMPARE(alerts->count(), 1);
}

QTEST_MAIN(TestVolumeEditor)
#include "tst_volumeeditor.moc"
