/*
 * Follows a saved textile order from its row in the orders list into the textile section. The test
 * writes a draft to disk, opens the orders screen, taps the row's edit button and agrees to the
 * question. It then checks the shared editing state, the session's application type and the cart
 * strip of the garments screen. The scenes and the editing hook are installed once the fixture is
 * up.
 */
#include "orders/support/OrdersTestFixture.h"

#include "app/shared/TableView.h"
#include "core/AppSingleton.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/list/OrdersTableCells.h"
#include "textile/TextileScenes.h"
#include "textile/editing/TextileIntermediateData.h"
#include "textile/menu/TextileMenuViewController.h"
#include "textile/products/TextileProductsViewController.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

#include <QPushButton>
#include <QTest>

void registerTextileMenuScenes();
void registerTextileProductsScenes();
void installTextileOrderEditing();

// A saved textile order opened from the orders list: it becomes the order in progress
// and the textile section opens over the list.
class TextileOrderEditingTest : public QObject {
    Q_OBJECT

private:
    OrdersTestFixture fixture;
    std::unique_ptr<AppWindow> window;

private slots:
    void init()
    {
        QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
        registerTextileMenuScenes();
        registerTextileProductsScenes();
        installTextileOrderEditing();
    }

    void cleanup()
    {
        // The window goes first, so that its screens are gone before the fixture takes away what
        // they work with.
        window.reset();
        fixture.tearDown();
        // The loader is static and would stay in place for the next test, so it is emptied by
        // hand.
        AllOrdersManagementViewController::setTextileOrderLoader({});
    }

    void aSavedDraftOpensInTheTextileSection()
    {
        SaveTextileOrder saved = OrdersTestFixture::textileOrder(std::nullopt, QStringLiteral("Bar Sol"));
        // One line: article 1 with 4 units, which is the 4 that totalUnits must report later.
        saved.orderInformation.orderLines = {{1, 4}};
        saved.orderInformation.message = QStringLiteral("Bar Sol");
        QVERIFY(OrdersTestFixture::saveTextile(QStringLiteral("Polos"), saved, OrderDiskManager::DirectoryName::draft));
        // Something of another order is in progress: the saved one replaces it.
        auto before = TextileIntermediateData::shared();
        before->customizedText = QStringLiteral("Otro bar");

        // The server's list is empty, so the row found below can only come from the draft on disk.
        fixture.scriptList(OrdersTestFixture::listAnswer({}));
        AllOrdersManagementViewController *screen = nullptr;
        window = fixture.showOrdersScreen(&screen);
        QVERIFY(screen);
        // The veil hides once loading has ended; the rows are not looked at before that.
        QVERIFY(QTest::qWaitFor([screen] { return screen->veloView->isHidden(); }, 5000));
        // The row is found by file name, not by position; -1 remains when the draft is not listed
        // and fails the check below.
        int row = -1;
        for (int i = 0; i < screen->draftsOrderList.size(); ++i) {
            if (screen->draftsOrderList.at(i).filename == QStringLiteral("Polos.qzd"))
                row = i;
        }
        QVERIFY(row >= 0);
        auto *cell = qobject_cast<SavedOrdersCell *>(screen->savedOrdersTable->cellForRowAt(IndexPath{0, row}));
        QVERIFY(cell);
        // click() also works on a hidden button, so visibility has to be checked separately.
        QVERIFY(cell->editButton->isVisible());
        cell->editButton->click();
        QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));

        auto *menu = qobject_cast<TextileMenuViewController *>(screen->presentedViewController());
        QVERIFY(menu);
        const auto state = TextileIntermediateData::shared();
        // Opening must swap in another state object; refilling the old one would not pass.
        QVERIFY(state != before);
        QCOMPARE(state->customizedText, std::optional<QString>(QStringLiteral("Bar Sol")));
        QCOMPARE(state->totalUnits(), quint64(4));
        QCOMPARE(AppSingleton::shared().actualApplicationType, std::optional<ApplicationType>(ApplicationType::textil));

        // The garments show the opened cart in their strip.
        QTest::mouseClick(menu->menuButton(TextileMenuViewController::productListPosition), Qt::LeftButton);
        auto *picker = qobject_cast<TextileProductsViewController *>(menu->activeViewController());
        QVERIFY(picker);
        // The strip counts articles, not units: one item although the cart holds 4 units.
        QCOMPARE(picker->shoppingCartCollectionView->numberOfItemsInSection(0), 1);
        QVERIFY(picker->shoppingCartCollectionView->isVisible());
    }
};

QTEST_MAIN(TextileOrderEditingTest)
#include "tst_textileorderediting.moc"
