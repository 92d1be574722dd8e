// The brochure menu in the app's 1024×768 window with every scene the program registers:
// no section grows the window, the section bar and its "Cerrar" stay on screen, and an
// alert raised from an embedded section is a sheet of the window that Return answers.
// "Marcas" opened through the menu on a big brewer's catalogue (support/LargeCatalogue: 700
// brands of 12 formats): the list is the catalogue's brands, in order, filled into the
// table once; it is built again only when its catalogue or its filter changes, and while
// the rep is elsewhere in the menu rather than at the tap; and leaving the step gives its
// pictures back.
#include "EveryScene.h"
#include "FlowTestFixture.h"

#include "app/kit/CellPictures.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SectionButton.h"
#include "brochure/content/products/BrochureProductListViewController.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/menu/BrochureMenuViewController.h"
#include "brochure/flow/tiles/BrandSelectorCell.h"
#include "brochure/flow/tiles/SelectableHighlightableElement.h"
#include "brochure/flow/tiles/TileAppearance.h"
#include "session/AppSingleton.h"
#include "core/base/LoginResult.h"
#include "platform/images/ImageCache.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

using Screen = BrochureProductListViewController;

class TestBrochureWindow : public QObject {
    Q_OBJECT

    FlowTestFixture fixture;
    std::unique_ptr<AppWindow> window;
    QPointer<BrochureMenuViewController> menu;

    bool onScreen(QWidget *widget) const
    {
        const QRect area(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        return window->rect().contains(area);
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
        window = appWindowWithEveryScene();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        menu = Storyboard(QStringLiteral("Brochures"))
                   .instantiate<BrochureMenuViewController>(QStringLiteral("BrochureMenuViewController"));
        QVERIFY(menu);
        window->rootViewController()->present(menu);
    }

    void cleanup()
    {
        AlertPresenter::installShared(nullptr);
        window.reset();
        fixture.tearDown();
    }

    void everySectionFitsTheWindow()
    {
        QCOMPARE(window->size(), AppWindow::defaultSize);
        for (int position = BrochureMenuViewController::configurationPosition;
             position < BrochureMenuViewController::buttonCount; ++position) {
            QPushButton *button = menu->menuButton(position);
            if (!button || !button->isVisibleTo(menu))
                continue;
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
            const QString section = menu->activeViewController()
                                        ? QString::fromLatin1(menu->activeViewController()->metaObject()->className())
                                        : QStringLiteral("(none)");
            QVERIFY2(window->size() == AppWindow::defaultSize, qPrintable(section));
            QVERIFY2(menu->minimumSizeHint().width() <= AppWindow::defaultSize.width()
                         || menu->size() == window->size(),
                     qPrintable(section));
            QVERIFY2(onScreen(menu->closeButton), qPrintable(section));
            QVERIFY2(onScreen(button), qPrintable(section));
            if (menu->activeViewController())
                QVERIFY2(onScreen(menu->activeViewController()), qPrintable(section));
        }
    }

    void sectionButtonsStandInOneRowWithTheCaptionUnderItsOwn()
    {
        QList<QPushButton *> row;
        for (int position = 0; position < BrochureMenuViewController::buttonCount; ++position) {
            QPushButton *button = menu->menuButton(position);
            if (button && button->isVisibleTo(menu))
                row.append(button);
        }
        row.append(menu->closeButton);
        QVERIFY(row.size() >= 8);
        const auto left = [this](const QWidget *widget) { return widget->mapTo(window.get(), QPoint(0, 0)); };
        for (int index = 0; index < row.size(); ++index) {
            QPushButton *button = row.at(index);
            QVERIFY2(onScreen(button), qPrintable(button->text()));
            QCOMPARE(left(button).y(), left(row.first()).y());
            if (index > 0)
                QVERIFY2(left(row.at(index - 1)).x() + row.at(index - 1)->width() <= left(button).x(),
                         qPrintable(button->text()));
            // The whole caption is drawn, on one line or two.
            auto *section = qobject_cast<SectionButton *>(button);
            QVERIFY(section);
            QFont bold = button->font();
            bold.setBold(true);
            for (const QString &line : section->wrappedCaption().split(QLatin1Char('\n')))
                QVERIFY2(QFontMetrics(bold).horizontalAdvance(line) < button->width() - 4, qPrintable(line));
        }
        // The medium's caption under the button of the brochure's own style.
        QPushButton *ownStyle = menu->menuButton(BrochureMenuViewController::ownStylePosition);
        QVERIFY(menu->styleDefaultLabel->isVisibleTo(menu));
        const QPoint caption = left(menu->styleDefaultLabel);
        QVERIFY(caption.y() >= left(ownStyle).y() + ownStyle->height());
        const int middle = caption.x() + menu->styleDefaultLabel->width() / 2;
        QVERIFY(middle > left(ownStyle).x() && middle < left(ownStyle).x() + ownStyle->width());
        // The section on screen is the one marked.
        const auto checked = [this] {
            QList<int> positions;
            for (int position = 0; position < BrochureMenuViewController::buttonCount; ++position) {
                if (menu->menuButton(position)->isChecked())
                    positions.append(position);
            }
            return positions;
        };
        QCOMPARE(checked(), QList<int>{BrochureMenuViewController::configurationPosition});
        QTest::mouseClick(menu->menuButton(BrochureMenuViewController::ownStylePosition), Qt::LeftButton);
        QCOMPARE(checked(), QList<int>{BrochureMenuViewController::ownStylePosition});
    }

    void alertFromAnEmbeddedSectionIsASheetOfTheWindow()
    {
        AlertPresenter::installShared(nullptr);
        ViewController *section = menu->activeViewController();
        QVERIFY(section);
        bool accepted = false;
        AlertPresenter::shared().showAlert(section, QStringLiteral("Atención"), QStringLiteral("Prueba"),
                                           QStringLiteral("Aceptar"), std::nullopt, {},
                                           [&](const AlertTap &) { accepted = true; });
        auto *sheet = window->findChild<QDialog *>(QStringLiteral("alertDialog"));
        QVERIFY(sheet);
        QVERIFY(!sheet->isWindow());
        QCOMPARE(sheet->parentWidget(), window.get());
        QTRY_VERIFY_WITH_TIMEOUT(sheet->isVisible(), 2000);
        QCOMPARE(sheet->geometry(), window->rect());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(accepted);
        QCOMPARE(window->size(), AppWindow::defaultSize);
    }

    // The notice the configuration shows as a brochure opens, through the app's own
    // alerts, over the menu whose first button, "Borrar", asks to erase the order: every
    // key the rep presses goes to the notice, and the order stays as it was.
    void uploadMenuNoticeKeepsTheKeysFromTheMenu_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::newRow("Space") << QList<int>{Qt::Key_Space};
        QTest::newRow("Return") << QList<int>{Qt::Key_Return};
        QTest::newRow("Escape") << QList<int>{Qt::Key_Escape};
        QTest::newRow("Tab, Space") << QList<int>{Qt::Key_Tab, Qt::Key_Space};
        QTest::newRow("Backtab, Tab, Tab, Space") << QList<int>{Qt::Key_Backtab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space};
    }
    void uploadMenuNoticeKeepsTheKeysFromTheMenu()
    {
        QFETCH(QList<int>, keys);
        QPointer<BrochureMenuViewController> first(menu);
        menu->dismiss();
        QTRY_VERIFY(!first);
        AlertPresenter::installShared(nullptr);
        menu = Storyboard(QStringLiteral("Brochures"))
                   .instantiate<BrochureMenuViewController>(QStringLiteral("BrochureMenuViewController"));
        QVERIFY(menu);
        window->rootViewController()->present(menu);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QPointer<QDialog> notice = window->findChild<QDialog *>(QStringLiteral("alertDialog"));
        QVERIFY(notice);
        QCOMPARE(notice->findChild<QLabel *>(QStringLiteral("alertMessage"))->text(), QStringLiteral("Sube tu carta en PDF"));
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 2000);
        const std::shared_ptr<BrochureIntermediateData> order = BrochureIntermediateData::shared();
        Customer customer;
        customer.name = QStringLiteral("Cervecería Triana");
        order->customerInformation = customer;

        for (int key : keys)
            QTest::keyClick(window->windowHandle(), Qt::Key(key));
        QTRY_VERIFY_WITH_TIMEOUT(!notice, 2000);
        // The focus is not left on "Borrar" either: the same key once more asks nothing.
        QVERIFY(QApplication::focusWidget() != menu->menuButton(BrochureMenuViewController::resetPosition));
        QTest::keyClick(window->windowHandle(), Qt::Key(keys.last()));
        // No question to erase the order came up, and the order is the one of before.
        QVERIFY(!window->findChild<QDialog *>(QStringLiteral("alertDialog")));
        QCOMPARE(BrochureIntermediateData::shared(), order);
        QCOMPARE(order->customerInformation->name, QStringLiteral("Cervecería Triana"));
        QVERIFY(menu->menuButton(BrochureMenuViewController::configurationPosition)->isChecked());
    }

    void opensOnEveryBrandFilledOnce()
    {
        QVERIFY2(fixture.useLargeCatalogue(), qPrintable(fixture.failure));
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
        QVERIFY2(fixture.useLargeCatalogue(), qPrintable(fixture.failure));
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
        QVERIFY2(fixture.useLargeCatalogue(), qPrintable(fixture.failure));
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

    // The menu works the list out while the rep is elsewhere in it: an opening shows the
    // list built before its tap, the one a build over the session's catalogue makes; after
    // a refresh of the catalogue, the list built ahead over the new one.
    void showsTheListBuiltAheadOverTheCatalogueOfTheTap()
    {
        QVERIFY2(fixture.useLargeCatalogue(), qPrintable(fixture.failure));
        // The rep's way: the catalogue first, then the menu.
        menu->dismiss();
        menu = Storyboard(QStringLiteral("Brochures"))
                   .instantiate<BrochureMenuViewController>(QStringLiteral("BrochureMenuViewController"));
        QVERIFY(menu);
        window->rootViewController()->present(menu);

        const ApplicationFather beer = ApplicationFather::orderBeer;
        QList<quint64> shown;
        for (const bool refreshed : {false, true}) {
            QCoreApplication::processEvents();
            // Lists are numbered as they are built: one made now tells which were made before.
            const ProductListRules::BrandList now =
                ProductListRules::buildBrandList(AppSingleton::shared().applicationInformation->products, beer);
            Screen *screen = tapMarcas();
            QVERIFY(screen);
            QCOMPARE(screen->informationBrochureType->applicationFather, beer);
            QVERIFY2(screen->unfilteredBrandsList->generation() < now.generation(), refreshed ? "refreshed" : "first");
            QCOMPARE(screen->brandsList->generation(), screen->unfilteredBrandsList->generation());
            QCOMPARE(screen->brandsList->identifiers(), now.identifiers());
            QCOMPARE(screen->brandsTableView->numberOfSections(), int(now.size()));
            QCOMPARE(screen->brandsTableView->reloadCount(), 1);
            shown.append(screen->unfilteredBrandsList->generation());
            if (refreshed) {
                // Its brands are the new catalogue's, search included.
                QCOMPARE(screen->brandsList->id(0), qint64(2));
                QTest::mouseClick(screen->priorityBrandsFilter->searchBrandTextField, Qt::LeftButton);
                QTest::keyClicks(screen->priorityBrandsFilter->searchBrandTextField, QStringLiteral("marca nueva"));
                QCOMPARE(screen->brandsList->identifiers(), QList<qint64>{700});
                break;
            }
            // The catalogue a refresh brings while the step is open: the first brand gone,
            // the last one renamed; the rep goes elsewhere in the menu and back.
            ApplicationInformation next = *AppSingleton::shared().applicationInformation;
            next.products.removeFirst();
            next.products.last().name = QStringLiteral("Marca nueva");
            next.products.last().nameSanitice = QStringLiteral("marca-nueva");
            AppSingleton::shared().applicationInformation = next;
            tapConfiguration(screen);
        }
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown.at(0) != shown.at(1));
    }

    // Wheeled through every brand, the pictures kept ready stay within their budget, and
    // leaving the step gives them back.
    void leavingTheStepGivesThePicturesBack()
    {
        const qsizetype cacheMemoryBefore = ImageCache::shared().memoryBytes();
        QVERIFY2(fixture.useLargeCatalogue(), qPrintable(fixture.failure));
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

QTEST_MAIN(TestBrochureWindow)
#include "tst_brochurewindow.moc"
