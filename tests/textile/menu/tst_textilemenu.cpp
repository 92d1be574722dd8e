/*
 * Drives the textile menu with simulated clicks and key strokes: switching sections, answering the
 * reset question, closing and reopening, and looking up buttons. Each test presents a menu from a
 * plain home screen and reads the outcome from the controls, the recorded alerts and the shared
 * order being edited. That order lives outside the screens, so a test fills it before opening the
 * menu and fetches it again after a reset.
 */
#include "textile/TextileScreenFixture.h"

#include "session/AppSingleton.h"
#include "textile/TextileScenes.h"
#include "textile/configuration/TextileConfigurationViewController.h"
#include "textile/editing/TextileIntermediateData.h"
#include "textile/menu/TextileMenuViewController.h"
#include "textile/send/TextileSendingViewController.h"
#include "app/kit/RoundedUITextField.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

#include <QPushButton>
#include <QTest>

class TestTextileMenu : public QObject {
    Q_OBJECT

private:
    TextileScreenFixture fixture;
    // A QPointer does not own the screen; it only turns null once the screen is deleted.
    QPointer<ViewController> home;
    std::unique_ptr<AppWindow> window;

    // Makes a new menu on every call and presents it from home, so init() must have registered the
    // scenes. A second call in one test has to wait until the first menu is dismissed.
    TextileMenuViewController *openMenu()
    {
        auto *menu = Storyboard(Storyboard::mainName()).instantiate<TextileMenuViewController>(
            TextileScenes::menuIdentifier);
        home->present(menu);
        return menu;
    }

    // Lists the checked state in the order of menuButtons(). Form, garments and cart are at
    // indexes 1, 2 and 3, which leaves index 0 for the reset button.
    QList<bool> selection(TextileMenuViewController *menu)
    {
        QList<bool> checked;
        for (const auto &button : menu->menuButtons())
            checked.append(button->isChecked());
        return checked;
    }

private slots:
    void init()
    {
        // A failure here ends init(), and Qt Test then skips the test function instead of running
        // it on a half-made fixture.
        QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
        registerTextileMenuScenes();
        registerTextileConfigurationScenes();
        registerTextileSendScenes();
        home = new ViewController;
        window = TextileScreenFixture::showInWindow(home);
    }

    void cleanup()
    {
        // Undoes init() in reverse order: the window goes first, while the fixture its screens
        // were opened on is still set up.
        window.reset();
        fixture.tearDown();
    }

    void opensOnTheFormAndSwitchesSections()
    {
        auto *menu = openMenu();
        QVERIFY(qobject_cast<TextileConfigurationViewController *>(menu->activeViewController()));
        QCOMPARE(selection(menu), (QList<bool>{false, true, false, false}));
        // Kept to tell whether a later form is this same object or a new one.
        const QPointer<ViewController> form = menu->activeViewController();
        // The shown section's button does nothing: the form is not made again.
        QTest::mouseClick(menu->menuButton(TextileMenuViewController::configurationPosition), Qt::LeftButton);
        QCOMPARE(menu->activeViewController(), form.data());
        QCOMPARE(selection(menu), (QList<bool>{false, true, false, false}));

        QTest::mouseClick(menu->menuButton(TextileMenuViewController::sendPosition), Qt::LeftButton);
        QVERIFY(qobject_cast<TextileSendingViewController *>(menu->activeViewController()));
        QCOMPARE(selection(menu), (QList<bool>{false, false, false, true}));
        // The garments are not part of this build of the section: nothing is shown.
        QTest::mouseClick(menu->menuButton(TextileMenuViewController::productListPosition), Qt::LeftButton);
        // The button is checked even though its section has no screen, so activeViewController()
        // can be null and has to be tested before use.
        QVERIFY(!menu->activeViewController());
        QCOMPARE(selection(menu), (QList<bool>{false, false, true, false}));
        QTest::mouseClick(menu->menuButton(TextileMenuViewController::configurationPosition), Qt::LeftButton);
        // Coming back makes a new form. If the old one has been deleted, form.data() is null, so a
        // new form that happens to get the old address still counts as different.
        QVERIFY(menu->activeViewController() && menu->activeViewController() != form.data());
    }

    void resetAnsweredNoKeepsEverything()
    {
        // Filled before the menu opens, because the form takes its fields from the shared order
        // when it is shown.
        TextileSampleOrder::fillCompleteOrder();
        auto *menu = openMenu();
        const auto state = TextileIntermediateData::shared();
        QTest::mouseClick(menu->menuButton(TextileMenuViewController::resetPosition), Qt::LeftButton);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
        QCOMPARE(fixture.alerts->last().message(),
                 QStringLiteral("¿Desea borrar todos los datos introducidos en la carta actual?"));
        QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{"No", "Sí"}));
        // The reset button asks a question and is not a section: while the alert is open, the
        // form's button stays the checked one.
        QCOMPARE(selection(menu), (QList<bool>{false, true, false, false}));
        QVERIFY(fixture.alerts->tap(QStringLiteral("No")));
        // The same object must still be in the shared slot; equal contents in a new object would
        // fail here.
        QCOMPARE(TextileIntermediateData::shared(), state);
        QCOMPARE(state->order.size(), 1);
        auto *form = qobject_cast<TextileConfigurationViewController *>(menu->activeViewController());
        QCOMPARE(form->customerBlock->establishmentNameTextField->text(), QStringLiteral("Bar Pepe"));
    }

    void resetAnsweredYesEmptiesTheShownSection_data()
    {
        QTest::addColumn<int>("position");
        // The column is declared as int, and Qt Test wants exactly that type in the row, hence the
        // conversion.
        QTest::newRow("form") << int(TextileMenuViewController::configurationPosition);
        QTest::newRow("cart") << int(TextileMenuViewController::sendPosition);
    }

    void resetAnsweredYesEmptiesTheShownSection()
    {
        QFETCH(int, position);
        TextileSampleOrder::fillCompleteOrder();
        auto *menu = openMenu();
        // The menu already opens on the form, so only the cart needs a click.
        if (position != TextileMenuViewController::configurationPosition)
            QTest::mouseClick(menu->menuButton(position), Qt::LeftButton);
        const QPointer<ViewController> shown = menu->activeViewController();
        QTest::mouseClick(menu->menuButton(TextileMenuViewController::resetPosition), Qt::LeftButton);
        QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
        // The reset keeps the screen and empties it in place. Both rows check this, then the
        // branch below looks at the controls of the section that is shown.
        QCOMPARE(menu->activeViewController(), shown.data());
        QVERIFY(menu->menuButton(position)->isChecked());
        QVERIFY(!menu->menuButton(TextileMenuViewController::resetPosition)->isChecked());
        // Fetched only after the answer, so that the checks read the order now in the shared slot
        // and not one replaced by the reset.
        const auto state = TextileIntermediateData::shared();
        QVERIFY(state->order.isEmpty());
        if (auto *form = qobject_cast<TextileConfigurationViewController *>(shown.data())) {
            QCOMPARE(form->customerBlock->establishmentNameTextField->text(), QString());
            QCOMPARE(form->customTextTextField->text(), QString());
            QVERIFY(form->fontCollectionView->indexPathsForSelectedItems().isEmpty());
        } else {
            auto *cart = qobject_cast<TextileSendingViewController *>(shown.data());
            QVERIFY(cart);
            // An empty cart still shows one cell, the placeholder, so the test looks at the cell's
            // identifier and does not expect zero cells.
            QCOMPARE(cart->tableView->visibleCells().size(), 1);
            QCOMPARE(cart->tableView->visibleCells().first()->reuseIdentifier(),
                     TextileSendingViewController::emptyCellIdentifier);
            QVERIFY(cart->addedElementsLabel->text().isEmpty());
            QVERIFY(cart->showingTextLabel->text().isEmpty());
        }
    }

    void closingKeepsTheOrderInProgress()
    {
        auto *menu = openMenu();
        auto *form = qobject_cast<TextileConfigurationViewController *>(menu->activeViewController());
        QTest::keyClicks(form->customerBlock->establishmentNameTextField, QStringLiteral("Bar Luna"));
        QTest::keyClicks(form->customTextTextField, QStringLiteral("Luna"));
        QTest::mouseClick(menu->closeButton, Qt::LeftButton);
        // Closing may need some turns of the event loop, so the check is repeated until it holds
        // or times out. Opening the next menu must wait for this.
        QTRY_VERIFY(!home->presentedViewController());
        QCOMPARE(TextileIntermediateData::shared()->customer->name, QStringLiteral("Bar Luna"));

        // A newly made menu and form: the typed texts can only come from the shared order, not
        // from the controls of the closed screen.
        auto *again = openMenu();
        auto *reopened = qobject_cast<TextileConfigurationViewController *>(again->activeViewController());
        QVERIFY(reopened);
        QCOMPARE(reopened->customerBlock->establishmentNameTextField->text(), QStringLiteral("Bar Luna"));
        QCOMPARE(reopened->customTextTextField->text(), QStringLiteral("Luna"));
    }

    // Hands the buttons over in reverse and expects each position to find the same button. Going
    // by list index would mix them up: index 0 would now give "Carrito" and index 3 "Borrar".
    void buttonsFollowTheirTags()
    {
        auto *menu = openMenu();
        QList<QPushButton *> reversed;
        for (const auto &button : menu->menuButtons())
            reversed.prepend(button);
        menu->setMenuButtons(reversed);
        QCOMPARE(menu->menuButton(TextileMenuViewController::resetPosition)->text(), QStringLiteral("Borrar"));
        QCOMPARE(menu->menuButton(TextileMenuViewController::sendPosition)->text(), QStringLiteral("Carrito"));
    }
};

// As this class with Q_OBJECT is defined in a .cpp file, the moc output is included right after
// it.
QTEST_MAIN(TestTextileMenu)
#include "tst_textilemenu.moc"
