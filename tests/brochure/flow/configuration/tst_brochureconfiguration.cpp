/*
 * Drives the configuration screen of a brochure order from outside, through its fields, switches
 * and buttons, and checks what reaches the order. Each test starts with a new fixture, a new order
 * and an alert presenter that records; customer lookups and the online menu are answered by a
 * local peer over HTTP. Tests set the kind's parameters first, then open a screen on the order,
 * act on it, and often call saveSelectionsToOrder() to read the form back. A second screen on the
 * same order shows what was really stored.
 */
#include "brochure/editing/EditingFixture.h"
#include "brochure/flow/configuration/BrochureConfigurationViewController.h"
#include "brochure/flow/tiles/TileAppearance.h"
#include "app/location/ReverseLocationManager.h"
#include "app/preview/PreviewWebView.h"
#include "app/preview/WebPreviewViewController.h"
#include "app/shared/CustomerSearchViewController.h"
#include "session/NetworkManager.h"
#include "model/orders/CustomerLogo.h"
#include "platform/reachability/Reachability.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/RecordingAlertPresenter.h"
#include "platform/ui/UrlOpener.h"
#include "platform/ui/ViewTags.h"
#include "backofficepeer/BackofficePeer.h"
#include "support/TestImages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>
#include <vector>

namespace {

// The form's sixteen text fields in their order of entry.
QList<RoundedUITextField *> textFieldsInOrder(const BrochureConfigurationViewController &screen)
{
    // The first eight fields belong to the customer block, the other eight to the screen itself.
    // Callers depend on the positions: index 0 is the customer code, 1 the establishment name, and
    // 13 to 15 the three free texts.
    const CustomerBlock &block = *screen.customerBlock;
    return {block.orvoTextField,          block.establishmentNameTextField, block.contactNameTextField,
            block.contactEmailTextField,  block.contactTelephoneTextField,  block.provinceTextField,
            block.municipalityTextField,  block.postalCodeTextField,        screen.localPhoneTextField,
            screen.webSiteTextField,      screen.facebookTextField,         screen.twitterTextField,
            screen.instagramTextField,    screen.firstFreeTextField,        screen.secondFreeTextField,
            screen.thirdFreeTextField};
}

// The peer must be running already, as its address is read here. Base and path are joined, so a
// test scripts its answers for "/api/customers" and "/api/menu-online".
NetworkManager::Endpoints peerEndpoints(const BackofficePeer &peer)
{
    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = peer.baseAddress() + QStringLiteral("/api");
    endpoints.paths.insert(QStringLiteral("getCustomerDataFromOrvoCodeURL"), QStringLiteral("/customers"));
    endpoints.paths.insert(QStringLiteral("menuMantelOnline"), QStringLiteral("/menu-online"));
    return endpoints;
}

// A red picture with a green diagonal, so that a flipped or shifted copy does not compare equal.
// The image is 24 wide but only 16 high, so the row wraps: column 20 is painted in row 4.
QImage sampleLogo()
{
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 40));
    for (int x = 0; x < 24; ++x)
        image.setPixelColor(x, x % 16, QColor(10, 220, 90));
    return image;
}

}

class TestBrochureConfiguration : public QObject {
    Q_OBJECT

    std::unique_ptr<EditingFixture> fixture;
    // Shared with the screens, which reach it through orderSource. Tests read it directly to see
    // what a screen has written.
    std::shared_ptr<BrochureIntermediateData> order;
    std::shared_ptr<RecordingAlertPresenter> alerts;
    // One peer serves all tests of the class and belongs to the test object. Its scripts and
    // recorded requests are therefore emptied before each test.
    BackofficePeer *peer = nullptr;

    // A screen for the open section, loaded and shown once, as the menu embeds it.
    std::vector<std::unique_ptr<AppWindow>> windows;

    // Opens a new screen on the current order and shows it in a window of its own. The windows
    // stay in the list until cleanup(), so a test can open a second screen and still read the
    // fields of the first. The device counts as online after this call.
    BrochureConfigurationViewController *makeScreen()
    {
        auto *screen = new BrochureConfigurationViewController;
        screen->session = fixture->source();
        // The lambda holds a copy of the pointer, not the member. A screen stays with the order it
        // was opened on, even if openKind() replaces the member later.
        auto current = order;
        screen->orderSource = [current] { return current; };
        reachability::setDeviceRouteForTesting([] { return true; });
        auto window = std::make_unique<AppWindow>();
        window->setRootViewController(screen);
        window->show();
        windows.push_back(std::move(window));
        return screen;
    }

    // The section is set before the order is made, since the order is made for the section that is
    // open. A screen made earlier keeps the old order, so call this before makeScreen().
    void openKind(BrochureType kind)
    {
        fixture->section = SectionIdentifier::Brochure(kind);
        order = fixture->makeOrder();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        peer = new BackofficePeer(this);
        // Has to succeed before the next line, which builds the shared network manager from the
        // peer's address.
        QVERIFY(peer->start());
        NetworkManager::installShared(std::make_unique<NetworkManager>(peerEndpoints(*peer)));
    }

    void init()
    {
        // Documents written by an earlier test are cleared before the new fixture exists, so that
        // it starts from nothing.
        EditingFixture::clearDocuments();
        fixture = std::make_unique<EditingFixture>();
        fixture->login = LoginResult{};
        fixture->login->userIdentifier = 41;
        // The plus and the slash are there on purpose: both need encoding in a query, which the
        // preview tests check.
        fixture->login->userToken = QStringLiteral("tok+en/1");
        alerts = std::make_shared<RecordingAlertPresenter>();
        AlertPresenter::installShared(alerts);
        peer->clearScripts();
        peer->clearRequests();
        // Beer is the kind each test starts with. Tests that need another kind, or an order made
        // after changing the parameters, call openKind() again.
        openKind(BrochureType::beer);
    }

    void cleanup()
    {
        // The screens go first, while the alert presenter and the network route they may use are
        // still installed.
        windows.clear();
        reachability::setDeviceRouteForTesting({});
        AlertPresenter::installShared(nullptr);
    }

    // Each row combines a kind of brochure with its parameters and lists which groups must be
    // hidden. Some groups follow a parameter, such as the number of free texts; others follow the
    // kind, such as the title over the free text.
    void groupsShownForEachKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("rrss");
        QTest::addColumn<bool>("multiLanguage");
        QTest::addColumn<int>("freeTexts");
        QTest::addColumn<int>("minimumQuantity");
        QTest::addColumn<bool>("digital");
        QTest::addColumn<QString>("freeTextTitle");
        QTest::addColumn<QString>("paperTitle");
        QTest::addColumn<QList<bool>>("hidden"); // social, 2nd language, 2nd free text, 3rd free text, QR, paper, digital
        const QString back = QStringLiteral("Texto Libre (esta información se mostrará en la contraportada)");
        const QString under = QStringLiteral("Texto libre (se mostrará debajo del título)");
        const QString paper = QStringLiteral("Solicitar Carta Impresa en papel");
        QTest::newRow("beer, everything") << int(BrochureType::beer) << true << true << 3 << 10 << true << back << paper
                                          << QList<bool>{false, false, false, false, true, false, false};
        QTest::newRow("beer, one free text, no rrss") << int(BrochureType::beer) << false << false << 1 << 10 << false
                                                      << back << paper
                                                      << QList<bool>{true, true, true, true, true, false, true};
        // With two free texts the second field is shown and the third stays hidden.
        QTest::newRow("menu, two free texts") << int(BrochureType::menu) << true << false << 2 << 10 << true << back
                                              << paper << QList<bool>{false, true, false, true, true, false, false};
        QTest::newRow("chalkboard") << int(BrochureType::chalkboard) << false << false << 3 << 10 << false << under
                                    << paper << QList<bool>{true, true, false, false, true, false, true};
        // A minimum quantity of 0 takes the paper group away even though paper may be left out by
        // choice. This is also the only row in which the QR group is shown.
        QTest::newRow("mantel, no paper") << int(BrochureType::mantel) << false << false << 0 << 0 << false << under
                                          << paper << QList<bool>{true, true, true, true, false, true, true};
        // For video the paper group stays, but its title speaks of the video format.
        QTest::newRow("video") << int(BrochureType::video) << false << false << 3 << 5 << false << back
                               << QStringLiteral("Solicitar Carta en formato Vídeo")
                               << QList<bool>{true, true, false, false, true, false, true};
    }
    void groupsShownForEachKind()
    {
        QFETCH(int, kind);
        QFETCH(bool, rrss);
        QFETCH(bool, multiLanguage);
        QFETCH(int, freeTexts);
        QFETCH(int, minimumQuantity);
        QFETCH(bool, digital);
        QFETCH(QString, freeTextTitle);
        QFETCH(QString, paperTitle);
        QFETCH(QList<bool>, hidden);
        const auto type = BrochureType(kind);
        auto &parameters = fixture->parameters(type);
        parameters.isRRSSAvailable = rrss;
        parameters.multiLanguage = multiLanguage;
        parameters.freeTextNumberOfFields = freeTexts;
        parameters.minimumOrderQuantity = minimumQuantity;
        parameters.allowSelectDigitalBrochure = digital;
        parameters.allowNotSelectPaperBrouchure = true;
        parameters.withOptionUploadMenu = false;
        // The order is made again once the parameters are in place, and the screen after it, so
        // both start from the values of this row.
        openKind(type);
        auto screen = makeScreen();

        // The parent widget is checked rather than the field, as the whole group is hidden
        // together.
        QCOMPARE(screen->webSiteTextField->parentWidget()->isHidden(), hidden[0]);
        QCOMPARE(screen->secondLanguagePicker->parentWidget()->isHidden(), hidden[1]);
        QCOMPARE(screen->secondFreeTextField->isHidden(), hidden[2]);
        QCOMPARE(screen->thirdFreeTextField->isHidden(), hidden[3]);
        QCOMPARE(screen->inclideQRStackView->isHidden(), hidden[4]);
        QCOMPARE(screen->paperBrochureStackView->isHidden(), hidden[5]);
        QCOMPARE(screen->digitalBrochureStackView->isHidden(), hidden[6]);
        QCOMPARE(screen->freeTextLabel->text(), freeTextTitle);
        QCOMPARE(screen->papeBrochureLabel->text(), paperTitle);
        // The format tiles are filled in for blackboards only; for every other kind in the table
        // the row stays empty.
        QCOMPARE(TileAppearance::arrangedSubviews(screen->blackboardFormatTypeElementsRowStack).isEmpty(),
                 type != BrochureType::chalkboard);
        // The orientation pane belongs to blackboards only.
        QCOMPARE(screen->orientationPaneStackView->isHidden(), type != BrochureType::chalkboard || minimumQuantity == 0);
    }

    void languagesOfTheKindInPositionOrder()
    {
        auto screen = makeScreen();
        // Castellano (1) and Inglés (3) are offered for beer menus; Català has no order type.
        QCOMPARE(screen->firstLanguagePicker->count(), 2);
        QCOMPARE(screen->firstLanguagePicker->itemText(0), QStringLiteral("Castellano"));
        // The second picker starts with an entry for no selection, so its positions are one higher
        // than in the first: Castellano is 0 there and 1 here.
        QCOMPARE(screen->secondLanguagePicker->count(), 3);
        QCOMPARE(screen->secondLanguagePicker->itemText(0), QStringLiteral("Sin selección"));
    }

    // Where the kind allows no second price the switch does not exist at all, so code using it has
    // to expect a null pointer.
    void secondPriceViewsGoneForAKindWithoutIt()
    {
        fixture->brochures().types[0].isSecondBrochuresPriceAllowed = false;
        openKind(BrochureType::beer);
        // A second price is put into the order first, to show that saving removes it and does not
        // merely leave it unset.
        order->selectSecondPriceType(PriceType::terrace);
        auto screen = makeScreen();
        QVERIFY(!screen->secondPriceTextIsSelectedSwitch);
        screen->saveSelectionsToOrder();
        QVERIFY(order->selectedSecondPriceIdentifier == std::nullopt);
    }

    // Required and blocked are separate settings of the login, both on here: the star in the label
    // and the disabled grey field appear together.
    void customerCodeLabelsFollowTheLogin()
    {
        fixture->login->customerCodeRequired = true;
        fixture->login->customerCodeBlocked = true;
        auto screen = makeScreen();
        QCOMPARE(screen->customerBlock->orvoLabel->text(), QStringLiteral("Código cliente*"));
        QVERIFY(screen->customerBlock->orvoAviseLabel->text().startsWith(
            QStringLiteral("Si no introduces el código cliente REAL")));
        QVERIFY(!screen->customerBlock->orvoTextField->isEnabled());
        QVERIFY(screen->customerBlock->orvoTextField->backgroundColor() == QColor(142, 142, 147));
    }

    void returnKeyWalksTheRoundedFieldsInOrderOfEntry()
    {
        fixture->parameters(BrochureType::beer).withOptionUploadMenu = false;
        auto screen = makeScreen();
        // This local list hides the member of the same name; no brochure order is used below it.
        const QList<RoundedUITextField *> order = textFieldsInOrder(*screen);
        // The tags run from 1 to 16 in order of entry: the customer code has 1, the third free
        // text 16.
        for (qsizetype i = 0; i < order.size(); ++i)
            QCOMPARE(ViewTags::tag(order[i]), int(i + 1));
        order.first()->setFocus();
        for (qsizetype i = 0; i + 1 < order.size(); ++i) {
            QTest::keyClick(order[i], Qt::Key_Return);
            // The window's focus widget is asked, not the application's, because it is known even
            // when the window system has not made this window active.
            QCOMPARE(screen->window()->focusWidget(), order[i + 1]);
        }
        // After the last field the keyboard closes.
        QVERIFY(!screen->textFieldShouldReturn(order.last()));
        QVERIFY(screen->window()->focusWidget() != order.last());
    }

    // The second screen is a new object on the same order and adds no alert, so the fact that the
    // notice was shown outlives the screen.
    void uploadNoticeOncePerOrder()
    {
        fixture->parameters(BrochureType::beer).withOptionUploadMenu = true;
        fixture->parameters(BrochureType::beer).messageOptionUploadMenu = QStringLiteral("Sube tu carta en PDF");
        openKind(BrochureType::beer);
        makeScreen();
        QCOMPARE(alerts->count(), 1);
        QCOMPARE(alerts->last().title(), QStringLiteral("Información"));
        QCOMPARE(alerts->last().message(), QStringLiteral("Sube tu carta en PDF"));
        makeScreen();
        QCOMPARE(alerts->count(), 1);
    }

    // Fills every kind of input, saves, checks the order, and then opens a second screen on it.
    // The first half proves what is stored, the second that the stored values lead back to the
    // same form.
    void readBackAndShowAgain()
    {
        fixture->parameters(BrochureType::beer).withOptionUploadMenu = false;
        // The earlier customer has values the form cannot edit. Saving drops the identifier and
        // the type name, but the comment on the logo is carried over.
        Customer before;
        before.id = 77;
        before.typeName = QStringLiteral("Bar");
        before.commentImageLogo = QStringLiteral("logo nuevo");
        before.name = QStringLiteral("old");
        order->customerInformation = before;
        auto screen = makeScreen();

        const QList<RoundedUITextField *> fields = textFieldsInOrder(*screen);
        // The blanks at both ends are deliberate: they must be in the stored text, as saving does
        // not trim.
        for (int i = 0; i < fields.size(); ++i)
            fields[i]->setText(QStringLiteral(" valor %1 ").arg(i));
        // Stored as an empty text, not as a missing value. The field is at index 14, so its
        // neighbour still holds " valor 15 ".
        screen->secondFreeTextField->clear();
        screen->firstLanguagePicker->setCurrentIndex(1);
        screen->secondLanguagePicker->setCurrentIndex(1);
        screen->secondPriceTextIsSelectedSwitch->setChecked(true);
        // Position 2 of the picker stands for PriceType(3), one higher than the position.
        screen->priceTypePicker->setCurrentIndex(2);
        screen->includeQRSwitch->setChecked(true);
        screen->saveSelectionsToOrder();

        const Customer &after = *order->customerInformation;
        QVERIFY(after.orvo == QStringLiteral(" valor 0 "));
        QVERIFY(after.name == QStringLiteral(" valor 1 "));
        QVERIFY(after.freeText2 == QString(""));
        QVERIFY(after.freeText3 == QStringLiteral(" valor 15 "));
        QVERIFY(after.id == std::nullopt);
        QVERIFY(after.typeName == std::nullopt);
        QVERIFY(after.commentImageLogo == QStringLiteral("logo nuevo"));
        QVERIFY(order->selectedLanguages()->main == 2);
        // Position 1 of the second picker is the first real language, after the entry for no
        // selection, and gives 1; the same position in the first picker gives 2.
        QVERIFY(order->selectedLanguages()->secondary == 1);
        QVERIFY(order->selectedSecondPriceIdentifier == PriceType(3));
        QVERIFY(order->showQrOtherMenu);

        auto shown = makeScreen();
        for (int i = 0; i < fields.size(); ++i) {
            // The fields of the second screen are found by object name, so each field needs a name
            // of its own that is the same on every screen.
            QLineEdit *field = shown->findChild<QLineEdit *>(fields[i]->objectName());
            QCOMPARE(field->text(), fields[i]->text());
        }
        QCOMPARE(shown->firstLanguagePicker->currentIndex(), 1);
        QCOMPARE(shown->secondLanguagePicker->currentIndex(), 1);
        QVERIFY(shown->secondPriceTextIsSelectedSwitch->isChecked());
        QCOMPARE(shown->priceTypePicker->currentIndex(), 2);
    }

    // An untouched form still creates a customer. Its texts are present but empty, while the logo,
    // which has no text field, stays without a value.
    void untouchedFormWithoutCustomerGivesEmptyTexts()
    {
        fixture->parameters(BrochureType::beer).withOptionUploadMenu = false;
        auto screen = makeScreen();
        QVERIFY(screen->customerBlock->orvoTextField->text().isEmpty());
        screen->saveSelectionsToOrder();
        QVERIFY(order->customerInformation);
        QVERIFY(order->customerInformation->name == QString(""));
        QVERIFY(order->customerInformation->contact == QString(""));
        QVERIFY(order->customerInformation->imageLogo == std::nullopt);
        // With the switch off, the second price is cleared whatever the picker shows.
        QVERIFY(order->selectedSecondPriceIdentifier == std::nullopt);
    }

    // Follows one customer from the server's answer into the form and from there into the order.
    void customerLookupFillsTheForm()
    {
        fixture->parameters(BrochureType::beer).withOptionUploadMenu = false;
        const QString logo = *customerLogoText(sampleLogo());
        const QByteArray body = QStringLiteral(
                                    "[{\"id\":7,\"name\":\"Bar Pepe\",\"cod_orvo\":\"ORV-7\",\"email\":\"p@example.com\","
                                    "\"placeProvinceName\":\"Sevilla\",\"free_text_1\":\"Tapas\",\"image_logo\":\"%1\","
                                    "\"brands\":[3,4],\"products\":[301]},{\"id\":8,\"name\":\"Otro\"}]")
                                    .arg(logo)
                                    .toUtf8();
        peer->script(QStringLiteral("/api/customers"), ScriptedAnswer::json(200, body));
        auto screen = makeScreen();
        // The answer has no contact name. The lookup replaces the whole form, so this text must be
        // emptied and not be left mixed with the new customer's data.
        screen->customerBlock->contactNameTextField->setText(QStringLiteral("typed before"));
        screen->didSelectCustomer(7);
        // The answer comes over HTTP and fills the form later, so the test waits for one field and
        // then reads the others at once.
        QTRY_COMPARE_WITH_TIMEOUT(screen->customerBlock->establishmentNameTextField->text(), QStringLiteral("Bar Pepe"),
                                  5000);
        QCOMPARE(screen->customerBlock->orvoTextField->text(), QStringLiteral("ORV-7"));
        QCOMPARE(screen->customerBlock->provinceTextField->text(), QStringLiteral("Sevilla"));
        QCOMPARE(screen->customerBlock->contactNameTextField->text(), QString());
        QCOMPARE(screen->firstFreeTextField->text(), QStringLiteral("Tapas"));
        QVERIFY(!screen->imageLogo->isHidden());
        QVERIFY(screen->attachLogoImageButton->isHidden());
        // The priority brands are on the screen as soon as the lookup is done; the priority
        // products are checked in the order, after saving.
        QVERIFY(screen->priorityBrandIdentifiers == QList<qint64>({3, 4}));
        const auto requests = peer->requestsTo(QStringLiteral("/api/customers"));
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests.first().queryItems().contains(qMakePair(QStringLiteral("id"), QStringLiteral("7"))));

        screen->saveSelectionsToOrder();
        QVERIFY(order->customerInformation->priorityProductIdentifiers == QList<qint64>({301}));
        // Images in different pixel formats do not compare equal, so the decoded logo is brought
        // to the format of the sample first.
        QCOMPARE(customerLogoImage(*order->customerInformation->imageLogo)->convertToFormat(QImage::Format_ARGB32),
                 sampleLogo());
    }

    void customerLookupOutcomes_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // The scripted answer is never fetched here: without a connection no request is sent,
        // which the count at the end confirms.
        QTest::newRow("offline") << false << 200 << QByteArray("[]") << "Error" << "No hay conexión a internet.";
        QTest::newRow("no customer") << true << 200 << QByteArray("[]") << "Información"
                                     << "No se ha encontrado ningún cliente.\nDeberás completar la información para "
                                        "este Punto de Venta en esta pantalla.";
        // An empty message means that only the title of the alert is compared.
        QTest::newRow("server error") << true << 500 << QByteArray("{\"msg\":\"Fallo\"}") << "Incidencia" << QString();
    }
    void customerLookupOutcomes()
    {
        QFETCH(bool, online);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // With the upload option on, opening the screen may raise a notice of its own, and the
        // alert counted below would not be the only one.
        fixture->parameters(BrochureType::beer).withOptionUploadMenu = false;
        peer->script(QStringLiteral("/api/customers"), ScriptedAnswer::json(status, body));
        auto screen = makeScreen();
        // Has to come after makeScreen(), which itself sets the device to online.
        reachability::setDeviceRouteForTesting([online] { return online; });
        // The customer code must survive all three outcomes: a lookup that finds nothing or fails
        // leaves the form as it was.
        screen->customerBlock->orvoTextField->setText(QStringLiteral("kept"));
        screen->didSelectCustomer(9);
        QTRY_VERIFY_WITH_TIMEOUT(alerts->count() == 1, 5000);
        QCOMPARE(alerts->last().title(), title);
        if (!message.isEmpty())
            QCOMPARE(alerts->last().message(), message);
        QCOMPARE(screen->customerBlock->orvoTextField->text(), QStringLiteral("kept"));
        QCOMPARE(peer->requestsTo(QStringLiteral("/api/customers")).size(), online ? 1 : 0);
    }

    void previewAddressEncodesTheCode()
    {
        fixture->parameters(BrochureType::beer).withOptionUploadMenu = false;
        auto screen = makeScreen();
        // Each sign here would change the query if it were not encoded: "&" starts a new item, "="
        // splits name from value, and a plus is often read as a blank.
        screen->customerBlock->orvoTextField->setText(QStringLiteral("A&h=B C+1"));
        const auto url = screen->previewAddress();
        QVERIFY(url);
        QCOMPARE(url->toString(QUrl::RemoveQuery), peer->baseAddress() + QStringLiteral("/api/menu-online"));
        // The order of the items is fixed too: the user, the token, then the customer code. The
        // plus of the token becomes %2B and its slash %2F.
        QCOMPARE(url->query(QUrl::FullyEncoded), QStringLiteral("x=41&t=tok%2Ben%2F1&h=A%26h%3DB%20C%2B1"));
        const QUrlQuery query(*url);
        // Exactly three items show that the "&" within the code has not split it in two.
        QCOMPARE(query.queryItems().size(), 3);
        QCOMPARE(query.queryItems().at(0).first, QStringLiteral("x"));
        QCOMPARE(query.queryItems().at(2).first, QStringLiteral("h"));
        QCOMPARE(query.queryItemValue(QStringLiteral("h"), QUrl::FullyDecoded), QStringLiteral("A&h=B C+1"));
    }

    // Without a customer code there is no address to open, so the click ends in an alert and no
    // preview is presented.
    void previewWithoutCodeAlerts()
    {
        fixture->parameters(BrochureType::beer).withOptionUploadMenu = false;
        auto screen = makeScreen();
        screen->previewButton->click();
        QCOMPARE(alerts->count(), 1);
        QCOMPARE(alerts->last().title(), QStringLiteral("Atencion"));
        QCOMPARE(alerts->last().message(), QStringLiteral("Has de informar de un código cliente."));
        QCOMPARE(alerts->last().buttonTitles(), QStringList{QStringLiteral("Ok")});
        QVERIFY(!screen->presentedViewController());
    }

    // The online page is fetched from the peer as the preview screen fetches any page;
    // an answer that is no document goes on to the browser.
    void previewOpensTheOnlineMenuOfTheTypedCode()
    {
        fixture->parameters(BrochureType::beer).withOptionUploadMenu = false;
        // Stands in for the system's browser: it records the addresses, and no real browser is
        // started by the test.
        auto opener = std::make_shared<RecordingUrlOpener>();
        UrlOpener::installShared(opener);
        peer->script(QStringLiteral("/api/menu-online"),
                     ScriptedAnswer::of(200, "<html><body>Carta online</body></html>", "text/html"));
        auto screen = makeScreen();
        screen->customerBlock->orvoTextField->setText(QStringLiteral("ORV 7"));
        QTest::mouseClick(screen->previewButton, Qt::LeftButton);

        auto *preview = qobject_cast<WebPreviewViewController *>(screen->presentedViewController());
        QVERIFY(preview);
        QVERIFY(preview->previewUrl() == screen->previewAddress());
        // The preview fetches the page by itself after it is presented, so the request arrives
        // some time after the click.
        QTRY_COMPARE_WITH_TIMEOUT(peer->requestsTo(QStringLiteral("/api/menu-online")).size(), 1, 5000);
        const RecordedRequest request = peer->requestsTo(QStringLiteral("/api/menu-online")).first();
        using Items = QList<QPair<QString, QString>>;
        // As the server sees it after decoding, the token and the code are back to what was typed,
        // plus sign and blank included.
        QCOMPARE(request.queryItems(), (Items{{QStringLiteral("x"), QStringLiteral("41")},
                                              {QStringLiteral("t"), QStringLiteral("tok+en/1")},
                                              {QStringLiteral("h"), QStringLiteral("ORV 7")}}));
        QTRY_COMPARE_WITH_TIMEOUT(opener->opened.size(), 1, 5000);
        QCOMPARE(opener->opened.first(), *screen->previewAddress());
        QCOMPARE(preview->webView()->content(), PreviewWebView::Content::externalPage);
        QCOMPARE(alerts->count(), 0);
        // The opener is shared by the whole program, so it is taken away again before the next
        // test.
        UrlOpener::installShared(nullptr);
    }

    // Typed texts go into the search as criteria, the picked row comes back as an identifier, and
    // a second request by that identifier brings the full customer.
    void customerSearchOpensWithTheTypedTextsAndAPickFillsTheForm()
    {
        fixture->parameters(BrochureType::beer).withOptionUploadMenu = false;
        // One address answers both the search (by criteria) and the lookup (by identifier).
        peer->setFallback([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
            if (request.path != QStringLiteral("/api/customers"))
                return std::nullopt;
            const auto items = request.queryItems();
            // An item named "id" marks the lookup, and anything else sent to this address is the
            // search. The lookup's answer has more fields than a row of the search, such as the
            // locality and the brands.
            const bool byIdentifier = std::any_of(items.begin(), items.end(),
                                                  [](const auto &item) { return item.first == QStringLiteral("id"); });
            if (byIdentifier)
                return ScriptedAnswer::json(200, "[{\"id\":7,\"name\":\"Bar Pepe\",\"cod_orvo\":\"ORV-7\","
                                                 "\"placeLocality\":\"Triana\",\"brands\":[2]}]");
            return ScriptedAnswer::json(200, "[{\"id\":7,\"name\":\"Bar Pepe\",\"cod_orvo\":\"ORV-7\"},"
                                             "{\"id\":8,\"name\":\"Bar Paco\",\"cod_orvo\":\"ORV-8\"}]");
        });
        auto screen = makeScreen();
        screen->customerBlock->orvoTextField->setText(QStringLiteral("ORV"));
        screen->customerBlock->establishmentNameTextField->setText(QStringLiteral("Bar"));
        QTest::mouseClick(screen->customerBlock->searchCustomersButton, Qt::LeftButton);

        // Picking a row dismisses this screen. A QPointer turns null if the object is destroyed,
        // where a plain pointer would be left dangling.
        QPointer<CustomerSearchViewController> search =
            qobject_cast<CustomerSearchViewController *>(screen->presentedViewController());
        QVERIFY(search);
        QCOMPARE(search->customerCodeTextField->text(), QStringLiteral("ORV"));
        QCOMPARE(search->customerNameTextField->text(), QStringLiteral("Bar"));
        QTRY_COMPARE_WITH_TIMEOUT(search->customers.size(), 2, 5000);
        // The search is the first request to this address and the lookup the last, so the two are
        // told apart by their place.
        const auto criteria = peer->requestsTo(QStringLiteral("/api/customers")).first().queryItems();
        QVERIFY(criteria.contains(qMakePair(QStringLiteral("orvo"), QStringLiteral("ORV"))));
        QVERIFY(criteria.contains(qMakePair(QStringLiteral("name"), QStringLiteral("Bar"))));

        // Row 0 is customer 7, the one the lookup must ask for.
        TableViewCell *row = search->customerTable->cellForRowAt({0, 0});
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(screen->customerBlock->establishmentNameTextField->text(), QStringLiteral("Bar Pepe"),
                                  5000);
        QCOMPARE(screen->customerBlock->orvoTextField->text(), QStringLiteral("ORV-7"));
        QCOMPARE(screen->customerBlock->municipalityTextField->text(), QStringLiteral("Triana"));
        QVERIFY(screen->priorityBrandIdentifiers == QList<qint64>({2}));
        QVERIFY(!screen->presentedViewController());
        const auto lookup = peer->requestsTo(QStringLiteral("/api/customers")).last().queryItems();
        QVERIFY(lookup.contains(qMakePair(QStringLiteral("id"), QStringLiteral("7"))));
        // The peer outlives the test, so its fallback is removed here.
        peer->setFallback({});
    }

    // Picks a logo, saves, and removes it again. Picking and removing change the order at once,
    // without waiting for saveSelectionsToOrder().
    void logoPickedFromAFileRoundTrips()
    {
        fixture->parameters(BrochureType::beer).withOptionUploadMenu = false;
        order->customerInformation = Customer{};
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("logo.png"));
        QVERIFY(sampleLogo().save(path));
        auto screen = makeScreen();
        QVERIFY(screen->imageLogo->isHidden());
        QCOMPARE(screen->attachLogoLabel->text(), QStringLiteral("Añadir logotipo"));

        screen->searchLogoInGallery();
        QFileDialog *picker = screen->imagePicker();
        QVERIFY(picker);
        picker->selectFile(path);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        // The direct connection makes the call run to its end before the next line reads the
        // result.
        QVERIFY(QMetaObject::invokeMethod(picker, "accept", Qt::DirectConnection));

        const QString stored = order->customerInformation->imageLogo.value_or(QString());
        QVERIFY(stored.startsWith(QStringLiteral("data:image/png;base64,")));
        QCOMPARE(customerLogoImage(stored)->convertToFormat(QImage::Format_ARGB32), sampleLogo());
        QVERIFY(!screen->imageLogo->isHidden());
        // Either the picture or the button to attach one is visible, never both here; the button
        // to remove the logo comes with the picture.
        QVERIFY(screen->attachLogoImageButton->isHidden());
        QVERIFY(!screen->removeImageLogoButton->isHidden());
        QCOMPARE(screen->attachLogoLabel->text(), QStringLiteral("Logotipo"));

        screen->saveSelectionsToOrder();
        // Reading the form back must not encode the picture again or lose it: the text stays
        // exactly the same.
        QVERIFY(order->customerInformation->imageLogo == stored);

        screen->removeImageLogoButton->click();
        QVERIFY(order->customerInformation->imageLogo == std::nullopt);
        QVERIFY(screen->imageLogo->isHidden());
        QCOMPARE(screen->attachLogoLabel->text(), QStringLiteral("Añadir logotipo"));
    }

    // The order has no customer yet, so picking a logo has to create one. Showing that nearly
    // empty customer in the form would wipe the texts typed so far, and this test guards against
    // it.
    void logoPickedOnANewOrderKeepsWhatWasTyped()
    {
        fixture->parameters(BrochureType::beer).withOptionUploadMenu = false;
        order->customerInformation = std::nullopt;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("logo.png"));
        QVERIFY(sampleLogo().save(path));
        // The picker is expected to open in the pictures folder, which may not exist under the
        // test paths until it is made here.
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)));
        auto screen = makeScreen();
        QTest::keyClicks(screen->customerBlock->orvoTextField, "ORV-10001");
        QTest::keyClicks(screen->customerBlock->establishmentNameTextField, "Bar Sol");
        QTest::keyClicks(screen->customerBlock->contactNameTextField, "Lucia Romero");

        screen->searchLogoInGallery();
        QFileDialog *picker = screen->imagePicker();
        QVERIFY(picker);
        QCOMPARE(QDir(picker->directory()).absolutePath(),
                 QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).absolutePath());
        picker->selectFile(path);
        QVERIFY(QMetaObject::invokeMethod(picker, "accept", Qt::DirectConnection));

        // These texts have not been saved yet and exist only in the form, so they must come
        // through the pick untouched.
        QCOMPARE(screen->customerBlock->orvoTextField->text(), QStringLiteral("ORV-10001"));
        QCOMPARE(screen->customerBlock->establishmentNameTextField->text(), QStringLiteral("Bar Sol"));
        QCOMPARE(screen->customerBlock->contactNameTextField->text(), QStringLiteral("Lucia Romero"));
        QVERIFY(order->customerInformation);
        QVERIFY(order->customerInformation->imageLogo.value_or(QString()).startsWith(QStringLiteral("data:image/png;base64,")));
        QVERIFY(!screen->imageLogo->isHidden());
        QVERIFY(!screen->removeImageLogoButton->isHidden());
    }

    void logoOfAnyFormatIsShownAndKeptAsPng_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("lookedUp");
        // Three kinds of logo times two routes make six rows. An empty format stands for the
        // damaged logo.
        for (const bool lookedUp : {false, true}) {
            const char *route = lookedUp ? "looked-up customer" : "order";
            QTest::addRow("JPEG, %s", route) << QByteArray("JPEG") << lookedUp;
            QTest::addRow("BMP, %s", route) << QByteArray("BMP") << lookedUp;
            QTest::addRow("damaged, %s", route) << QByteArray() << lookedUp;
        }
    }
    void logoOfAnyFormatIsShownAndKeptAsPng()
    {
        QFETCH(QByteArray, format);
        QFETCH(bool, lookedUp);
        fixture->parameters(BrochureType::beer).withOptionUploadMenu = false;
        const QString logo = format.isEmpty() ? TestImages::damagedDataText()
                                              : TestImages::dataText(sampleLogo(), format.constData());
        QVERIFY(!logo.isEmpty());
        BrochureConfigurationViewController *screen = nullptr;
        // The logo reaches the screen either in the answer to a lookup or in an order that already
        // has a customer. Both routes must treat it alike.
        if (lookedUp) {
            peer->script(QStringLiteral("/api/customers"),
                         ScriptedAnswer::json(200, QStringLiteral("[{\"id\":7,\"name\":\"Bar Pepe\",\"cod_orvo\":"
                                                                  "\"ORV-7\",\"image_logo\":\"%1\"}]")
                                                       .arg(logo)
                                                       .toUtf8()));
            screen = makeScreen();
            screen->didSelectCustomer(7);
            QTRY_COMPARE_WITH_TIMEOUT(screen->customerBlock->orvoTextField->text(), QStringLiteral("ORV-7"), 5000);
        } else {
            Customer customer;
            customer.name = QStringLiteral("Bar Pepe");
            customer.imageLogo = logo;
            // Set before the screen is made, because the screen fills its form from the order when
            // it loads.
            order->customerInformation = customer;
            screen = makeScreen();
        }
        const bool readable = !format.isEmpty();
        QCOMPARE(!screen->imageLogo->isHidden(), readable);
        QCOMPARE(screen->attachLogoImageButton->isHidden(), readable);
        // A logo that gives no picture is said to be so, never just left out.
        QCOMPARE(!screen->unreadableLogoLabel->isHidden(), !readable);
        QCOMPARE(screen->unreadableLogoLabel->text(),
                 QStringLiteral("El logotipo guardado no es una imagen que se pueda leer. Adjunte de nuevo el logotipo."));
        // An unreadable logo is reported by the label alone; no alert interrupts the user.
        QVERIFY(alerts->count() == 0);

        screen->saveSelectionsToOrder();
        const std::optional<QString> stored = order->customerInformation->imageLogo;
        // Saving does not keep a logo that cannot be read: the order ends up without one.
        if (!readable) {
            QVERIFY(stored == std::nullopt);
            return;
        }
        QVERIFY(stored && stored->startsWith(QStringLiteral("data:image/png;base64,")));
        // The picture data itself is checked, since the prefix of the text alone would not prove
        // that a JPEG or BMP was really converted.
        QCOMPARE(TestImages::dataTextFormat(*stored), QByteArray("png"));
        const std::optional<QImage> kept = customerLogoImage(*stored);
        QVERIFY(kept);
        QCOMPARE(kept->size(), sampleLogo().size());
        // Only BMP is compared pixel by pixel. JPEG loses detail when it is written, so for it
        // just the size can be expected to match.
        if (format == "BMP")
            QCOMPARE(kept->convertToFormat(QImage::Format_RGB32), sampleLogo().convertToFormat(QImage::Format_RGB32));

        // Shown again from what was stored, and stored again unchanged.
        auto again = makeScreen();
        QVERIFY(!again->imageLogo->isHidden());
        QVERIFY(again->unreadableLogoLabel->isHidden());
        again->saveSelectionsToOrder();
        // A second round gives the same text, so opening and saving an order again and again does
        // not alter its logo.
        QCOMPARE(order->customerInformation->imageLogo, stored);
    }

    void brokenLogoTextShowsNoPicture()
    {
        fixture->parameters(BrochureType::beer).withOptionUploadMenu = false;
        Customer customer;
        // The prefix is that of a PNG, but what follows is not base64. The screen must treat it as
        // no picture and still offer the button to attach one.
        customer.imageLogo = QStringLiteral("data:image/png;base64,@@not base64@@");
        order->customerInformation = customer;
        auto screen = makeScreen();
        QVERIFY(screen->imageLogo->isHidden());
        QVERIFY(!screen->attachLogoImageButton->isHidden());
    }

    // The switches act on the order at once: no call to saveSelectionsToOrder() is needed in this
    // test.
    void digitalWithPaperAsksForPrintedQrs()
    {
        auto &parameters = fixture->parameters(BrochureType::beer);
        parameters.withOptionUploadMenu = false;
        parameters.allowSelectDigitalBrochure = true;
        parameters.allowNotSelectPaperBrouchure = true;
        parameters.withDigitalMenuMaterial = true;
        openKind(BrochureType::beer);
        // These two values decide how the switches stand when the screen opens: paper on, digital
        // off.
        order->includeDigitalBrochureTmp = false;
        order->includePaperBrochureTmp = true;
        auto screen = makeScreen();
        QVERIFY(screen->paperBrochureSwitch->isChecked());
        QVERIFY(!screen->digitalBrochureSwitch->isChecked());
        // Turning digital on while paper is on also turns on the demand for printed QRs and tells
        // the user so in one alert.
        screen->digitalBrochureSwitch->click();
        QVERIFY(screen->digitalBrochureDemandSwitch->isChecked());
        QCOMPARE(alerts->count(), 1);
        QCOMPARE(alerts->last().message(), BrochureConfigurationViewController::messageToShowDemand);
        QVERIFY(order->includeDigitalBrochure);
        QVERIFY(order->printDigitalBrochure);

        // Paper off hides the print formats.
        QVERIFY(screen->showMenuFormatPrint);
        QVERIFY(!screen->menuFormatPrintPaneStackView->isHidden());
        screen->paperBrochureSwitch->click();
        QVERIFY(!order->includePaperBrochure);
        QVERIFY(screen->menuFormatPrintPaneStackView->isHidden());
    }
    // No position service runs on these machines: the fakes of the location layer stand in.
    void locationFillsTheAddressAfterConfirmation()
    {
        fixture->parameters(BrochureType::beer).withOptionUploadMenu = false;
        // Not owned: it points into the services the factory returns and is null until the factory
        // has run.
        FakePositionSource *source = nullptr;
        std::shared_ptr<FakeReverseGeocoder> geocoder = std::make_shared<FakeReverseGeocoder>();
        // The factory runs later, when the location manager is made. It writes the address of the
        // new fake into source, so the test can steer an object it has handed over.
        ReverseLocationManager::setServicesFactory([&source, geocoder] {
            auto fake = std::make_unique<FakePositionSource>();
            source = fake.get();
            return ReverseLocationManager::Services{std::move(fake), geocoder};
        });
        auto screen = makeScreen();
        // Asking for the manager makes it, and with it the services. Without this call source
        // would still be null below.
        screen->customerBlock->locationManager();
        QVERIFY(source);
        // The two outcomes are used up in order: the first attempt is denied, and the retry gets
        // the position.
        source->failWith(LocationError{LocationError::Code::denied, QStringLiteral("denied")});
        source->answerWith(QGeoCoordinate(40.42, -3.70));
        Placemark placemark;
        placemark.addressDictionary = {{Placemark::zipKey, QStringLiteral("28001")},
                                       {Placemark::stateKey, QStringLiteral("Madrid")},
                                       {Placemark::cityKey, QStringLiteral("Madrid")}};
        // One answer is enough, as the failed attempt gives no position to look up.
        geocoder->answers.append(FakeReverseGeocoder::Answer{{placemark}, std::nullopt});

        screen->customerBlock->locateDeviceButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(alerts->open(), 5000);
        QCOMPARE(alerts->last().title(), QStringLiteral("Error"));
        QVERIFY(alerts->tap(QStringLiteral("Reintentar")));
        // The second alert comes only after the retry has gone through both the position and the
        // address, so it is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(alerts->count(), 2, 5000);
        QCOMPARE(alerts->last().title(), QStringLiteral("¿Desea utilizar la siguiente ubicación?"));
        // The address is joined as postal code, city and province, and the user confirms it before
        // the three fields are checked.
        QCOMPARE(alerts->last().message(), QStringLiteral("28001, Madrid, Madrid"));
        QVERIFY(alerts->tap(QStringLiteral("Sí")));
        QCOMPARE(screen->customerBlock->postalCodeTextField->text(), QStringLiteral("28001"));
        QCOMPARE(screen->customerBlock->provinceTextField->text(), QStringLiteral("Madrid"));
        QCOMPARE(screen->customerBlock->municipalityTextField->text(), QStringLiteral("Madrid"));
        // The factory holds a reference to a local variable of this test, so it must not stay
        // installed after the test ends.
        ReverseLocationManager::setServicesFactory({});
    }
};

QTEST_MAIN(TestBrochureConfiguration)
#include "tst_brochureconfiguration.moc"
