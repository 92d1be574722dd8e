/*
 * Drives the textile sending screen from a tap to its results: the request the peer received, the
 * alerts, the order files on disk and the editing state. A test first prepares the state, the
 * connection and the peer's answer, then opens the screen and taps a button or calls sendOrder
 * directly. Online results arrive through the event loop and are waited for, while offline ones
 * are checked straight after the tap. The fixture is set up anew before each test, so alert
 * counts, recorded requests and order files start from nothing.
 */
#include "textile/TextileScreenFixture.h"

#include "app/launch/AppDelegate.h"
#include "app/kit/VeilView.h"
#include "session/AppSingleton.h"
#include "core/base/JSONCoders.h"
#include "session/NetworkManager.h"
#include "session/NetworkResponses.h"
#include "storage/OrderDiskManager.h"
#include "storage/StoredOrderTypes.h"
#include "textile/editing/TextileIntermediateData.h"
#include "textile/send/TextileCartItemTableViewCell.h"
#include "textile/send/TextileSendingViewController.h"
#include "support/LostAnswerCases.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// Filled at static initialisation, before any peer exists, so it can hold the path but not the
// peer's address. It serves both to script answers and to find the recorded requests.
const QString createPath = TextileScreenFixture::endpointPath(QStringLiteral("createTextileOrder"));

// A draft that cannot be loaded comes back as a default order instead of ending the test; a
// comparison with a saved text or number then fails.
SaveTextileOrder draftNamed(const QString &name)
{
    return OrderDiskManager::shared()
        .loadOrder<SaveTextileOrder>(name + QStringLiteral(".qzd"), OrderDiskManager::DirectoryName::draft)
        .value_or(SaveTextileOrder{});
}
}

class TestTextileSending : public QObject {
    Q_OBJECT

private:
    TextileScreenFixture fixture;
    // Becomes null by itself when the screen is deleted, so it never dangles after the window has
    // gone.
    QPointer<TextileSendingViewController> screen;
    std::unique_ptr<AppWindow> window;

    // Tests that need a filled cart or customer put it into the shared state before this call, so
    // the screen's labels and rows are built from it. The screen must have appeared by the time
    // show returns; there is no wait.
    void open()
    {
        screen = new TextileSendingViewController;
        window = TextileScreenFixture::showInWindow(screen);
        QVERIFY(screen->isAppeared());
    }

private slots:
    void init()
    {
        // A failure here keeps the test function from running and reports the fixture's own
        // reason.
        QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
        // The web preview is the app's; a plain screen stands in for it.
        Storyboard::registerScene(QStringLiteral("Main"), QStringLiteral("WebPreviewViewController"), [] {
            auto *preview = new ViewController;
            preview->setObjectName(QStringLiteral("WebPreviewViewController"));
            return preview;
        });
    }

    void cleanup()
    {
        // The window is dropped while the fixture's client and scenes still exist, because
        // tearDown removes both.
        window.reset();
        fixture.tearDown();
    }

    // The same button does two jobs: the first tap places the order, and after success its text
    // changes and the next tap opens the order's page. The answer is the sample one that setUp
    // scripted.
    void placingShowsTheOrderPageOnTheNextTap()
    {
        TextileSampleOrder::fillCompleteOrder();
        open();
        // One article in the cart with 2 units: references count lines, units add up their
        // quantities.
        QCOMPARE(screen->addedElementsLabel->text(), QStringLiteral("Referencias: 1 unidades: 2"));
        QCOMPARE(screen->showingTextLabel->text(), QStringLiteral("Bar Pepe"));
        QTest::mouseClick(screen->makeOrderButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->count() == 1, 5000);
        const QJsonObject body = fixture.peer->requestsTo(createPath).first().jsonBody();
        // save tells the server what is asked of it: 1 for placing here, 2 in the preview test and
        // 3 in the saving test.
        QCOMPARE(body.value(QStringLiteral("save")).toInt(), 1);
        QCOMPARE(body.value(QStringLiteral("order")).toObject().value(QStringLiteral("lines")).toArray(),
                 (QJsonArray{QJsonObject{{QStringLiteral("textil_id"), 1}, {QStringLiteral("quantity"), 2}}}));
        QCOMPARE(body.value(QStringLiteral("order")).toObject().value(QStringLiteral("application_type_id")).toInt(), 8);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Éxito"));
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Pedido realizado correctamente."));
        QCOMPARE(screen->makeOrderButton->text(), QStringLiteral("Ver pedido"));
        QVERIFY(screen->veilView->isHidden());

        QTest::mouseClick(screen->makeOrderButton, Qt::LeftButton);
        // The recording opener just notes the address, so nothing has to listen there.
        QCOMPARE(fixture.opener->opened, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:8080/web/orders/5001"))});
        // A second request that must not come cannot be waited for as a condition, so the event
        // loop gets 100 ms in which it would show up.
        QTest::qWait(100);
        QCOMPARE(fixture.peer->requestsTo(createPath).size(), 1);
        // The order stays in the editing state after it has been placed.
        QCOMPARE(TextileIntermediateData::shared()->order.size(), 1);
    }

    // The enum travels through the table as int, which needs no metatype registration, and is cast
    // back in the test. The server's text is the same in all rows, so the title can depend on
    // nothing but the kind of request and its status.
    void refusalIsTitledByTheAction_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::newRow("placing") << int(OrderRequestType::sendToPrint) << 400 << "El pedido no se puede realizar";
        QTest::newRow("preview") << int(OrderRequestType::sendPreview) << 403 << "El pedido no se puede previsualizar";
        QTest::newRow("cloud save") << int(OrderRequestType::saveCloud) << 404 << "El pedido no se puede sincronizar";
    }

    void refusalIsTitledByTheAction()
    {
        QFETCH(int, type);
        QFETCH(int, status);
        QFETCH(QString, title);
        // Takes the place of the successful answer from setUp, so it has to be scripted before
        // anything is sent.
        fixture.peer->script(createPath, ScriptedAnswer::json(status, R"({"msg": "Cliente bloqueado"})"));
        TextileSampleOrder::fillCompleteOrder();
        open();
        // Called directly so that one body serves all three kinds; through the save button a cloud
        // save would first ask for a name and add an alert to the count.
        screen->handOver->sendOrder(OrderRequestType(type));
        QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->count() == 1, 5000);
        QCOMPARE(fixture.alerts->last().title(), title);
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Cliente bloqueado"));
        QVERIFY(screen->veilView->isHidden());
        // Refused online: nothing goes to the outbox.
        QVERIFY(TextileScreenFixture::textileOrderNames(true).isEmpty());
        QVERIFY(!screen->orderURL);
    }

    // A preview reports success by showing the document alone: a screen is presented and no alert
    // appears. The address comes from url_pdf of the sample answer, where placing uses url_order.
    void previewOpensTheDocument()
    {
        TextileSampleOrder::fillCompleteOrder();
        open();
        QTest::mouseClick(screen->previewButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(screen->presentedViewController(), 5000);
        QCOMPARE(screen->presentedViewController()->objectName(), QStringLiteral("WebPreviewViewController"));
        QCOMPARE(screen->previewURL, QUrl(QStringLiteral("http://127.0.0.1:8080/web/preview/5001.pdf")));
        QCOMPARE(fixture.peer->requestsTo(createPath).first().jsonBody().value(QStringLiteral("save")).toInt(), 2);
        QVERIFY(fixture.alerts->isEmpty());
    }

    void answersWithoutAddresses_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::newRow("placing") << int(OrderRequestType::sendToPrint)
                                 << "No hay url para ver el pedido realizado. Contacte con soporte.";
        QTest::newRow("preview") << int(OrderRequestType::sendPreview)
                                 << "No hay url que previsualizar. Contacte con soporte.";
    }

    // The answer is a 200 that decodes but has an order number and no address. Both kinds then end
    // in an "Error" alert with their own text, and no screen is presented.
    void answersWithoutAddresses()
    {
        QFETCH(int, type);
        QFETCH(QString, message);
        fixture.peer->script(createPath, ScriptedAnswer::json(200, R"({"order_id": 9})"));
        TextileSampleOrder::fillCompleteOrder();
        open();
        screen->handOver->sendOrder(OrderRequestType(type));
        QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->count() == 1, 5000);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error"));
        QCOMPARE(fixture.alerts->last().message(), message);
        // The button changes to "Ver pedido" only with an address to open, so here it keeps its
        // first text.
        QCOMPARE(screen->makeOrderButton->text(), QStringLiteral("Realizar pedido"));
        QVERIFY(!screen->presentedViewController());
    }

    // The editing state is fresh, so all four checks fail at once. Their messages are joined by
    // line breaks in a fixed order: customer, text, cart, typography. The alert is there right
    // after the tap and no request goes out.
    void incompleteOrderListsWhatIsMissing()
    {
        fixture.connected = false; // the checks come first, also offline
        open();
        QTest::mouseClick(screen->previewButton, Qt::LeftButton);
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Pedido incompleto"));
        QCOMPARE(fixture.alerts->last().message(),
                 QStringLiteral("El cliente no es válido\nDebe rellenar el texto a mostrar\nEl carrito debe contener al "
                                "menos 2 artículos.\nSeleccione una tipografía válida"));
        QVERIFY(fixture.peer->requestsTo(createPath).isEmpty());
    }

    void offlinePlacingGoesToTheOutbox()
    {
        const OrderDiskManager &disk = OrderDiskManager::shared();
        // With "Sin enviar" and "Sin enviar(1)" taken, the first free name is "Sin enviar(2)".
        // Both seeds are default orders, so the cart line checked further down shows that the new
        // file holds the real order.
        QVERIFY(disk.saveOrder(QStringLiteral("Sin enviar"), SaveTextileOrder{}, OrderDiskManager::DirectoryName::outbox));
        QVERIFY(disk.saveOrder(QStringLiteral("Sin enviar(1)"), SaveTextileOrder{}, OrderDiskManager::DirectoryName::outbox));
        TextileSampleOrder::fillCompleteOrder();
        fixture.connected = false;
        open();
        QTest::mouseClick(screen->makeOrderButton, Qt::LeftButton);
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Sin conexión a internet."));
        QCOMPARE(fixture.alerts->last().message(),
                 QStringLiteral("Su pedido ha sido guardado en borradores con el nombre \"Sin enviar(2)\"."));
        // The helper sorts the names, and a name sorts before a longer one that starts with it, so
        // the plain name comes first.
        QCOMPARE(TextileScreenFixture::textileOrderNames(true),
                 (QStringList{"Sin enviar", "Sin enviar(1)", "Sin enviar(2)"}));
        const auto kept = disk.loadOrder<SaveTextileOrder>(QStringLiteral("Sin enviar(2).qzd"),
                                                           OrderDiskManager::DirectoryName::outbox);
        QVERIFY(kept);
        // The stored order keeps the kind of request, so the file still says that it was meant for
        // placing.
        QCOMPARE(kept->save, OrderRequestType::sendToPrint);
        QCOMPARE(kept->orderInformation.orderLines.size(), 1);
        QVERIFY(fixture.peer->requestsTo(createPath).isEmpty());
    }

    void offlineCases_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("preview") << int(OrderRequestType::sendPreview) << "Error" << "No hay conexión a internet.";
        QTest::newRow("cloud save") << int(OrderRequestType::saveCloud) << "Guardado sólo localmente"
                                    << "Su pedido se encuentra guardado en local, pero no se ha podido sincronizar.";
    }

    // Unlike placing, a preview or a cloud save without a connection leaves nothing in the outbox.
    // sendOrder is called directly here, so the cloud save writes no draft either; that happens on
    // the way through the save button.
    void offlineCases()
    {
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(QString, message);
        TextileSampleOrder::fillCompleteOrder();
        fixture.connected = false;
        open();
        screen->handOver->sendOrder(OrderRequestType(type));
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), title);
        QCOMPARE(fixture.alerts->last().message(), message);
        QVERIFY(TextileScreenFixture::textileOrderNames(true).isEmpty());
    }

    // The network is up but the back office is stopped: a refused connection is offline.
    void stoppedBackOfficeCountsAsOffline_data()
    {
        QTest::addColumn<bool>("placing");
        QTest::newRow("placing") << true;
        QTest::newRow("saving") << false;
    }

    // The connection check still answers yes, so the order is really sent and the refusal shows up
    // later, which is why the alerts are waited for. Placing must end in the outbox and saving in
    // the drafts. The second half brings a peer back and expects normal placing again.
    void stoppedBackOfficeCountsAsOffline()
    {
        QFETCH(bool, placing);
        TextileSampleOrder::fillCompleteOrder();
        open();
        // Stopped: its port refuses connections until a back office listens on it again.
        const quint16 port = fixture.peer->port();
        fixture.peer.reset();
        if (placing) {
            QTest::mouseClick(screen->makeOrderButton, Qt::LeftButton);
        } else {
            QTest::mouseClick(screen->saveButton, Qt::LeftButton);
            QVERIFY(fixture.alerts->tap(QStringLiteral("Guardar"), {QStringLiteral("Sin servidor")}));
        }
        // Placing shows one alert. Saving shows two, because the prompt for the name already
        // counts as the first.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->count() == (placing ? 1 : 2), 5000);
        QVERIFY(screen->veilView->isHidden());
        if (placing) {
            QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Sin conexión a internet."));
            QCOMPARE(fixture.alerts->last().message(),
                     QStringLiteral("Su pedido ha sido guardado en borradores con el nombre \"Sin enviar\"."));
            QCOMPARE(TextileScreenFixture::textileOrderNames(true), QStringList{"Sin enviar"});
            QVERIFY(!screen->orderURL);
        } else {
            QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Guardado sólo localmente"));
            QCOMPARE(TextileScreenFixture::textileOrderNames(false), QStringList{"Sin servidor"});
            QVERIFY(TextileScreenFixture::textileOrderNames(true).isEmpty());
        }

        // Back again: once a probe has seen it, the next placing goes to the server.
        fixture.peer = std::make_unique<BackofficePeer>();
        QVERIFY(fixture.peer->start(port));
        // The refusal has marked the network as down. Sending before this turns true again would
        // be handled as offline and never reach the new peer.
        QTRY_VERIFY_WITH_TIMEOUT(NetworkManager::isConnectedToNetwork(), 5000);
        // The new peer knows none of the answers scripted by setUp. Its record is empty too, so
        // the single request counted at the end is the one sent after the return.
        fixture.peer->script(createPath, ScriptedAnswer::json(200, "{\"url_order\": \"http://127.0.0.1/o/9\", \"order_id\": 9}"));
        // The two rows arrive here with different alert counts, so the wait is for one more than
        // now.
        const int alertsBefore = fixture.alerts->count();
        screen->handOver->sendOrder(OrderRequestType::sendToPrint);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->count() == alertsBefore + 1, 5000);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Éxito"));
        QCOMPARE(fixture.peer->requestsTo(createPath).size(), 1);
    }

    // A 500 proves that the server was reached, so the order is refused and not put in the outbox.
    // The body is HTML and has no message to show, so the alert carries the general incident text.
    void serverErrorIsNoOfflineCase()
    {
        fixture.peer->script(createPath, ScriptedAnswer::of(500, "<html>", "text/html"));
        TextileSampleOrder::fillCompleteOrder();
        open();
        QTest::mouseClick(screen->makeOrderButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->count() == 1, 5000);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("El pedido no se puede realizar"));
        QCOMPARE(fixture.alerts->last().message(), NetworkMessages::incidentText);
        QVERIFY(TextileScreenFixture::textileOrderNames(true).isEmpty());
    }

    // Saving under a name makes a new order even while order 77 is being edited. The draft is
    // written first, the request then goes out without an id, and the 5001 from the answer ends up
    // in both the file and the editing state.
    void saveAsOnlineKeepsTheServersIdentifier()
    {
        TextileSampleOrder::fillCompleteOrder();
        TextileIntermediateData::shared()->orderIdentifier = 77; // the order being edited
        open();
        QTest::mouseClick(screen->saveButton, Qt::LeftButton);
        QVERIFY(fixture.alerts->open());
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Guardar como"));
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Nombre:"));
        QVERIFY(fixture.alerts->tap(QStringLiteral("Guardar"), {QStringLiteral("Bar Pepe 2")}));
        // Written first, without the edited order's identifier.
        QCOMPARE(TextileScreenFixture::textileOrderNames(false), QStringList{"Bar Pepe 2"});
        // The prompt was the first alert; the second reports the result, so by then the answer has
        // been handled.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->count() == 2, 5000);
        const QJsonObject body = fixture.peer->requestsTo(createPath).first().jsonBody();
        QCOMPARE(body.value(QStringLiteral("save")).toInt(), 3);
        QCOMPARE(body.value(QStringLiteral("name_archive_tablet")).toString(), QStringLiteral("Bar Pepe 2"));
        // Had the 77 been sent along, the server could take this for a change to the old order.
        QVERIFY(!body.contains(QStringLiteral("id")));
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Pedido guardado"));
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("El pedido se encuentra guardado en local y sincronizado"));
        // 5001 is the order_id of the sample answer; in the editing state it replaces the 77 set
        // above.
        QCOMPARE(draftNamed(QStringLiteral("Bar Pepe 2")).orderIdentifier, std::optional<qint64>(5001));
        QCOMPARE(TextileIntermediateData::shared()->orderIdentifier, std::optional<qint64>(5001));
        QCOMPARE(TextileIntermediateData::shared()->filename, QStringLiteral("Bar Pepe 2"));
    }

    // A back office that read the order and lost its answer, or did not answer in time:
    // the order went out once (Qt sends no copy of its own), and a placing tapped again
    // is the same order, answered as the first time by a back office that honours its
    // key. A cloud save stays on the device without a number.
    void aLostAnswerTakesTheOrderOnce_data()
    {
        LostAnswerCases::addRows();
    }
    // Four things are compared: requests seen, the key they carry, orders the peer counts as
    // taken, and what the screen keeps. A cloud save ends after the first request; placing goes on
    // to a second tap.
    void aLostAnswerTakesTheOrderOnce()
    {
        QFETCH(bool, cloud);
        QFETCH(bool, stalls);
        // The two bodies differ because placing needs url_order to finish well when repeated,
        // while a save needs just the number.
        fixture.loseTheNextAnswer(
            createPath, cloud ? "{\"order_id\":61}" : "{\"order_id\":61,\"url_order\":\"http://127.0.0.1:8080/web/orders/61\"}",
            stalls);
        TextileSampleOrder::fillCompleteOrder();
        open();
        QVERIFY(LostAnswerCases::tapSend(screen.data(), *fixture.alerts, cloud, QStringLiteral("Sin respuesta")));
        QTRY_VERIFY_WITH_TIMEOUT(fixture.showsTheLostAnswer(cloud, stalls), 5000);
        QCOMPARE(fixture.peer->requestsTo(createPath).size(), 1);
        const QByteArray key = fixture.peer->requestsTo(createPath).first().header("Idempotency-Key").value_or(QByteArray());
        QVERIFY(!key.isEmpty());
        // A lost answer is not the offline case: the order may have been taken, so it must not
        // wait in the outbox as unsent.
        QVERIFY(TextileScreenFixture::textileOrderNames(true).isEmpty());
        if (cloud) {
            const SaveTextileOrder draft = draftNamed(QStringLiteral("Sin respuesta"));
            QVERIFY(!draft.orderIdentifier);
            // The draft holds the very key the request carried, which ties the file to the order
            // the peer has already taken.
            QCOMPARE(draft.idempotencyKey, std::optional<QString>(QString::fromUtf8(key)));
            QCOMPARE(fixture.peer->ordersTaken(createPath), 1);
            return;
        }
        // The alert about the lost answer is closed first, so the button is tapped on a free
        // screen.
        QVERIFY(fixture.alerts->tap(QStringLiteral("Aceptar")));
        QTest::mouseClick(screen->makeOrderButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->last().title(), QStringLiteral("Éxito"), 5000);
        const auto posts = fixture.peer->requestsTo(createPath);
        // Two requests with one key count as one order: the second is marked as a repeat and
        // ordersTaken stays at 1.
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts.last().header("Idempotency-Key"), key);
        QVERIFY(posts.last().repeat);
        QCOMPARE(fixture.peer->ordersTaken(createPath), 1);
        QCOMPARE(screen->orderURL, QUrl(QStringLiteral("http://127.0.0.1:8080/web/orders/61")));
    }

    // A save answered with a 200 that decodes but gives no number is the server's word:
    // "Pedido guardado", and the draft stays as saved locally, without a number.
    void aCloudSaveWithoutItsNumberIsSavedWithoutOne()
    {
        fixture.peer->script(createPath, ScriptedAnswer::json(200, "{}"));
        TextileSampleOrder::fillCompleteOrder();
        open();
        QTest::mouseClick(screen->saveButton, Qt::LeftButton);
        QVERIFY(fixture.alerts->tap(QStringLiteral("Guardar"), {QStringLiteral("Sin numero")}));
        // The tap has closed the name prompt, so the next alert found open is the result of the
        // save.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->open(), 5000);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Pedido guardado"));
        QCOMPARE(fixture.alerts->last().message(),
                 QStringLiteral("El pedido se encuentra guardado en local y sincronizado"));
        // The default order of a draft that failed to load has no number either; the alert above
        // is what confirms the local save.
        QVERIFY(!draftNamed(QStringLiteral("Sin numero")).orderIdentifier);
        QVERIFY(!TextileIntermediateData::shared()->orderIdentifier);
        QCOMPARE(fixture.peer->requestsTo(createPath).size(), 1);
        QVERIFY(screen->veilView->isHidden());
    }

    // Goes through both answers to the overwrite question on the same screen. After "No" the file
    // and the server are untouched; after "Sí" the file holds the new text and one request goes
    // out.
    void existingNameAnsweredNo()
    {
        SaveTextileOrder older;
        // This text tells the old file from the new one, whose message is "Bar Pepe".
        older.orderInformation.message = QStringLiteral("antes");
        QVERIFY(OrderDiskManager::shared().saveOrder(QStringLiteral("Pepe"), older, OrderDiskManager::DirectoryName::draft));
        TextileSampleOrder::fillCompleteOrder();
        TextileIntermediateData::shared()->orderIdentifier = 77;
        open();
        QTest::mouseClick(screen->saveButton, Qt::LeftButton);
        QVERIFY(fixture.alerts->tap(QStringLiteral("Guardar"), {QStringLiteral("Pepe")}));
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Ya existe un archivo con ese nombre. ¿desea sobrescribirlo?"));
        QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{"No", "Sí"}));
        QVERIFY(fixture.alerts->tap(QStringLiteral("No")));
        // Gives an unwanted write or request 50 ms to happen before their absence is checked.
        QTest::qWait(50);
        QCOMPARE(draftNamed(QStringLiteral("Pepe")).orderInformation.message, QStringLiteral("antes"));
        QVERIFY(fixture.peer->requestsTo(createPath).isEmpty());
        // The editing state takes over the typed name even though the overwrite was declined,
        // while the number 77 of the edited order stays.
        QCOMPARE(TextileIntermediateData::shared()->filename, QStringLiteral("Pepe"));
        QCOMPARE(TextileIntermediateData::shared()->orderIdentifier, std::optional<qint64>(77));

        // "Sí" rewrites it and saves it on the server as a new order.
        QTest::mouseClick(screen->saveButton, Qt::LeftButton);
        QVERIFY(fixture.alerts->tap(QStringLiteral("Guardar"), {QStringLiteral("Pepe")}));
        QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
        QCOMPARE(draftNamed(QStringLiteral("Pepe")).orderInformation.message, QStringLiteral("Bar Pepe"));
        // "No" sent nothing, so the count of 1 belongs to the confirmed save alone.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.peer->requestsTo(createPath).size(), 1, 5000);
        QVERIFY(!fixture.peer->requestsTo(createPath).first().jsonBody().contains(QStringLiteral("id")));
    }

    // Offline, the draft is on disk and the result alert is open as soon as the name is confirmed,
    // so nothing is waited for.
    void saveAsOfflineIsLocalOnly()
    {
        TextileSampleOrder::fillCompleteOrder();
        fixture.connected = false;
        open();
        QTest::mouseClick(screen->saveButton, Qt::LeftButton);
        QVERIFY(fixture.alerts->tap(QStringLiteral("Guardar"), {QStringLiteral("Sin red")}));
        QCOMPARE(TextileScreenFixture::textileOrderNames(false), QStringList{"Sin red"});
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Guardado sólo localmente"));
        QVERIFY(fixture.peer->requestsTo(createPath).isEmpty());
    }

    // The cart and customer are left empty on purpose of the case: the prompt for the name comes
    // up without the order being complete. Cancelling writes no draft and leaves the number alone.
    void cancelledPromptKeepsTheIdentifier()
    {
        TextileIntermediateData::shared()->orderIdentifier = 77;
        open();
        QTest::mouseClick(screen->saveButton, Qt::LeftButton);
        QVERIFY(fixture.alerts->tap(QStringLiteral("Cancelar")));
        QCOMPARE(TextileIntermediateData::shared()->orderIdentifier, std::optional<qint64>(77));
        QVERIFY(TextileScreenFixture::textileOrderNames(false).isEmpty());
    }

    void draftNameFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("letters, digits, spaces") << "Bar Pepe 2" << true;
        QTest::newRow("eñe") << "Año" << false;
        QTest::newRow("accented vowel") << "Café" << false;
        QTest::newRow("hyphen") << "Bar-Pepe" << false;
        // The limit lies between these two rows: 200 characters pass and 201 do not. Both consist
        // of a plain letter, so length alone decides.
        QTest::newRow("200 letters") << QString(200, QLatin1Char('a')) << true;
        QTest::newRow("201 letters") << QString(201, QLatin1Char('a')) << false;
    }

    // Tests the rule twice: the field's own filter is asked about the whole name, and then the
    // save is confirmed with it. A refused name must leave no file behind.
    void draftNameFilter()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        TextileSampleOrder::fillCompleteOrder();
        // Offline keeps the case to the prompt and the local files, with no answer to wait for.
        fixture.connected = false;
        open();
        QTest::mouseClick(screen->saveButton, Qt::LeftButton);
        const auto *prompt = fixture.alerts->open();
        // The pointer is checked first, as no open alert gives null and the next lines read its
        // text field.
        QVERIFY(prompt && prompt->alert.textFields.size() == 1);
        QCOMPARE(prompt->alert.textFields.first().shouldChange(name), accepted);
        QVERIFY(fixture.alerts->tap(QStringLiteral("Guardar"), {name}));
        QCOMPARE(TextileScreenFixture::textileOrderNames(false), accepted ? QStringList{name} : QStringList{});
    }

    // Removes rows in both ways the table offers, by the cell's own control and by commitDelete,
    // and follows the cart, the rows and the totals. Two articles with 2 and 3 units make 2
    // references and 5 units; without the first, 1 and 3 remain.
    void deletingRows()
    {
        auto state = TextileIntermediateData::shared();
        state->selectBrand(1);
        QVERIFY(state->addItem(2, 1));
        QVERIFY(state->addItem(3, 2));
        open();
        QCOMPARE(screen->tableView->visibleCells().size(), 2);
        auto *first = qobject_cast<TextileCartItemTableViewCell *>(screen->tableView->visibleCells().first());
        QVERIFY(first);
        QCOMPARE(first->descriptionLines(), (QStringList{"Camiseta - Hombre - Rojo Velmo", "2 uds. M"}));
        QCOMPARE(screen->addedElementsLabel->text(), QStringLiteral("Referencias: 2 unidades: 5"));

        QTest::mouseClick(first->deleteControl(), Qt::LeftButton);
        QCOMPARE(state->order.size(), 1);
        QCOMPARE(screen->tableView->visibleCells().size(), 1);
        QCOMPARE(screen->addedElementsLabel->text(), QStringLiteral("Referencias: 1 unidades: 3"));

        // Row 0 is now the second article, since it moved up when the first was removed.
        QVERIFY(screen->tableView->commitDelete(IndexPath{0, 0}));
        QVERIFY(state->order.isEmpty());
        // An empty cart still shows one cell, the placeholder, so the identifier is what tells it
        // from a row with an article.
        QCOMPARE(screen->tableView->visibleCells().size(), 1);
        QCOMPARE(screen->tableView->visibleCells().first()->reuseIdentifier(),
                 TextileSendingViewController::emptyCellIdentifier);
        QVERIFY(screen->addedElementsLabel->text().isEmpty());
        // The placeholder cannot be deleted.
        QVERIFY(!screen->tableView->commitDelete(IndexPath{0, 0}));
    }

    void cartTheCatalogueCannotDescribeShowsEmpty()
    {
        TextileSampleOrder::fillCompleteOrder();
        // A catalogue update dropped the article of the cart's only size.
        auto &items = AppSingleton::shared().applicationInformation->textile->items;
        // Changes the session's own catalogue, which is harmless to other tests because setUp
        // decodes it anew. With item 1 gone, the cart's one line has nothing to describe it.
        items.removeIf([](const Textile::Item &item) { return item.identifier == 1; });
        open();
        QCOMPARE(screen->tableView->visibleCells().size(), 1);
        QCOMPARE(screen->tableView->visibleCells().first()->reuseIdentifier(),
                 TextileSendingViewController::emptyCellIdentifier);
        QVERIFY(screen->addedElementsLabel->text().isEmpty());
        // The row shown is the placeholder, so deleting it must be refused and must not reach the
        // undescribed line still in the cart.
        QVERIFY(!screen->tableView->commitDelete(IndexPath{0, 0}));
        QCOMPARE(TextileIntermediateData::shared()->order.size(), 1); // the state keeps it
    }

    void portraitWhileShown()
    {
        // Created before the screen opens, so that the change of lock on appearing is seen on this
        // object.
        AppDelegate delegate;
        open();
        QCOMPARE(delegate.orientationLock, 2);
        // Another root makes the sending screen go away, and that must give all orientations back.
        window->setRootViewController(new ViewController);
        QCOMPARE(delegate.orientationLock, AppDelegate::allOrientations);
    }
};

QTEST_MAIN(TestTextileSending)
#include "tst_textilesending.moc"
