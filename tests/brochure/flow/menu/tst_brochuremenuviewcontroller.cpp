#include "FlowTestFixture.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/TemporalBrochureFiles.h"
#include "brochure/flow/menu/BrochureMenuViewController.h"
#include "core/base/AppNotifications.h"
#include "session/AppSingleton.h"
#include "session/DocumentFiles.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/AppPaths.h"
#include "platform/ui/AppWindow.h"
#include "support/SmallDisk.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestBrochureMenu : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around every test function, and around every row of a
    // function that has a _data slot.
    void init();
    void cleanup();

    void opensWithConfigurationSelected();
    void leavingASectionSavesItsInputsWithoutTheLogo();
    void reopeningResumesAndDeletesTheWorkingFile();
    void restartKeepsTheLogoBesideTheWorkingFile();
    void logoFileFollowsTheWorkingFile();
    void undecodableWorkingFileIsLeftAlone();
    void aWorkingFileTheDiskRefusesIsToldOnceUntilOneLands();
    void pressingTheShownSectionDoesNothing();
    void leavingTheSendSectionSavesNothing();
    void closingSavesTheActiveSection();
    void resetAnsweredNoChangesNothing();
    void resetAnsweredYesClearsTheOrder();
    void resetFromTheSendSectionDoesNotSwallowTheNextSave();
    void resetDropsUserCreatedBrands();
    void stacksFollowTheBrochureKind_data();
    void stacksFollowTheBrochureKind();
    void ownStyleCaption_data();
    void ownStyleCaption();
    void styleButtonsSetTheDigitalFlag();
    void preferredBrandsBannerUntilClosed();
    void veilFollowsTheNotification_data();
    void veilFollowsTheNotification();

private:
    // Can be called twice in one test to act out leaving and coming back: the order in memory is
    // left as it is, so a test that wants a restart replaces it first.
    BrochureMenuViewController *openMenu();
    StandInSection *activeStandIn() const;
    void click(int position);
    // Replaces the whole customer of the shared order, so leaving out the logo also removes one
    // set earlier.
    void setCustomerName(const QString &name, const std::optional<QString> &logo = std::nullopt);

    FlowTestFixture fixture;
    std::unique_ptr<AppWindow> window;
    // Turns null by itself when the menu is deleted, which closingSavesTheActiveSection() counts
    // on.
    QPointer<BrochureMenuViewController> menu;
};

void TestBrochureMenu::init()
{
    QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
}

void TestBrochureMenu::cleanup()
{
    // The window goes first, so that the menu is closed while the fixture's parts are still in
    // place.
    window.reset();
    fixture.tearDown();
}

BrochureMenuViewController *TestBrochureMenu::openMenu()
{
    window.reset();
    // Runs the deletions still waiting from the old window now. The test does not return to an
    // event loop between two menus, so a screen removed with deleteLater() could otherwise live on
    // beside the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    menu = new BrochureMenuViewController;
    // On return the first section is already active, and tests read it straight away. The
    // appearance may still be under way, so tests that depend on it wait for isAppeared().
    window = FlowTestFixture::showInWindow(menu);
    return menu;
}

StandInSection *TestBrochureMenu::activeStandIn() const
{
    return qobject_cast<StandInSection *>(menu->activeViewController());
}

void TestBrochureMenu::click(int position)
{
    QPushButton *button = menu->menuButton(position);
    // A failed check here leaves only this helper: the failure is recorded, but the calling test
    // runs on to its next line.
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestBrochureMenu::setCustomerName(const QString &name, const std::optional<QString> &logo)
{
    Customer customer;
    customer.name = name;
    customer.imageLogo = logo;
    BrochureIntermediateData::shared()->customerInformation = customer;
}

void TestBrochureMenu::opensWithConfigurationSelected()
{
    openMenu();
    QCOMPARE(menu->menuButtons().size(), int(BrochureMenuViewController::buttonCount));
    QVERIFY(menu->menuButton(BrochureMenuViewController::configurationPosition)->isChecked());
    QCOMPARE(menu->activeViewController()->objectName(), QStringLiteral("BrochureConfigurationViewController"));
    // Only the shown section may be a child; a section left behind after a change would make this
    // two.
    QCOMPARE(menu->childViewControllers().size(), 1);
    // Opening alone writes nothing; the file appears when a section is left or the menu is closed.
    QVERIFY(!FlowTestFixture::temporalBrochureExists());
    QCOMPARE(menu->preferredStatusBarStyle(), BaseViewController::StatusBarStyle::lightContent);
}

void TestBrochureMenu::leavingASectionSavesItsInputsWithoutTheLogo()
{
    setCustomerName(QStringLiteral("Bar"), QStringLiteral("data:image/png;base64,iVBORw0KGgo="));
    openMenu();
    // The text is only in the field at this point. It reaches the order when the section is left
    // and its inputs are saved.
    activeStandIn()->nameField->setText(QStringLiteral("Cervecería Triana"));
    click(BrochureMenuViewController::productListPosition);

    QCOMPARE(menu->activeViewController()->objectName(), QStringLiteral("BrochureProductListViewController"));
    QCOMPARE(menu->childViewControllers().size(), 1);
    // The new screen loaded after the save and shows what was typed in the old one.
    QCOMPARE(activeStandIn()->nameField->text(), QStringLiteral("Cervecería Triana"));
    const QJsonObject customer =
        FlowTestFixture::temporalBrochure().value("menu").toObject().value("customer").toObject();
    QCOMPARE(customer.value("name").toString(), QStringLiteral("Cervecería Triana"));
    // The key has to be absent altogether, not merely empty.
    QVERIFY(!customer.contains("image_logo"));
    // The order in memory keeps its logo.
    QVERIFY(BrochureIntermediateData::shared()->customerInformation->imageLogo.has_value());
}

void TestBrochureMenu::reopeningResumesAndDeletesTheWorkingFile()
{
    openMenu();
    activeStandIn()->nameField->setText(QStringLiteral("La Alameda"));
    click(BrochureMenuViewController::priceSetterPosition);
    QVERIFY(FlowTestFixture::temporalBrochureExists());

    const auto before = BrochureIntermediateData::shared();
    // With a fresh order in memory, as after a restart, the name found below can only have come
    // from the file.
    BrochureIntermediateData::replaceSharedWithFresh();
    openMenu();
    QVERIFY(!FlowTestFixture::temporalBrochureExists());
    QVERIFY(BrochureIntermediateData::shared() != before);
    QCOMPARE(BrochureIntermediateData::shared()->customerInformation->name, QStringLiteral("La Alameda"));
    QCOMPARE(activeStandIn()->nameField->text(), QStringLiteral("La Alameda"));
    // The menu must hold the very order that is now shared. Were it still on the one from before
    // the loading, its saves and the sections' edits would part ways.
    QCOMPARE(menu->actualOrder, BrochureIntermediateData::shared());
}

namespace {
// Lets the writes under way finish before looking, so the answer describes the state after the
// last click and not a moment in the middle of a save. A documents path that cannot be had counts
// as no file.
bool logoFileExists()
{
    TemporalBrochureFiles::waitForWrites();
    const auto path = documentFilePath(TemporalBrochureFiles::logoFileName());
    return path && QFile::exists(*path);
}
}

void TestBrochureMenu::restartKeepsTheLogoBesideTheWorkingFile()
{
    const QString logo = QStringLiteral("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
    setCustomerName(QStringLiteral("Bar Logo"), logo);
    openMenu();
    click(BrochureMenuViewController::productListPosition);
    // The working file itself stays without the picture; the picture lies beside it.
    QVERIFY(!FlowTestFixture::temporalBrochure().value("menu").toObject().value("customer").toObject().contains(
        "image_logo"));
    // Only the end of the file is compared, which leaves room for other content ahead of the
    // picture. A missing file reads as empty and fails the check.
    QVERIFY(readDocumentFile(TemporalBrochureFiles::logoFileName()).value_or(QByteArray()).endsWith(logo.toUtf8()));

    // A restart: nothing of the order is left in memory.
    window.reset();
    // Without this the logo would still be in memory and the check below would pass even if the
    // file were never read.
    BrochureIntermediateData::replaceSharedWithFresh();
    openMenu();
    QCOMPARE(BrochureIntermediateData::shared()->customerInformation->name, QStringLiteral("Bar Logo"));
    QCOMPARE(BrochureIntermediateData::shared()->customerInformation->imageLogo, std::optional<QString>(logo));
    // Resumed once: both files went with the loading, and the next section leave writes both.
    QVERIFY(!FlowTestFixture::temporalBrochureExists());
    QVERIFY(!logoFileExists());
    // Nothing was typed or changed since the restart, so the logo written here is the one that
    // came back from the file.
    click(BrochureMenuViewController::priceSetterPosition);
    QVERIFY(logoFileExists());
}

// Takes the logo file through its three cases: written with a logo, removed by a save without one,
// and removed by a reset.
void TestBrochureMenu::logoFileFollowsTheWorkingFile()
{
    setCustomerName(QStringLiteral("Con logo"), QStringLiteral("data:image/png;base64,iVBORw0KGgo="));
    openMenu();
    click(BrochureMenuViewController::productListPosition);
    QVERIFY(logoFileExists());

    // The logo removed: the next save leaves no stale picture to come back after a restart.
    BrochureIntermediateData::shared()->customerInformation->imageLogo.reset();
    click(BrochureMenuViewController::priceSetterPosition);
    QVERIFY(FlowTestFixture::temporalBrochureExists());
    QVERIFY(!logoFileExists());

    // Clearing the menu removes both.
    BrochureIntermediateData::shared()->customerInformation->imageLogo = QStringLiteral("data:image/png;base64,AA==");
    // The target has to differ from the section shown, here the price setter, because pressing the
    // shown section saves nothing.
    click(BrochureMenuViewController::productListPosition);
    QVERIFY(logoFileExists());
    click(BrochureMenuViewController::resetPosition);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
    QVERIFY(!FlowTestFixture::temporalBrochureExists());
    QVERIFY(!logoFileExists());
}

void TestBrochureMenu::undecodableWorkingFileIsLeftAlone()
{
    // Written before the menu opens, since the loading happens then.
    QVERIFY(writeDocumentFile(BrochureIntermediateData::autoSaveFileName(), QByteArray("{not json")));
    setCustomerName(QStringLiteral("En memoria"));
    openMenu();
    // The file is deleted only once it has been read into an order; one that cannot be decoded
    // stays, and the order in memory is kept.
    QVERIFY(FlowTestFixture::temporalBrochureExists());
    QCOMPARE(activeStandIn()->nameField->text(), QStringLiteral("En memoria"));
}

void TestBrochureMenu::aWorkingFileTheDiskRefusesIsToldOnceUntilOneLands()
{
    // Put over the documents folder before the menu opens, so that every write of this test lands
    // on it. Where such a disk cannot be mounted the test is skipped, not failed.
    SmallDisk disk(AppPaths::documents());
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.why()));
    const QString told = QStringLiteral("No se ha podido guardar el pedido en curso.");
    // What the rep has been told once the writes asked for so far have landed or failed.
    const auto toldTimes = [this, &told] {
        // Both steps are needed: the first lets the writes end, the second delivers what they
        // posted to this thread, without which a failure could be counted too late.
        TemporalBrochureFiles::waitForWrites();
        QCoreApplication::sendPostedEvents();
        // Counts over all alerts since the start of the test, so the expected numbers run on: 1
        // after the first refusal, still 1 after two more and after a write that lands, then 2.
        int times = 0;
        for (int index = 0; index < fixture.alerts->count(); ++index)
            times += fixture.alerts->alerts().at(index).message() == told ? 1 : 0;
        return times;
    };
    openMenu();
    QVERIFY2(disk.refuse(SmallDisk::Refusal::full), qPrintable(disk.why()));
    click(BrochureMenuViewController::productListPosition);
    QCOMPARE(toldTimes(), 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
    click(BrochureMenuViewController::priceSetterPosition);
    click(BrochureMenuViewController::configurationPosition);
    QCOMPARE(toldTimes(), 1);

    // A write that lands ends the failure; the next refused one is told again.
    QVERIFY(disk.giveRoomBack());
    click(BrochureMenuViewController::productListPosition);
    QCOMPARE(toldTimes(), 1);
    QVERIFY(FlowTestFixture::temporalBrochureExists());
    QVERIFY2(disk.refuse(SmallDisk::Refusal::full), qPrintable(disk.why()));
    click(BrochureMenuViewController::priceSetterPosition);
    QCOMPARE(toldTimes(), 2);
}

void TestBrochureMenu::pressingTheShownSectionDoesNothing()
{
    openMenu();
    const QPointer<ViewController> shown = menu->activeViewController();
    click(BrochureMenuViewController::configurationPosition);
    QCOMPARE(menu->activeViewController(), shown.data());
    // The press must not even save the section's inputs, let alone replace the screen.
    QCOMPARE(activeStandIn()->saves, 0);
    QVERIFY(!FlowTestFixture::temporalBrochureExists());
    // A checkable button could switch itself off when pressed again; the menu has to keep it on.
    QVERIFY(menu->menuButton(BrochureMenuViewController::configurationPosition)->isChecked());
}

void TestBrochureMenu::leavingTheSendSectionSavesNothing()
{
    openMenu();
    click(BrochureMenuViewController::sendPosition);
    QVERIFY(FlowTestFixture::temporalBrochureExists());
    // The file left by the configuration section is removed, so that a file found after the next
    // click could only come from leaving the send section.
    QVERIFY(deleteDocumentFile(BrochureIntermediateData::autoSaveFileName()));
    click(BrochureMenuViewController::configurationPosition);
    QVERIFY(!FlowTestFixture::temporalBrochureExists());
}

void TestBrochureMenu::closingSavesTheActiveSection()
{
    // Closing needs a screen underneath to return to, so the menu is presented over a plain root
    // here and not made the window's root as openMenu() does.
    auto *root = new ViewController;
    window = FlowTestFixture::showInWindow(root);
    menu = new BrochureMenuViewController;
    menu->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    root->present(menu);
    QTRY_VERIFY_WITH_TIMEOUT(menu->isAppeared(), 2000);
    activeStandIn()->nameField->setText(QStringLiteral("Al cerrar"));
    QTest::mouseClick(menu->closeButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(FlowTestFixture::temporalBrochureExists(), 2000);
    QCOMPARE(FlowTestFixture::temporalBrochure().value("menu").toObject().value("customer").toObject().value("name"),
             QJsonValue(QStringLiteral("Al cerrar")));
    // A closed menu may already be deleted. The null check comes first, so a deleted menu is never
    // asked whether it has appeared.
    QTRY_VERIFY_WITH_TIMEOUT(menu.isNull() || !menu->isAppeared(), 2000);
}

void TestBrochureMenu::resetAnsweredNoChangesNothing()
{
    openMenu();
    click(BrochureMenuViewController::productListPosition);
    activeStandIn()->nameField->setText(QStringLiteral("Sigue"));
    const auto order = BrochureIntermediateData::shared();
    // Taken after the typing, and the typed name is not in it yet. An equal file later shows that
    // neither the question nor the answer "No" saved anything.
    const QJsonObject file = FlowTestFixture::temporalBrochure();
    click(BrochureMenuViewController::resetPosition);

    QCOMPARE(fixture.alerts->count(), 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(fixture.alerts->last().message(),
             QStringLiteral("¿Desea borrar todos los datos introducidos en la carta actual?"));
    QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{"No", "Sí"}));
    // While asking, the section still shown keeps its button selected.
    QVERIFY(menu->menuButton(BrochureMenuViewController::productListPosition)->isChecked());
    QVERIFY(!menu->menuButton(BrochureMenuViewController::resetPosition)->isChecked());

    QVERIFY(fixture.alerts->tap(QStringLiteral("No")));
    QCOMPARE(BrochureIntermediateData::shared(), order);
    QCOMPARE(FlowTestFixture::temporalBrochure(), file);
    QCOMPARE(activeStandIn()->nameField->text(), QStringLiteral("Sigue"));
    QVERIFY(menu->menuButton(BrochureMenuViewController::productListPosition)->isChecked());
}

void TestBrochureMenu::resetAnsweredYesClearsTheOrder()
{
    setCustomerName(QStringLiteral("Antes"));
    openMenu();
    click(BrochureMenuViewController::productListPosition);
    QVERIFY(FlowTestFixture::temporalBrochureExists());
    // Leaving a section normally saves what was typed. In a reset this text must be dropped, or it
    // would turn up in the fresh order and in a new working file.
    activeStandIn()->nameField->setText(QStringLiteral("No se guarda"));
    const auto order = BrochureIntermediateData::shared();
    click(BrochureMenuViewController::resetPosition);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));

    QVERIFY(BrochureIntermediateData::shared() != order);
    QVERIFY(!BrochureIntermediateData::shared()->customerInformation);
    QVERIFY(!FlowTestFixture::temporalBrochureExists());
    QCOMPARE(menu->activeViewController()->objectName(), QStringLiteral("BrochureConfigurationViewController"));
    QCOMPARE(activeStandIn()->nameField->text(), QString());
    QVERIFY(menu->menuButton(BrochureMenuViewController::configurationPosition)->isChecked());
    QVERIFY(!menu->menuButton(BrochureMenuViewController::productListPosition)->isChecked());
    // The flag must be down once the reset is over, so that later section changes save again.
    QVERIFY(!AppSingleton::shared().resettingBrochure);
}

// The send section saves nothing when left, so a reset started there has no save to hold back. If
// the flag waited for one, it would stay up and the first name typed afterwards would be lost.
void TestBrochureMenu::resetFromTheSendSectionDoesNotSwallowTheNextSave()
{
    openMenu();
    click(BrochureMenuViewController::sendPosition);
    click(BrochureMenuViewController::resetPosition);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
    QVERIFY(!AppSingleton::shared().resettingBrochure);

    activeStandIn()->nameField->setText(QStringLiteral("Tras borrar"));
    click(BrochureMenuViewController::productListPosition);
    QCOMPARE(BrochureIntermediateData::shared()->customerInformation->name, QStringLiteral("Tras borrar"));
    QVERIFY(FlowTestFixture::temporalBrochureExists());
}

void TestBrochureMenu::resetDropsUserCreatedBrands()
{
    // A reference into the app's own product list, so the insertion below changes what the menu
    // works with.
    QList<Product> &products = AppSingleton::shared().applicationInformation->products;
    QVERIFY(products.size() >= 2);
    Product created = products.first();
    created.id = 9001;
    created.category->propertyId = 4;
    // Put between two existing products, so the check covers order as well as content: ids a,
    // 9001, b must come back as a, b.
    products.insert(1, created);
    QList<qint64> expected;
    for (const Product &product : std::as_const(products)) {
        if (product.id != 9001)
            expected.append(product.id);
    }

    openMenu();
    click(BrochureMenuViewController::resetPosition);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
    QList<qint64> left;
    // Read through the singleton again, not through the earlier reference, so the list compared is
    // the one the app holds after the reset.
    for (const Product &product : std::as_const(AppSingleton::shared().applicationInformation->products))
        left.append(product.id);
    QCOMPARE(left, expected);
}

void TestBrochureMenu::stacksFollowTheBrochureKind_data()
{
    QTest::addColumn<bool>("flags");
    QTest::newRow("all off") << false;
    QTest::newRow("all on") << true;
}

void TestBrochureMenu::stacksFollowTheBrochureKind()
{
    QFETCH(bool, flags);
    // Only the beer kind is changed, and the test sets no section of its own, so it relies on the
    // fixture leaving beer as the current one. All six flags are set before the menu opens.
    for (auto &type : AppSingleton::shared().applicationInformation->brochures->types) {
        if (type.id != BrochureType::beer)
            continue;
        QVERIFY(type.parameters);
        type.parameters->showOtherDrink = flags;
        type.parameters->withPromotion = flags;
        type.parameters->allowOrderSheet = flags;
        type.parameters->withPennants = flags;
        type.parameters->withPennantBrand = flags;
        type.parameters->allowSelectDigitalBrochure = flags;
    }
    openMenu();
    // isHidden() tells whether the stack itself was hidden, whatever its parents' state, so the
    // result does not depend on the window being on screen.
    QCOMPARE(menu->beveragesStack->isHidden(), !flags);
    QCOMPARE(menu->promotionStack->isHidden(), !flags);
    // The other four keep their laid-out (shown) state when allowed.
    QCOMPARE(menu->orderSheetStack->isHidden(), !flags);
    QCOMPARE(menu->orderPennantStack->isHidden(), !flags);
    QCOMPARE(menu->pennantBrandStack->isHidden(), !flags);
    QCOMPARE(menu->styleDigitalStack->isHidden(), !flags);
}

void TestBrochureMenu::ownStyleCaption_data()
{
    QTest::addColumn<BrochureType>("type");
    QTest::addColumn<QString>("caption");
    QTest::newRow("chalkboard") << BrochureType::chalkboard << "Pizarra";
    QTest::newRow("video") << BrochureType::video << "Video";
    QTest::newRow("mantel") << BrochureType::mantel << "Mantel";
    QTest::newRow("digital") << BrochureType::digital << "Online";
    // Kinds without a caption of their own share "Papel"; the rows from here on cover that case.
    QTest::newRow("beer") << BrochureType::beer << "Papel";
    QTest::newRow("menu") << BrochureType::menu << "Papel";
    QTest::newRow("flyer") << BrochureType::flyer << "Papel";
    QTest::newRow("pennant") << BrochureType::pennant << "Papel";
}

void TestBrochureMenu::ownStyleCaption()
{
    QFETCH(BrochureType, type);
    QFETCH(QString, caption);
    for (auto &entry : AppSingleton::shared().applicationInformation->brochures->types) {
        // A kind that comes without parameters gets default ones, so that each row opens the menu
        // with parameters present.
        if (entry.id == type && !entry.parameters)
            entry.parameters = Brochures::Type::Parameters{};
    }
    AppSingleton::shared().actualSection = SectionIdentifier::Brochure(type);
    openMenu();
    QCOMPARE(menu->styleDefaultLabel->text(), caption);
}

// Both style buttons open the same kind of screen, so the flag is what tells them apart. Going
// from one to the other must still count as a change of section, although the screen's class stays
// the same.
void TestBrochureMenu::styleButtonsSetTheDigitalFlag()
{
    openMenu();
    click(BrochureMenuViewController::digitalStylePosition);
    QVERIFY(AppSingleton::shared().isSectionDigital);
    QCOMPARE(menu->activeViewController()->objectName(), QStringLiteral("BrochureStyleSelectorViewController"));
    click(BrochureMenuViewController::ownStylePosition);
    QVERIFY(!AppSingleton::shared().isSectionDigital);
    QCOMPARE(menu->activeViewController()->objectName(), QStringLiteral("BrochureStyleSelectorViewController"));
}

void TestBrochureMenu::preferredBrandsBannerUntilClosed()
{
    // Counts the requests to show the banner. The total runs on through the test: 1 for the first
    // style section, still 1 after the banner was closed, 2 after a reset.
    int posted = 0;
    QObject context;
    NotificationCenter::shared().addObserver(AppNotification::ShowPreferredBrandsBanner, &context,
                                             [&posted](const Notification &) { ++posted; });
    openMenu();
    QTRY_VERIFY_WITH_TIMEOUT(menu->isAppeared(), 2000);
    click(BrochureMenuViewController::ownStylePosition);
    QCOMPARE(posted, 1);
    NotificationCenter::shared().post(AppNotification::PreferredBrandsBannerClosed);
    QVERIFY(menu->alreadyDismissedPreferredBrandsBanner);
    // Leaves the style section first, so that the next click really opens one and could ask for
    // the banner again.
    click(BrochureMenuViewController::configurationPosition);
    click(BrochureMenuViewController::digitalStylePosition);
    QCOMPARE(posted, 1);
    // A reset starts a new order, and with it the banner is due again even though it was closed
    // before.
    click(BrochureMenuViewController::resetPosition);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
    click(BrochureMenuViewController::ownStylePosition);
    QCOMPARE(posted, 2);
}

void TestBrochureMenu::veilFollowsTheNotification_data()
{
    QTest::addColumn<QVariantMap>("userInfo");
    QTest::addColumn<bool>("shown");
    QTest::newRow("show") << QVariantMap{{"show", true}} << true;
    QTest::newRow("hide") << QVariantMap{{"show", false}} << false;
    QTest::newRow("no user info") << QVariantMap{} << false;
    // QVariant would turn this text into true if simply converted, so the row shows that the value
    // must really be a bool.
    QTest::newRow("not a Bool") << QVariantMap{{"show", QStringLiteral("yes")}} << false;
}

void TestBrochureMenu::veilFollowsTheNotification()
{
    QFETCH(QVariantMap, userInfo);
    QFETCH(bool, shown);
    openMenu();
    QTRY_VERIFY_WITH_TIMEOUT(menu->isAppeared(), 2000);
    // The veil is shown first, so the rows expecting it hidden prove that the notification hid it
    // and not that it was never up.
    AppNotification::postVisibilityVeilView(true);
    QVERIFY(!menu->veilView->isHidden());
    // Posted directly and not through the helper above, which takes only a bool and could not
    // carry a missing or wrongly typed value.
    NotificationCenter::shared().post(AppNotification::VisibilityVeilView, userInfo);
    QCOMPARE(!menu->veilView->isHidden(), shown);
}

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestBrochureMenu)
#include "tst_brochuremenuviewcontroller.moc"
