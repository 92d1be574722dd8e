// The promotion form's set-up, its checks and the order it builds from its inputs.
#include "PromotionFormFixture.h"

#include "app/kit/RoundedUITextField.h"
#include "app/kit/VeilView.h"
#include "session/AppSingleton.h"
#include "model/orders/CustomerLogo.h"
#include "promotion/form/InputViewTextField.h"
#include "promotion/form/PromotionFormCells.h"
#include "promotion/form/PromotionViewController.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using F = PromotionFormFixture;

// Each test opens the form through the fixture, puts values into its widgets or directly into the
// state it holds, and reads the result from formValidationErrors or makePromotionOrder. The flag
// given to both separates placing an order (true) from a preview (false): a preview skips the
// customer checks and leaves the pictures out. Login settings must be in AppSingleton before the
// form is opened, as the tests that change them do.
class TestPromotionFormOrder : public QObject {
    Q_OBJECT

private:
    PromotionFormFixture fixture;

private slots:
    void init() { QVERIFY2(fixture.setUp(), qPrintable(fixture.failure)); }
    void cleanup() { fixture.tearDown(); }

    void setUpTakesTheLogoOutAndSizesTheRows()
    {
        PromotionViewController *form = fixture.open(F::promotion());
        QVERIFY(form->isAppeared());
        QVERIFY(form->imageLogoStackView->isVisibleTo(form));
        // The logo attribute has its own block and is not counted among the rows; the promotion
        // without one also has four.
        QCOMPARE(form->attributeTable->numberOfRowsInSection(0), 4);
        QCOMPARE(form->formatTable->numberOfRowsInSection(0), 2);
        // Two formats at 44 each make 88.
        QCOMPARE(form->constraintHeightTableFormat, 2 * 44);
        // A list row 114, two text rows 68, one image row the logo block plus 68.
        QCOMPARE(form->attributesConstrains,
                 114 + 2 * 68 + form->imageLogoStackView->sizeHint().height() + 68);
        // The asterisk marks the code as mandatory under the fixture's login; with an empty login
        // result it is missing.
        QCOMPARE(form->customerBlock->orvoLabel->text(), QStringLiteral("Código cliente*"));
        QVERIFY(form->messageConfigurationDaysLabel->text().endsWith(QStringLiteral("a las 6:00 de la mañana)")));
        QVERIFY(form->vigenciaStackView->isVisibleTo(form));
        QVERIFY(form->sendStackView->isVisibleTo(form));
        QVERIFY(!form->appendStackview->isVisibleTo(form));
        QVERIFY(!form->veloView->isVisible());
        // The promotion's picture that the picker handed on.
        QCOMPARE(fixture.loadedImages->last(), QStringLiteral("promo_11_es"));
    }

    void withoutLogoAttributeThereIsNoLogoBlock()
    {
        PromotionViewController *form = fixture.open(F::promotion(false));
        QVERIFY(!form->imageLogoStackView->isVisibleTo(form));
        QCOMPARE(form->attributeTable->numberOfRowsInSection(0), 4);
    }

    void loginWithoutTheFlagsReadsThemAsOff()
    {
        // Replaces the fixture's login before the form is opened. With the flags absent the code
        // is neither mandatory nor blocked, so its label has no asterisk and its field can be
        // edited.
        AppSingleton::shared().loginResult = LoginResult{};
        PromotionViewController *form = fixture.open(F::promotion());
        QCOMPARE(form->customerBlock->orvoLabel->text(), QStringLiteral("Código cliente"));
        QVERIFY(form->customerBlock->orvoTextField->isEnabled());
        // Placing normally reports code, name and format on an untouched form; here the code drops
        // out. The empty price is no error either.
        QVERIFY(form->formValidationErrors(true).size() == 2); // the name and the format only
    }

    void blockedCodeComesOnlyFromTheSearch()
    {
        // The flag must be set before opening, and loginResult must hold a value here, which the
        // fixture's set-up provides.
        AppSingleton::shared().loginResult->customerCodeBlocked = true;
        PromotionViewController *form = fixture.open(F::promotion());
        QVERIFY(!form->customerBlock->orvoTextField->isEnabled());
        QVERIFY(form->customerBlock->orvoTextField->backgroundColor().has_value());
    }

    // The errors come in a fixed order: code, name, format, price. Code and name are checked only
    // when placing, format and price also for a preview. An empty price passes, a comma is the
    // decimal sign, and "1.000" is refused. Nothing is trimmed, so a single space counts as a
    // filled code or name.
    void checks_data()
    {
        QTest::addColumn<bool>("isSend");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("format");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QStringList>("errors");
        const QString code = QStringLiteral("El código cliente debe informarse.");
        const QString name = QStringLiteral("El nombre del establecimiento es obligatorio.");
        const QString format = QStringLiteral("No hay ningún formato seleccionado, seleccione al menos uno.");
        const QString price = QStringLiteral("El precio no es válido.");
        QTest::newRow("placing, all wrong") << true << "" << "" << false << "abc" << QStringList{code, name, format, price};
        QTest::newRow("preview, all wrong") << false << "" << "" << false << "abc" << QStringList{format, price};
        QTest::newRow("preview without customer") << false << "" << "" << true << "3,5" << QStringList{};
        QTest::newRow("placing, empty price") << true << "C-1" << "Bar" << true << "" << QStringList{};
        QTest::newRow("placing, spaces count as filled") << true << " " << " " << true << "12" << QStringList{};
        QTest::newRow("placing, point is no decimal") << true << "C-1" << "Bar" << true << "1.000" << QStringList{price};
    }

    void checks()
    {
        QFETCH(bool, isSend);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, format);
        QFETCH(QString, price);
        QFETCH(QStringList, errors);
        PromotionViewController *form = fixture.open(F::promotion());
        form->customerBlock->orvoTextField->setText(code);
        form->customerBlock->establishmentNameTextField->setText(name);
        // One format switched on is enough to satisfy the format check.
        if (format)
            F::switchFormat(form, 1, true);
        // Set as an ended edit leaves it: the field's own filter would refuse letters.
        form->attributesToSend.insert(F::priceId, price);
        QCOMPARE(form->formValidationErrors(isSend), errors);
    }

    void aFailedCheckShowsEveryProblemAndSendsNothing()
    {
        // The form is left untouched, so three checks fail at once. They must arrive in a single
        // alert, one per line, and not as three alerts in a row.
        PromotionViewController *form = fixture.open(F::promotion());
        form->sendButton->click();
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("¡Atención!"));
        QCOMPARE(fixture.alerts->last().message(),
                 QStringLiteral("El código cliente debe informarse.\nEl nombre del establecimiento es obligatorio.\n"
                                "No hay ningún formato seleccionado, seleccione al menos uno."));
        QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{QStringLiteral("Ok")});
        // Gives a request that was wrongly sent time to reach the peer; checked at once, the list
        // could be empty merely because nothing had arrived yet.
        QTest::qWait(50);
        QVERIFY(fixture.peer->requestsTo(F::sendPath()).isEmpty());
    }

    // A row of -1 means the test leaves the picker alone; the order must then carry the first
    // language, id 1, and not go without one.
    void formatsCarryTheChosenLanguage_data()
    {
        QTest::addColumn<int>("languageRow");
        QTest::addColumn<qint64>("languageId");
        QTest::newRow("untouched picker: the first language") << -1 << qint64(1);
        QTest::newRow("Català chosen") << 1 << qint64(2);
    }

    void formatsCarryTheChosenLanguage()
    {
        QFETCH(int, languageRow);
        QFETCH(qint64, languageId);
        PromotionViewController *form = fixture.open(F::promotion());
        if (languageRow >= 0)
            form->languagePickerView->pickRow(languageRow, 0);
        // Switching back and forth must leave one entry per format. A format switched off stays in
        // switchValues as false, and makePromotionOrder leaves it out of the supports.
        F::switchFormat(form, 0, true);
        F::switchFormat(form, 1, true);
        F::switchFormat(form, 0, false);
        F::switchFormat(form, 0, true);
        F::switchFormat(form, 1, false);
        // A off and on again, B on and off: only A goes.
        QCOMPARE(form->switchValues, (QMap<qint64, bool>{{1, true}, {2, false}}));
        QCOMPARE(form->makePromotionOrder(true).supports, (QList<PromotionOrder::Support>{{1, languageId}}));
        // With B on again both formats go, in form order and with the same language. This time it
        // is a preview, which carries formats just as a placing does.
        F::switchFormat(form, 1, true);
        QCOMPARE(form->makePromotionOrder(false).supports,
                 (QList<PromotionOrder::Support>{{1, languageId}, {2, languageId}}));
    }

    void choosingALanguageShowsItsPicture()
    {
        PromotionViewController *form = fixture.open(F::promotion());
        // Picking row 1 both loads the Catalan picture and changes the image held in the selected
        // promotion, so later uses of that promotion see the new language.
        form->languagePickerView->pickRow(1, 0);
        QCOMPARE(fixture.loadedImages->last(), QStringLiteral("promo_11_ca"));
        QCOMPARE(form->promotionSelected->image.cacheKey, QStringLiteral("promo_11_ca"));
    }

    void emailsWithoutTheBlankOneInOrder()
    {
        PromotionViewController *form = fixture.open(F::promotion());
        // The field between the two stays blank and must be skipped without leaving an empty
        // address. The second text is no address, yet it is sent as typed: the order does no check
        // on emails.
        form->emailTextFieldList.at(0)->setText(QStringLiteral("uno@bar.es"));
        form->emailTextFieldList.at(2)->setText(QStringLiteral("no es un correo"));
        QCOMPARE(form->makePromotionOrder(true).emails,
                 (QList<PromotionOrder::Email>{{QStringLiteral("uno@bar.es")}, {QStringLiteral("no es un correo")}}));
    }

    void picturesGoOnlyWithAPlacing_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("withLogo");
        QTest::newRow("placing with pictures") << true << true;
        QTest::newRow("preview with pictures") << false << true;
        QTest::newRow("placing without a logo") << true << false;
    }

    void picturesGoOnlyWithAPlacing()
    {
        QFETCH(bool, save);
        QFETCH(bool, withLogo);
        PromotionViewController *form = fixture.open(F::promotion());
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        // The logo is expected as a data URL of the picture itself. value() throws if the
        // conversion gave nothing, so a failed conversion cannot pass for an empty logo.
        const QString dataUrl = customerLogoText(picture).value();
        QVERIFY(dataUrl.startsWith(QStringLiteral("data:image/png;base64,")));
        if (withLogo) {
            // The button handed to searchLogoInGallery decides where the next picked picture goes:
            // the form's logo or an attribute row. It therefore has to be called before each
            // imagePickerDidFinishPicking.
            form->searchLogoInGallery(form->attachLogoImageButton);
            form->imagePickerDidFinishPicking(picture);
        }
        auto *row = qobject_cast<ImageAttributeTableViewCell *>(
            form->attributeTable->cellForRowAt(IndexPath{0, F::pictureRow}));
        QVERIFY(row);
        form->searchLogoInGallery(row->attachLogoImageButton);
        form->imagePickerDidFinishPicking(picture);
        // The picture as the row shows it.
        const QString rowUrl = customerLogoText(pictureIn(row->imageLogo)).value();
        QCOMPARE(form->attributesToSend.value(F::pictureId), rowUrl);

        const PromotionOrder order = form->makePromotionOrder(save);
        // The optional always holds a string. Without a logo, or for a preview, that string is
        // empty and not unset, which is why the key is still written to the JSON.
        QCOMPARE(order.imageLogo, std::optional<QString>(save && withLogo ? dataUrl : QString()));
        // Stays empty if the picture attribute is not found, so for a preview the check accepts an
        // attribute that is missing as well as one with an empty value.
        QString sentPicture;
        for (const PromotionOrder::Attribute &attribute : order.attributes) {
            if (attribute.id == F::pictureId)
                sentPicture = attribute.value;
        }
        QCOMPARE(sentPicture, save ? rowUrl : QString());
        // The key is written also when empty.
        QVERIFY(order.toJson().contains(QStringLiteral("image_logo")));
    }

    // The field holds day-month-year and the server gets year-month-day: 05-03-2024 becomes
    // 2024-03-05. Whatever does not parse as a real date, such as 31-02-2024, is passed on
    // unchanged instead of being dropped.
    void datesAsTheServerReadsThem_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("sent");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("picked") << "05-03-2024" << "2024-03-05";
        QTest::newRow("unreadable") << "mañana" << "mañana";
        QTest::newRow("no such day") << "31-02-2024" << "31-02-2024";
    }

    void datesAsTheServerReadsThem()
    {
        QFETCH(QString, field);
        QFETCH(QString, sent);
        // Checked twice: on the static conversion alone, then through the field and the finished
        // order. An empty field gives an optional holding an empty string, not an unset one.
        QCOMPARE(PromotionViewController::formatDateForServer(field), sent);
        PromotionViewController *form = fixture.open(F::promotion());
        form->dateFromTextView->setText(field);
        QCOMPARE(form->makePromotionOrder(true).dateFrom, std::optional<QString>(sent));
    }

    void customerAndSwitchesAsTheFormHoldsThem()
    {
        PromotionViewController *form = fixture.open(F::promotion());
        form->customerBlock->orvoTextField->setText(QStringLiteral("00123"));
        form->customerBlock->establishmentNameTextField->setText(QStringLiteral("Bar Sol"));
        form->showMenuSwitch->setChecked(true);
        // The switches count from 0 and the order's days from 1: index 0 is showPromotionDay1 and
        // index 6 is showPromotionDay7. Both ends are set and their neighbours checked, so a shift
        // by one would show.
        form->showPromotionDaySwitches.at(0)->setChecked(true);
        form->showPromotionDaySwitches.at(6)->setChecked(true);
        form->freeTextForSupport->setPlainText(QStringLiteral("Gracias"));
        PromotionOrder order = form->makePromotionOrder(true);
        // Filling in code and name as text does not identify a point of sale; the id stays unset
        // until customerId has a value.
        QVERIFY(!order.customer.id);
        // The code goes as text, leading zeros and all.
        QCOMPARE(order.toJson().value(QStringLiteral("customer")).toObject().value(QStringLiteral("cod_orvo")).toString(),
                 QStringLiteral("00123"));
        QCOMPARE(order.customer.name, std::optional<QString>(QStringLiteral("Bar Sol")));
        QVERIFY(order.showMenu);
        QVERIFY(order.showPromotionDay1 && order.showPromotionDay7);
        QVERIFY(!order.showPromotionDay2 && !order.showPromotionDay6);
        QCOMPARE(order.comment, std::optional<QString>(QStringLiteral("Gracias")));
        QCOMPARE(order.promotionId, qint64(11));
        // Set directly, standing in for a lookup that found the point of sale.
        form->customerId = 502;
        QCOMPARE(form->makePromotionOrder(true).customer.id, std::optional<qint64>(502));
        // Typing the code by hand drops the point of sale the lookup found.
        form->customerBlock->orvoTextField->setFocus();
        // Sent as a key press and not with setText, since the rule is about typing. After it the
        // code no longer belongs to 502, and keeping the id would place the order for the wrong
        // customer.
        QTest::keyClick(form->customerBlock->orvoTextField, '4');
        QVERIFY(!form->makePromotionOrder(true).customer.id);
    }
};

// QTEST_MAIN supplies main(). The moc file has to be included after it because the Q_OBJECT class
// is declared in this source and not in a header.
QTEST_MAIN(TestPromotionFormOrder)
#include "tst_promotionformorder.moc"
