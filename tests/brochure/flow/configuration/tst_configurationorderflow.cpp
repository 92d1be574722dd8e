// A brochure order configured through the real screens of the brochure menu, then
// placed from its send screen, against the back-office peer with the sample catalogue.
#include "brochure/flow/menu/FlowTestFixture.h"
#include "brochure/editing/EditingFixture.h"

#include "app/shared/CustomerSearchViewController.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/BrochureFlowScenes.h"
#include "brochure/flow/configuration/BrochureConfigurationViewController.h"
#include "brochure/flow/menu/BrochureMenuViewController.h"
#include "brochure/flow/send/BrochureSendViewController.h"
#include "brochure/flow/tiles/SelectableMenuFormatPrint.h"
#include "brochure/flow/tiles/TileAppearance.h"
#include "brochure/editing/TemporalBrochureFiles.h"
#include "model/orders/CustomerLogo.h"
#include "support/TestImages.h"
#include "session/AppSingleton.h"
#include "session/NetworkManager.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

const QString customersPath = QStringLiteral("/api/getCustomerDataFromOrvoCodeURL");
const QString ordersPath = QStringLiteral("/api/saveOrderURL");

// The search by criteria lists two points of sale; the lookup by identifier answers the
// chosen one in full, with `logo` as its logo when one is given.
BackofficePeer::Fallback customerAnswers(const QString &logo = {})
{
    return [logo](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path != customersPath)
            return std::nullopt;
        const auto items = request.queryItems();
        const bool byIdentifier = std::any_of(items.begin(), items.end(),
                                              [](const auto &item) { return item.first == QStringLiteral("id"); });
        if (!byIdentifier)
            return ScriptedAnswer::json(200, "[{\"id\":31,\"name\":\"Bar Giralda\",\"cod_orvo\":\"ORV-31\"},"
                                             "{\"id\":32,\"name\":\"Bar Gitano\",\"cod_orvo\":\"ORV-32\"}]");
        const QString withLogo = logo.isEmpty() ? QString() : QStringLiteral(",\"image_logo\":\"%1\"").arg(logo);
        return ScriptedAnswer::json(200, QStringLiteral("[{\"id\":31,\"name\":\"Bar Giralda\",\"cod_orvo\":\"ORV-31\","
                                                        "\"contact\":\"Manuel\",\"email\":\"giralda@example.com\","
                                                        "\"telephone\":\"954111222\",\"placeLocality\":\"Sevilla\","
                                                        "\"placePostalCode\":\"41004\",\"type_name\":\"Bar\",\"brands\":[2]%1}]")
                                             .arg(withLogo)
                                             .toUtf8());
    };
}

// The establishment's logo as the lookup hands it: a JPEG picture.
QImage jpegLogo()
{
    QImage image(36, 20, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    return image;
}

}

class TestConfigurationOrderFlow : public QObject {
    Q_OBJECT

    FlowTestFixture fixture;
    std::unique_ptr<EditingFixture> editing;
    std::unique_ptr<AppWindow> window;

    // The menu on a brochure order whose brands, prices, counts and styles the content
    // sections chose; nothing of what the configuration form decides is in it yet.
    BrochureMenuViewController *openMenuOnAnOrderToConfigure(const QString &logo = {})
    {
        editing = std::make_unique<EditingFixture>();
        auto order = editing->makeCompleteOrder(BrochureType::beer);
        order->customerInformation.reset();
        order->selectedLanguageIdentifiers.reset();
        order->selectSecondPriceType(std::nullopt);
        order->selectedMenuFormatPrintIdentifier.reset();
        order->selectedFormatVisualizeId.reset();
        BrochureIntermediateData::installShared(order);
        AppSingleton::shared().actualSection = SectionIdentifier::Brochure(BrochureType::beer);
        fixture.peer->setFallback(customerAnswers(logo));
        fixture.peer->script(ordersPath, ScriptedAnswer::json(200, "{\"url_order\":\"https://example.com/pedido/31\","
                                                                   "\"order_id\":31,\"message\":\"Pedido 31 realizado\"}"));
        return openMenu();
    }

    BrochureMenuViewController *openMenu()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *menu = qobject_cast<BrochureMenuViewController *>(
            Storyboard(BrochureScenes::storyboardName).instantiateViewController(QStringLiteral("BrochureMenuViewController")));
        if (menu)
            window = FlowTestFixture::showInWindow(menu);
        return menu;
    }

    static BrochureConfigurationViewController *formOf(BrochureMenuViewController *menu)
    {
        return qobject_cast<BrochureConfigurationViewController *>(menu->activeViewController());
    }

    // The customer: searched by the name typed so far, picked, looked up.
    static void pickTheCustomer(BrochureConfigurationViewController *form)
    {
        QTest::keyClicks(form->customerBlock->establishmentNameTextField, QStringLiteral("Bar Gi"));
        form->customerBlock->searchCustomersButton->click();
        auto *search = qobject_cast<CustomerSearchViewController *>(form->presentedViewController());
        QVERIFY(search);
        QTRY_COMPARE_WITH_TIMEOUT(search->customers.size(), 2, 5000);
        QTest::mouseClick(search->customerTable->cellForRowAt({0, 0}), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(form->customerBlock->orvoTextField->text(), QStringLiteral("ORV-31"), 5000);
    }

    // The languages, a second price column, the display format and the print format.
    static void chooseTheMenuSettings(BrochureConfigurationViewController *form)
    {
        form->firstLanguagePicker->setCurrentIndex(1);  // Inglés
        form->secondLanguagePicker->setCurrentIndex(1); // Castellano
        QVERIFY(form->secondPriceTextIsSelectedSwitch);
        form->secondPriceTextIsSelectedSwitch->click();
        form->priceTypePicker->setCurrentIndex(2); // Mesa
        // "En lista" would ask for more brands than the content sections chose.
        form->menuFormatVisualizePicker->setCurrentIndex(0); // Por marca
        QVERIFY(!form->menuFormatPrintPaneStackView->isHidden());
        const auto cards = TileAppearance::tilesOf<SelectableMenuFormatPrint>(form->menuFormatPrintElementsRowStack);
        QCOMPARE(cards.size(), 2);
        cards.at(1)->selectButton->click(); // A5
        QVERIFY(cards.at(1)->isSelected);
    }

    // Leaves the form for the send screen (which reads it back into the order) and places
    // the order there; the body the back office received, empty when it got none.
    QJsonObject placeFromTheSendScreen(BrochureMenuViewController *menu, const QString &shownName)
    {
        QPointer<ViewController> form = menu->activeViewController();
        menu->menuButton(BrochureMenuViewController::sendPosition)->click();
        if (!QTest::qWaitFor([&] { return !form; }, 5000))
            return {};
        auto *send = qobject_cast<BrochureSendViewController *>(menu->activeViewController());
        if (!send || send->localNameLabel->text() != shownName)
            return {};
        const int alertsBefore = fixture.alerts->count();
        QTest::mouseClick(send->makeOrderButton, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return fixture.alerts->count() == alertsBefore + 1; }, 5000)
            || fixture.alerts->last().title() != QStringLiteral("Éxito"))
            return {};
        const auto placings = fixture.peer->requestsTo(ordersPath);
        return placings.size() == 1 ? placings.first().jsonBody() : QJsonObject();
    }


private slots:
    void init()
    {
        QVERIFY2(fixture.setUp(BrochureType::beer), qPrintable(fixture.failure));
        // The real screens of a brochure order; the content sections between the form and
        // the send screen belong to other screens and keep their stand-ins.
        Storyboard::removeAllScenes();
        registerBrochureConfigurationScenes();
        registerBrochureMenuScenes();
        FlowTestFixture::registerStandInSections();
        NetworkManager::Endpoints endpoints;
        endpoints.baseURL = fixture.peer->baseAddress() + QStringLiteral("/api");
        for (const QString &key : {QStringLiteral("saveOrderURL"), QStringLiteral("getCustomerDataFromOrvoCodeURL")})
            endpoints.paths.insert(key, QStringLiteral("/") + key);
        auto manager = std::make_unique<NetworkManager>(endpoints);
        // As the app does: requests that name the section take the open one.
        manager->setSectionProvider([] { return AppSingleton::shared().actualSection; });
        NetworkManager::installShared(std::move(manager));
    }

    void cleanup()
    {
        window.reset();
        fixture.peer->setFallback({});
        fixture.tearDown();
        editing.reset();
    }

    void configuredInTheMenuAndPlacedFromTheSendScreen()
    {
        BrochureMenuViewController *menu = openMenuOnAnOrderToConfigure();
        QVERIFY(menu);
        QPointer<BrochureConfigurationViewController> form = formOf(menu);
        QVERIFY(form);
        pickTheCustomer(form);
        // The establishment's name as the menu shall print it, and a free text.
        form->customerBlock->establishmentNameTextField->clear();
        QTest::keyClicks(form->customerBlock->establishmentNameTextField, QStringLiteral("Bar Giralda (Santa Cruz)"));
        QTest::keyClicks(form->firstFreeTextField, QStringLiteral("Tapas desde 1995"));
        chooseTheMenuSettings(form);

        const QJsonObject body = placeFromTheSendScreen(menu, QStringLiteral("Bar Giralda (Santa Cruz)"));
        QVERIFY2(!body.isEmpty(), qPrintable(fixture.alerts->count() ? fixture.alerts->last().message() : QString()));
        const QJsonObject menuBody = body.value("menu").toObject();
        const QJsonObject customer = menuBody.value("customer").toObject();
        QCOMPARE(customer.value("cod_orvo").toString(), QStringLiteral("ORV-31"));
        QCOMPARE(customer.value("name").toString(), QStringLiteral("Bar Giralda (Santa Cruz)"));
        QCOMPARE(customer.value("contact").toString(), QStringLiteral("Manuel"));
        QCOMPARE(customer.value("email").toString(), QStringLiteral("giralda@example.com"));
        QCOMPARE(customer.value("telephone").toString(), QStringLiteral("954111222"));
        QCOMPARE(customer.value("placeLocality").toString(), QStringLiteral("Sevilla"));
        QCOMPARE(customer.value("free_text_1").toString(), QStringLiteral("Tapas desde 1995"));
        QCOMPARE(customer.value("brands").toArray(), QJsonArray({2}));
        // What the lookup knew beyond the form does not travel.
        QVERIFY(!customer.contains("id"));
        QVERIFY(!customer.contains("type_name"));
        QCOMPARE(menuBody.value("language1_id").toInt(), 2);
        QCOMPARE(menuBody.value("language2_id").toInt(), 1);
        QCOMPARE(menuBody.value("format_visualize_id").toInt(), 1);
        QCOMPARE(menuBody.value("menu_format_print_id").toInt(), 2);
        QVERIFY(body.value("with_default_menu").toBool());
        QList<int> columns;
        for (const QJsonValue &line : body.value("order_lines").toArray())
            columns.append(line.toObject().value("price").toInt());
        QCOMPARE(columns, (QList<int>{1, 3}));
    }

    void aJpegLogoOutlivesARestartAndGoesWithTheOrder()
    {
        BrochureMenuViewController *menu =
            openMenuOnAnOrderToConfigure(TestImages::dataText(jpegLogo(), "JPEG"));
        QVERIFY(menu);
        QPointer<BrochureConfigurationViewController> form = formOf(menu);
        QVERIFY(form);
        pickTheCustomer(form);
        QVERIFY(!form->imageLogo->isHidden());
        chooseTheMenuSettings(form);
        // Leaving the form for "Marcas" writes the working file.
        menu->menuButton(BrochureMenuViewController::productListPosition)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!form, 5000);
        TemporalBrochureFiles::waitForWrites();

        // A restart: nothing of the order is left in memory; the menu resumes the working file.
        window.reset();
        BrochureIntermediateData::replaceSharedWithFresh();
        menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(BrochureIntermediateData::shared()->customerInformation->orvo, std::optional<QString>("ORV-31"));
        menu->menuButton(BrochureMenuViewController::configurationPosition)->click();
        form = formOf(menu);
        QVERIFY(form);
        QVERIFY(!form->imageLogo->isHidden());
        QCOMPARE(form->imageLogo->property("logoImage").value<QImage>().size(), jpegLogo().size());

        const QJsonObject body = placeFromTheSendScreen(menu, QStringLiteral("Bar Giralda"));
        QVERIFY2(!body.isEmpty(), qPrintable(fixture.alerts->count() ? fixture.alerts->last().message() : QString()));
        const QString logo = body.value("menu").toObject().value("customer").toObject().value("image_logo").toString();
        QVERIFY2(logo.startsWith(QStringLiteral("data:image/png;base64,")), qPrintable(logo.left(40)));
        QCOMPARE(TestImages::dataTextFormat(logo), QByteArray("png"));
        QCOMPARE(customerLogoImage(logo)->size(), jpegLogo().size());
    }
};

QTEST_MAIN(TestConfigurationOrderFlow)
#include "tst_configurationorderflow.moc"
