/*
 * Drives the textile configuration form in a real window: the customer block, the custom text, the
 * font samples, the customer lookup and the device location. Each test prepares the shared
 * session, the editing state or the peer's answers, opens the form, acts on its fields and checks
 * both what it shows and what it writes back. Requests and alerts arrive through the event loop,
 * so the tests wait for a visible result before they compare. Positions come from fakes, and the
 * lookup is answered by the scripted peer.
 */
#include "textile/TextileScreenFixture.h"

#include "app/location/ReverseLocationManager.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/VeilView.h"
#include "session/AppSingleton.h"
#include "session/PostScriptFonts.h"
#include "textile/configuration/SelectableTextCollectionViewCell.h"
#include "textile/configuration/TextileConfigurationViewController.h"
#include "textile/editing/TextileIntermediateData.h"
#include "platform/ui/AppWindow.h"

#include <QFile>
#include <QGeoCoordinate>
#include <cmath>
#include <QLabel>
#include <QTest>

namespace {
const QString customersPath = TextileScreenFixture::endpointPath(QStringLiteral("getCustomerDataFromOrvoCodeURL"));

QStringList samples(TextileConfigurationViewController *form)
{
    // The texts come in the order the view returns its visible cells, and the font tests compare
    // that order too.
    QStringList texts;
    for (CollectionViewCell *cell : form->fontCollectionView->visibleCells())
        texts.append(qobject_cast<SelectableTextCollectionViewCell *>(cell)->label->text());
    return texts;
}

SelectableTextCollectionViewCell *fontCell(TextileConfigurationViewController *form, int item)
{
    // The cast gives null when there is no such cell in view or it is of another type.
    return qobject_cast<SelectableTextCollectionViewCell *>(form->fontCollectionView->cellForItemAt(IndexPath{0, item}));
}
}

// Qt Test runs initTestCase() once, and init() and cleanup() around every test function and every
// data row, so each row starts from a new session, peer and form. A slot ending in `_data`
// supplies the rows of the slot with the same name before it.
class TestTextileConfiguration : public QObject {
    Q_OBJECT

private:
    TextileScreenFixture fixture;
    // A guarded pointer: it turns null when the form is destroyed, so it does not dangle after the
    // window is gone.
    QPointer<TextileConfigurationViewController> form;
    std::unique_ptr<AppWindow> window;

    // Shows a new form in a new window. What the form must find on opening, such as the login, the
    // customer or the extra fonts, has to be in place before this call.
    void open()
    {
        form = new TextileConfigurationViewController;
        window = TextileScreenFixture::showInWindow(form);
        QVERIFY(form->isAppeared());
        // Let the window lay the form out at its size.
        QTest::qWait(50);
    }

    // Another screen takes the window: the form disappears and writes itself back.
    void leave() { window->setRootViewController(new ViewController); }

private slots:
    void initTestCase()
    {
        // A font on the device, registered as the font download registers its files.
        QFile dejavu(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        // The test needs this font file on the machine; without it the whole class fails here
        // rather than in the font checks.
        QVERIFY(dejavu.open(QIODevice::ReadOnly));
        // The registration holds for the whole process, so once is enough. It makes "DejaVuSans"
        // the one font of the samples that the form can really draw.
        QVERIFY(PostScriptFonts::registerFontData(dejavu.readAll()) >= 0);
        QVERIFY(PostScriptFonts::font(QStringLiteral("DejaVuSans"), 12));
    }

    // On failure the message is the reason that the fixture's failing step left behind.
    void init() { QVERIFY2(fixture.setUp(), qPrintable(fixture.failure)); }

    void cleanup()
    {
        // The window goes first, while the client, the peer and the hooks it may still use are in
        // place; tearDown() then flushes the deferred deletions before releasing them.
        window.reset();
        fixture.tearDown();
    }

    // A round trip: the state fills the form, two fields are edited, and leaving the screen writes
    // everything back. The identifiers 42, 7 and 28 are not typed anywhere, so they show that
    // storing keeps what the customer already had instead of building a new one from the texts.
    void formFillsAndStoresTheState()
    {
        auto state = TextileIntermediateData::shared();
        SaveTextileOrder::Customer customer;
        customer.id = 42;
        customer.placeLocalityId = 7;
        customer.placeProvinceId = 28;
        customer.orvo = QStringLiteral("C-1");
        customer.name = QStringLiteral("Bar Pepe");
        customer.email = QStringLiteral("pepe@bar.es");
        state->customer = customer;
        state->customizedText = QStringLiteral("Hola");
        open();
        QCOMPARE(form->customerBlock->orvoTextField->text(), QStringLiteral("C-1"));
        QCOMPARE(form->customerBlock->establishmentNameTextField->text(), QStringLiteral("Bar Pepe"));
        QCOMPARE(form->customerBlock->contactNameTextField->text(), QString());
        QCOMPARE(form->customTextTextField->text(), QStringLiteral("Hola"));
        // One field is emptied and one that had no value is filled, so both directions of change
        // are covered.
        form->customerBlock->establishmentNameTextField->clear();
        form->customerBlock->municipalityTextField->setText(QStringLiteral("Getafe"));
        leave();
        // Read from the shared state only after leave(), since it is the form's disappearing that
        // stores the fields.
        const auto &stored = *TextileIntermediateData::shared()->customer;
        QCOMPARE(stored.id, std::optional<qint64>(42));
        QCOMPARE(stored.placeLocalityId, std::optional<qint64>(7));
        QCOMPARE(stored.placeProvinceId, std::optional<qint64>(28));
        QCOMPARE(stored.name, QString()); // an emptied field is an empty text, not an absent one
        // The contact name and the telephone were never set in the customer above, yet they come
        // back as present texts.
        QVERIFY(stored.name.has_value() && stored.contactName.has_value() && stored.telephone.has_value());
        QCOMPARE(stored.placeLocality, QStringLiteral("Getafe"));
        QCOMPARE(stored.email, QStringLiteral("pepe@bar.es"));
        QCOMPARE(TextileIntermediateData::shared()->customizedText, QStringLiteral("Hola"));
    }

    void pickedCustomerReplacesTheForm()
    {
        // The answer has neither an e-mail nor a contact name. Together with the e-mail typed
        // below, this shows whether the picked customer replaces the old one whole or is merged
        // into it.
        fixture.peer->script(customersPath,
                             ScriptedAnswer::json(200, R"([{"id": 5, "name": "Bar Sol", "cod_orvo": "C-5",
                                 "telephone": "910", "placePostalCode": "28001", "placeLocality": "Madrid",
                                 "placeLocalityId": 79, "placeProvinceId": 28, "placeProvinceName": "Madrid"}])"));
        open();
        form->customerBlock->contactEmailTextField->setText(QStringLiteral("tecleado@bar.es"));
        form->customTextTextField->setText(QStringLiteral("Sol"));
        // The search covers the form, which stores itself, and then hands back the pick.
        form->storeForm();
        form->didSelectCustomer(5);
        // The veil is up as soon as the call returns, because the answer can only arrive once the
        // event loop runs again, in the wait below.
        QVERIFY(!form->veilView->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(form->veilView->isHidden(), 5000);
        // Safe to take the first one now: the veil has gone down after the answer, so the request
        // has reached the peer.
        const RecordedRequest request = fixture.peer->requestsTo(customersPath).first();
        const auto items = request.queryItems();
        QVERIFY(items.contains(qMakePair(QStringLiteral("id"), QStringLiteral("5"))));
        QVERIFY(items.contains(qMakePair(QStringLiteral("application_type_id"), QStringLiteral("8"))));
        const auto &customer = *TextileIntermediateData::shared()->customer;
        QCOMPARE(customer.contactName, QString()); // none from the server: an empty contact
        QVERIFY(customer.contactName.has_value());
        // Unlike the contact name, an e-mail missing from the answer stays without a value; the
        // typed one must not survive in the state or, below, in the field.
        QVERIFY(!customer.email);
        QCOMPARE(customer.placeLocalityId, std::optional<qint64>(79));
        QCOMPARE(form->customerBlock->contactEmailTextField->text(), QString());
        QCOMPARE(form->customerBlock->orvoTextField->text(), QStringLiteral("C-5"));
        QCOMPARE(form->customerBlock->postalCodeTextField->text(), QStringLiteral("28001"));
        // The custom text belongs to the order and not to the customer, so the pick leaves it as
        // it was typed.
        QCOMPARE(form->customTextTextField->text(), QStringLiteral("Sol"));
        QVERIFY(fixture.alerts->isEmpty());
    }

    void lookupOutcomes_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // An empty list with status 200 is a successful answer that holds no customer, and is told
        // as information, not as an error.
        QTest::newRow("no customer") << true << 200 << QByteArray("[]") << "Información"
                                     << "No se ha encontrado ningún cliente.\nDeberás completar la información para "
                                        "este Punto de Venta en esta pantalla.";
        // The message shown is the "msg" text of the peer's own answer, under a title of the form.
        QTest::newRow("refused") << true << 400 << QByteArray(R"({"msg": "Sin permiso"})") << "Error al recuperar cliente"
                                 << "Sin permiso";
        // The status and body of this row are never served; they only fill the columns, as no
        // request may leave.
        QTest::newRow("offline") << false << 200 << QByteArray("[]") << "Atención" << "Es necesario conexión a internet";
    }

    void lookupOutcomes()
    {
        QFETCH(bool, connected);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, message);
        fixture.peer->script(customersPath, ScriptedAnswer::json(status, body));
        // The route function installed by the fixture reads this flag at each call, so setting it
        // after setUp() still takes effect.
        fixture.connected = connected;
        open();
        form->customerBlock->orvoTextField->setText(QStringLiteral("tecleado"));
        form->didSelectCustomer(5);
        // Each outcome ends in exactly one alert, which is also the sign that the lookup is over.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->count() == 1, 5000);
        QCOMPARE(fixture.alerts->last().title(), title);
        QCOMPARE(fixture.alerts->last().message(), message);
        QVERIFY(form->veilView->isHidden());
        // A lookup that brings no customer must not touch what the user had typed.
        QCOMPARE(form->customerBlock->orvoTextField->text(), QStringLiteral("tecleado"));
        // Counting the requests tells the offline case from a failed one: without a route the form
        // gives up before sending.
        QCOMPARE(fixture.peer->requestsTo(customersPath).size(), connected ? 1 : 0);
    }

    void customerCodeCaptions_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("warningStart");
        // A required code adds the asterisk to the caption, and a blocked one disables the field.
        // Only the start of the warning is compared, so its remaining text can change freely.
        QTest::newRow("required and blocked") << true << true << "Código cliente*" << "Si no introduces el código cliente REAL";
        QTest::newRow("optional") << false << false << "Código cliente" << "Si no conoces el código cliente, no lo informes.";
    }

    void customerCodeCaptions()
    {
        QFETCH(bool, blocked);
        QFETCH(bool, required);
        QFETCH(QString, caption);
        QFETCH(QString, warningStart);
        LoginResult login;
        login.customerCodeBlocked = blocked;
        login.customerCodeRequired = required;
        // The login is set before open(), so that the form finds it while it builds the customer
        // block.
        AppSingleton::shared().loginResult = login;
        open();
        QCOMPARE(form->customerBlock->orvoLabel->text(), caption);
        QVERIFY(form->customerBlock->orvoAviseLabel->text().startsWith(warningStart));
        QCOMPARE(form->customerBlock->orvoTextField->isEnabled(), !blocked);
    }

    void fontSamplesFollowTheText()
    {
        // A reference into the shared session's own catalogue, so the font appended below is there
        // when the form opens.
        auto &textile = *AppSingleton::shared().applicationInformation->textile;
        Textile::Typography dejavu = textile.typographies.first();
        dejavu.identifier = 9;
        // Position 0 puts the font ahead of the sample ones although it is appended last, which
        // shows that the form sorts by position.
        dejavu.position = 0;
        dejavu.postScriptName = QStringLiteral("DejaVuSans");
        textile.typographies.append(dejavu);
        // Chosen before the form opens, so the first cell must appear already selected.
        QVERIFY(TextileIntermediateData::shared()->selectTypography(9));
        open();
        // By position: DejaVuSans (0), then the two of position 1 in catalogue order.
        QCOMPARE(samples(form), (QStringList{"DejaVuSans", "Brostavela-Regular", "Lobster-Regular"}));
        QVERIFY(fontCell(form, 0)->fontAvailable());
        QVERIFY(!fontCell(form, 1)->fontAvailable()); // never downloaded: shown in red
        // The red is set on the cell's own style sheet and not on the label's, which stays empty.
        QVERIFY(fontCell(form, 1)->label->styleSheet().isEmpty());
        QVERIFY(fontCell(form, 1)->styleSheet().contains(QStringLiteral("#ff4a4a")));
        QVERIFY(fontCell(form, 0)->isSelected());
        QTest::keyClicks(form->customTextTextField, QStringLiteral("Sol"));
        // Once there is a text, every sample shows it; when it is cleared, each goes back to the
        // name of its font.
        QCOMPARE(samples(form), (QStringList{"Sol", "Sol", "Sol"}));
        QVERIFY(fontCell(form, 0)->isSelected()); // the highlight stays on the chosen font
        form->customTextTextField->clear();
        QCOMPARE(samples(form), (QStringList{"DejaVuSans", "Brostavela-Regular", "Lobster-Regular"}));

        // Cell 2 is the third after sorting. The state must receive the identifier of its font, 2,
        // and not the position in the list.
        QTest::mouseClick(fontCell(form, 2), Qt::LeftButton);
        QCOMPARE(TextileIntermediateData::shared()->typographyIdentifier, std::optional<qint64>(2));
        QVERIFY(fontCell(form, 2)->isSelected() && !fontCell(form, 0)->isSelected());
    }

    // No position service runs on these machines: the location layer's fakes stand in.
    void location_data()
    {
        QTest::addColumn<QString>("outcome"); // off, error, placemark
        QTest::addColumn<QString>("answer");  // the button tapped on the proposal
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("postalCode");
        // Every row starts from the postal code 08001 typed by the test. A row that expects 08001
        // therefore says that nothing was overwritten, and 28001 says that the proposal was taken.
        QTest::newRow("services off") << "off" << "" << ""
                                      << "No se puede utilizar la ubicación, está deshabilitada." << "08001";
        QTest::newRow("location error") << "error" << "" << "Error"
                                        << "No se ha podido obtener la localización. Habilite los permisos de "
                                           "ubicación para la app."
                                        << "08001";
        // The message joins the parts of the placemark in the order postal code, state, city.
        QTest::newRow("proposal taken") << "placemark" << "Sí" << "¿Desea utilizar la siguiente ubicación?"
                                        << "28001, Madrid, Getafe" << "28001";
        QTest::newRow("proposal declined") << "placemark" << "No" << "¿Desea utilizar la siguiente ubicación?"
                                           << "28001, Madrid, Getafe" << "08001";
    }

    void location()
    {
        QFETCH(QString, outcome);
        QFETCH(QString, answer);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, postalCode);
        // Does not own the fake: the factory hands the ownership over with the services and keeps
        // only this address, for the test to steer the source.
        FakePositionSource *source = nullptr;
        auto geocoder = std::make_shared<FakeReverseGeocoder>();
        ReverseLocationManager::setServicesFactory([&source, geocoder] {
            auto fake = std::make_unique<FakePositionSource>();
            source = fake.get();
            return ReverseLocationManager::Services{std::move(fake), geocoder};
        });
        open();
        form->customerBlock->postalCodeTextField->setText(QStringLiteral("08001"));
        // Called for its effect: it makes the services now, which fills `source` before the button
        // is tapped. The check below confirms that the factory was used.
        form->customerBlock->locationManager();
        QVERIFY(source);
        if (outcome == QLatin1String("off"))
            source->enabled = false;
        else if (outcome == QLatin1String("error"))
            source->failWith(LocationError{LocationError::Code::denied, QStringLiteral("denied")});
        else
            source->answerWith(QGeoCoordinate(40.30, -3.73));
        Placemark placemark;
        placemark.addressDictionary = {{Placemark::zipKey, QStringLiteral("28001")},
                                       {Placemark::stateKey, QStringLiteral("Madrid")},
                                       {Placemark::cityKey, QStringLiteral("Getafe")}};
        // Queued in every row, though only the two placemark rows expect it to be shown as a
        // proposal.
        geocoder->answers.append(FakeReverseGeocoder::Answer{{placemark}, std::nullopt});
        QTest::mouseClick(form->customerBlock->locateDeviceButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->open(), 5000);
        QVERIFY(form->veilView->isHidden());
        QCOMPARE(fixture.alerts->last().title(), title);
        QCOMPARE(fixture.alerts->last().message(), message);
        // Rows without an answer expect a plain notice, and leave it open.
        if (!answer.isEmpty())
            QVERIFY(fixture.alerts->tap(answer));
        QCOMPARE(form->customerBlock->postalCodeTextField->text(), postalCode);
        // The town is filled along with the postal code or not at all, so the expected code also
        // decides the expected town.
        QCOMPARE(form->customerBlock->municipalityTextField->text(),
                 postalCode == QLatin1String("28001") ? QStringLiteral("Getafe") : QString());
        // The factory refers to the local `source`, so it must not be called once this function
        // has ended; an empty one takes its place.
        ReverseLocationManager::setServicesFactory({});
    }

    void sevenFontsMakeThreeRows()
    {
        auto &textile = *AppSingleton::shared().applicationInformation->textile;
        while (textile.typographies.size() < 7) {
            Textile::Typography more = textile.typographies.first();
            // Built from the growing list size, so each copy has its own identifier: with two
            // fonts to begin with, the copies get 102 to 106.
            more.identifier = 100 + textile.typographies.size();
            textile.typographies.append(more);
        }
        open();
        const CollectionViewFlowLayout *layout = form->fontCollectionView->collectionViewLayout();
        // A row is a ninth of the form's height: a form 1024 high would give rows of about 113.8.
        const qreal item = form->height() / 9.0;
        QCOMPARE(layout->itemSize.height(), item);
        // Seven fonts at three to a row need three rows, with two gaps between them.
        QCOMPARE(form->fontCollectionViewHeightConstraint, 3 * item + 2 * layout->minimumLineSpacing);
        // The height is a fraction in general, while widgets have whole pixels; it is rounded up
        // so that the last row is not cut.
        QCOMPARE(form->fontCollectionView->height(), int(std::ceil(form->fontCollectionViewHeightConstraint)));
        // Three to a row, every one in view without scrolling.
        QCOMPARE(fontCell(form, 3)->geometry().top(), fontCell(form, 0)->geometry().bottom() + 1
                                                          + int(layout->minimumLineSpacing));
        // Cells 0 and 2 share a top edge, so the first row really holds three.
        QCOMPARE(fontCell(form, 2)->geometry().top(), fontCell(form, 0)->geometry().top());
        // Cell 6 is the seventh and last, alone on the third row; if its lower edge fits, all of
        // them do.
        QVERIFY(fontCell(form, 6)->geometry().bottom() <= form->fontCollectionView->height());
    }
};

// Creates the application object that widgets need and then runs the slots. The moc file is
// included after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestTextileConfiguration)
#include "tst_textileconfiguration.moc"
