// "Marcas" opened as a rep opens it, through the brochure menu of the app's window with
// every scene the program registers, on a big brewer's catalogue (bench/LargeCatalogue:
// 700 brands of 12 formats): the list is the catalogue's brands, in order, filled into
// the table once; it is built again only when its catalogue or its filter changes; and
// leaving the step gives its pictures back.
#include "FlowTestFixture.h"

#include "../../../../bench/LargeCatalogue.h"

#include "app/AppScenes.h"
#include "app/shared/CellPictures.h"
#include "app/shared/RoundedUITextField.h"
#include "brochure/content/products/BrochureProductListViewController.h"
#include "brochure/flow/BrochureFlowScenes.h"
#include "brochure/flow/menu/BrochureMenuViewController.h"
#include "brochure/flow/tiles/BrandSelectorCell.h"
#include "brochure/flow/tiles/SelectableHighlightableElement.h"
#include "brochure/flow/tiles/TileAppearance.h"
#include "core/AppSingleton.h"
#include "core/JSONCoders.h"
#include "core/LoginResult.h"
#include "platform/images/ImageCache.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

#include <QApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using Screen = BrochureProductListViewController;

class TestBrochureBrands : public QObject {
    Q_OBJECT

    FlowTestFixture fixture;
    std::unique_ptr<AppWindow> window;
    QPointer<BrochureMenuViewController> menu;

    bool useLargeCatalogue()
    {
        QByteArray bytes = generateLargeCatalogue(qEnvironmentVariable("VELMO_TEST_DATA")
                                                  + QStringLiteral("/catalogue/applicationInformation.json"));
        bytes.replace("http://127.0.0.1:8080", fixture.peer->baseAddress().toUtf8());
        auto large = decodeJSON<ApplicationInformation>(bytes);
        if (!large.ok())
            return false;
        AppSingleton::shared().applicationInformation = std::move(large).value();
        return true;
    }

    // The step's button, tapped; the screen it embeds.
    Screen *tapMarcas()
    {
        QTest::mouseClick(menu->menuButton(BrochureMenuViewController::productListPosition), Qt::LeftButton);
        auto *screen = menu->findChild<Screen *>();
        return screen && screen->isVisible() ? screen : nullptr;
    }

    void tapConfiguration(Screen *leaving)
    {
        QPointer<Screen> left(leaving);
        QTest::mouseClick(menu->menuButton(BrochureMenuViewController::configurationPosition), Qt::LeftButton);
        // The step left is deleted once the event loop turns.
        QTRY_VERIFY(!left);
    }

    static QList<qint64> firstBrands(int count)
    {
        QList<qint64> ids;
        for (qint64 id = 1; id <= count; ++id)
            ids.append(id);
        return ids;
    }

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("default.info=false")); }

    void init()
    {
        QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
        QVERIFY(useLargeCatalogue());
        Storyboard::removeAllScenes();
        registerAppScenes();
        registerBrochureFlowScenes();
        registerSectionScenes();
        LoginResult login;
        login.showBeerBrochures = true;
        AppSingleton::shared().loginResult = login;
        window = std::make_unique<AppWindow>();
        window->setFixedSize(AppWindow::defaultSize);
        window->setRootViewController(new ViewController);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        menu = Storyboard(QStringLiteral("Brochures"))
                   .instantiate<BrochureMenuViewController>(QStringLiteral("BrochureMenuViewController"));
        QVERIFY(menu);
        window->rootViewController()->present(menu);
        QTRY_VERIFY(menu->isVisible());
    }

    void cleanup()
    {
        AlertPresenter::setShared(nullptr);
        window.reset();
        fixture.tearDown();
    }

    void opensOnEveryBrandFilledOnce()
    {
        Screen *screen = tapMarcas();
        QVERIFY(screen);
        // One fill of the table for the opening, and the list shown is the one built at load.
        QCOMPARE(screen->brandsTableView->reloadCount(), 1);
        QCOMPARE(screen->brandsList->generation(), screen->unfilteredBrandsList->generation());
        QCOMPARE(screen->brandsList->identifiers(), firstBrands(700));
        QCOMPARE(screen->brandsTableView->numberOfSections(), 700);

        // What the first cell shows: the first brand, a tile per format, its category above it.
        auto *cell = qobject_cast<BrandSelectorCell *>(screen->brandsTableView->cellForRowAt({0, 0}));
        QVERIFY(cell && cell->brand);
        QCOMPARE(cell->brand->id, qint64(1));
        const Product &first = AppSingleton::shared().applicationInformation->products.at(0);
        const auto tiles = TileAppearance::tilesOf<SelectableHighlightableElement>(cell->firstStackProductList)
                           + TileAppearance::tilesOf<SelectableHighlightableElement>(cell->secondStackProductList);
        QCOMPARE(tiles.size(), first.productList.size());
        for (qsizetype index = 0; index < tiles.size(); ++index)
            QCOMPARE(tiles.at(index)->identifiers->productIdentifier, first.productList.at(index).id);
        auto *header = qobject_cast<TableViewCell *>(screen->brandsTableView->headerViewForSection(0));
        QVERIFY(header);
        QCOMPARE(header->textLabel()->text(), first.category->categoryLabelAll.value_or(QString()));

        // A tile tapped counts the brand; the list stays the one it was.
        QTest::mouseClick(tiles.at(0)->selectButton, Qt::LeftButton);
        QCOMPARE(screen->currentProductsSelectedLabel->text(), QStringLiteral("1"));
        QCOMPARE(screen->brandsList->generation(), screen->unfilteredBrandsList->generation());
        QCOMPARE(screen->brandsTableView->reloadCount(), 1);
    }

    void builtAgainOnlyWhenTheFilterChanges()
    {
        Screen *screen = tapMarcas();
        QVERIFY(screen);
        const quint64 built = screen->unfilteredBrandsList->generation();
        PriorityBrandSelectorView *bar = screen->priorityBrandsFilter;

        // Searching for nothing, or picking "Todos" again: the same list, the table as it was.
        QTest::mouseClick(bar->searchButton, Qt::LeftButton);
        bar->propertyPicker->pickRow(0, 0);
        QCOMPARE(screen->brandsList->generation(), built);
        QCOMPARE(screen->brandsTableView->reloadCount(), 1);

        // A search is another list; the same search asked again keeps it.
        QTest::mouseClick(bar->searchBrandTextField, Qt::LeftButton);
        QTest::keyClicks(bar->searchBrandTextField, QStringLiteral("Marca 7"));
        QList<qint64> seven{7};
        for (qint64 id = 70; id <= 79; ++id)
            seven.append(id);
        seven.append(700);
        QCOMPARE(screen->brandsList->identifiers(), seven);
        const quint64 searched = screen->brandsList->generation();
        QVERIFY(searched != built);
        const int reloads = screen->brandsTableView->reloadCount();
        QTest::keyClick(bar->searchBrandTextField, Qt::Key_Return);
        QTest::mouseClick(bar->searchButton, Qt::LeftButton);
        QCOMPARE(screen->brandsList->generation(), searched);
        QCOMPARE(screen->brandsTableView->reloadCount(), reloads);

        // Emptied, the list is the one of the opening again, not one more build.
        bar->searchBrandTextField->selectAll();
        QTest::keyClick(bar->searchBrandTextField, Qt::Key_Backspace);
        QCOMPARE(screen->brandsList->generation(), built);
        QCOMPARE(screen->unfilteredBrandsList->generation(), built);
        QCOMPARE(screen->brandsTableView->numberOfSections(), 700);
    }

    void builtAgainForAnotherCatalogue()
    {
        Screen *screen = tapMarcas();
        QVERIFY(screen);
        const quint64 built = screen->unfilteredBrandsList->generation();
        tapConfiguration(screen);

        // The catalogue a refresh brings: the first brand gone, the last one renamed.
        ApplicationInformation next = *AppSingleton::shared().applicationInformation;
        next.products.removeFirst();
        next.products.last().name = QStringLiteral("Marca nueva");
        next.products.last().nameSanitice = QStringLiteral("marca-nueva");
        AppSingleton::shared().applicationInformation = next;

        screen = tapMarcas();
        QVERIFY(screen);
        QVERIFY(screen->unfilteredBrandsList->generation() != built);
        QCOMPARE(screen->brandsList->size(), 699);
        QCOMPARE(screen->brandsList->id(0), qint64(2));
        QCOMPARE(screen->brandsTableView->reloadCount(), 1);
        QTest::mouseClick(screen->priorityBrandsFilter->searchBrandTextField, Qt::LeftButton);
        QTest::keyClicks(screen->priorityBrandsFilter->searchBrandTextField, QStringLiteral("marca nueva"));
        QCOMPARE(screen->brandsList->identifiers(), QList<qint64>{700});
    }

    // Wheeled through every brand, the pictures kept ready stay within their budget, and
    // leaving the step gives them back.
    void leavingTheStepGivesThePicturesBack()
    {
        const qsizetype cacheMemoryBefore = ImageCache::shared().memoryBytes();
        Screen *screen = tapMarcas();
        QVERIFY(screen);
        TableView *table = screen->brandsTableView;
        QWidget *viewport = table->viewport();
        const QPoint centre = viewport->rect().center();
        for (int notch = 0; notch < 120; ++notch) {
            QWheelEvent wheel(centre, viewport->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            QCoreApplication::processEvents();
        }
        QVERIFY(table->contentOffsetY() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(CellPictures::pending(), 0, 20000);
        QVERIFY(CellPictures::readyCount() > 0);
        // Each picture is held once: the image cache's memory keeps none of the step's.
        QCOMPARE(ImageCache::shared().memoryBytes(), cacheMemoryBefore);
        QVERIFY2(CellPictures::readyBytes() <= CellPictures::budgetBytes(),
                 qPrintable(QStringLiteral("%1 > %2").arg(CellPictures::readyBytes()).arg(CellPictures::budgetBytes())));
        // The cells in view show their pictures.
        for (TableViewCell *shown : table->visibleCells()) {
            auto *cell = qobject_cast<BrandSelectorCell *>(shown);
            QVERIFY(cell);
            for (auto *tile : TileAppearance::tilesOf<SelectableHighlightableElement>(cell->firstStackProductList))
                QVERIFY(!tile->imageView->pixmap().isNull());
        }

        tapConfiguration(screen);
        QCOMPARE(CellPictures::readyCount(), 0);
        QCOMPARE(CellPictures::readyBytes(), 0);
    }
};

QTEST_MAIN(TestBrochureBrands)
#include "tst_brochurebrands.moc"
