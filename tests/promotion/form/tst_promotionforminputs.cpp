// The promotion form's inputs: the customer lookup against the back-office peer, the
// price filter, the list rows, the pictures, the date fields, the show-menu switch and
// the weekday panel.
#include "PromotionFormFixture.h"

#include "app/AppScenes.h"
#include "app/shared/CustomerSearchViewController.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedViews.h"
#include "app/kit/TableView.h"
#include "app/kit/VeilView.h"
#include "core/base/AppNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "promotion/form/InputViewTextField.h"
#include "promotion/form/PromotionFormCells.h"
#include "promotion/form/PromotionViewController.h"
#include "promotion/picker/PromotionImagePreviewViewController.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using F = PromotionFormFixture;

namespace {
// The order matters: the form takes the first entry of an answer, whichever id was asked for.
const QByteArray twoCustomers = R"([{"id": 502, "cod_orvo": "ORV-10432", "name": "Bar Pepe"},
                                    {"id": 503, "cod_orvo": "ORV-20077", "name": "La Alameda"}])";

// A widget without an opacity effect is drawn in full, hence 1.0.
qreal opacityOf(QWidget *widget)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}
}

// QtTest runs init() and cleanup() around each slot, and around each data row of the slots that
// have a _data() partner, so a form, a session and a peer last for one run. The tests call the
// form's own methods where a person would use a system dialog, and wait with QTRY_ macros where
// the peer's answer has to come in through the event loop.
class TestPromotionFormInputs : public QObject {
    Q_OBJECT

private:
    PromotionFormFixture fixture;
    // The "show" value of each veil notification in the order posted: {true, false} is a veil put
    // up once and taken down once.
    QList<bool> veilRequests;

    // A form for our promotion whose customer fields hold "ORV-1", "Bar" and customer 9,
    // looking up customer 77 with the back office answering `answer`.
    PromotionViewController *lookUpOverFilledCustomer(const ScriptedAnswer &answer)
    {
        // Scripted before the form asks, so the answer is ready when the request arrives.
        fixture.peer->script(F::customersPath(), answer);
        PromotionViewController *form = fixture.open(F::promotion());
        form->customerBlock->orvoTextField->setText(QStringLiteral("ORV-1"));
        form->customerBlock->establishmentNameTextField->setText(QStringLiteral("Bar"));
        // A starting value, so that a test finding no id knows the lookup cleared it rather than
        // that it was never set.
        form->customerId = 9;
        form->lookUpCustomer(77);
        return form;
    }

private slots:
    void init()
    {
        // A failure here ends init(), and QtTest then does not run the test itself, which would
        // otherwise work on a missing window.
        QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
        // The test object is the same for all the slots, so the record of the former one has to
        // go.
        veilRequests.clear();
        // Comes after setUp() because the root screen given as observer is made there, a new one
        // each time.
        NotificationCenter::shared().addObserver(AppNotification::VisibilityVeilView, fixture.root,
                                                 [this](const Notification &note) {
                                                     veilRequests.append(note.userInfo.value(QStringLiteral("show")).toBool());
                                                 });
    }
    void cleanup() { fixture.tearDown(); }

    void lookupFillsTheFirstCustomerFound()
    {
        fixture.peer->script(F::customersPath(), ScriptedAnswer::json(200, twoCustomers));
        PromotionViewController *form = fixture.open(F::promotion());
        form->didSelectCustomer(502);
        // Checked before the event loop runs again: the veil is up from the moment the request is
        // made, not from its answer.
        QVERIFY(form->veloView->isVisible());
        // The veil's going marks the end of the lookup; the checks below read what the answer left
        // behind.
        QTRY_VERIFY_WITH_TIMEOUT(!form->veloView->isVisible(), 5000);
        const QList<RecordedRequest> sent = fixture.peer->requestsTo(F::customersPath());
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("GET"));
        const auto query = sent.first().queryItems();
        QVERIFY(query.contains(qMakePair(QStringLiteral("id"), QStringLiteral("502"))));
        // The poster section is the "promotion" kind of poster.
        QVERIFY(query.contains(qMakePair(QStringLiteral("application_type_id"), QStringLiteral("2"))));
        // Of the two customers in the answer, 502 comes first, so its code and name fill the
        // fields.
        QCOMPARE(form->customerBlock->orvoTextField->text(), QStringLiteral("ORV-10432"));
        QCOMPARE(form->customerBlock->establishmentNameTextField->text(), QStringLiteral("Bar Pepe"));
        QCOMPARE(form->customerId, std::optional<qint64>(502));
        QCOMPARE(veilRequests, (QList<bool>{true, false}));
        QVERIFY(fixture.alerts->isEmpty());
    }

    // A successful answer with an empty list: the code, the name and the id that were filled in
    // before are all cleared, and the person is told to fill them in by hand.
    void lookupFindingNobodyEmptiesTheCustomer()
    {
        PromotionViewController *form = lookUpOverFilledCustomer(ScriptedAnswer::json(200, "[]"));
        // The answer comes in through the event loop, so the alert is waited for; the fields are
        // read once it is there.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Información"));
        QCOMPARE(fixture.alerts->last().message(),
                 QStringLiteral("No se ha encontrado ningún cliente.\nDeberás completar la información para este Punto "
                                "de Venta en esta pantalla."));
        QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{QStringLiteral("Ok")});
        QVERIFY(form->customerBlock->orvoTextField->text().isEmpty());
        QVERIFY(form->customerBlock->establishmentNameTextField->text().isEmpty());
        QVERIFY(!form->customerId);
        QVERIFY(!form->veloView->isVisible());
    }

    // Unlike an empty answer, an error leaves "ORV-1" in the code field, while the name and the id
    // are cleared in both cases. The veil has to come down on this path too, or the form would
    // stay covered.
    void aFailedLookupKeepsTheCode()
    {
        PromotionViewController *form =
            lookUpOverFilledCustomer(ScriptedAnswer::json(500, R"({"msg": "Error interno"})"));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Incidencia"));
        QCOMPARE(form->customerBlock->orvoTextField->text(), QStringLiteral("ORV-1"));
        QVERIFY(form->customerBlock->establishmentNameTextField->text().isEmpty());
        QVERIFY(!form->customerId);
        QVERIFY(!form->veloView->isVisible());
        QCOMPARE(veilRequests, (QList<bool>{true, false}));
    }

    void anOfflineLookupAsksNothing()
    {
        PromotionViewController *form = fixture.open(F::promotion());
        // Cut after the form has opened, so what is tested is the check made at the lookup itself.
        fixture.connected = false;
        form->didSelectCustomer(502);
        // Compared without waiting: the alert is raised within the call, as there is no answer to
        // wait for.
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("No hay conexión a internet."));
        QVERIFY(!form->veloView->isVisible());
        // Time for a request sent by mistake to reach the peer; without it the empty list below
        // would prove little.
        QTest::qWait(50);
        QVERIFY(fixture.peer->requestsTo(F::customersPath()).isEmpty());
        QVERIFY(veilRequests.isEmpty());
    }

    void priceFieldFilter_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        // The letter is turned away and the "2" already there is kept.
        QTest::newRow("a letter") << F::priceRow << "2" << "a" << "2";
        // The comma counts as part of a price, and the four characters fit within the five
        // allowed.
        QTest::newRow("a decimal") << F::priceRow << "" << "2,50" << "2,50";
        // The price attribute has a maxLength of 5, so the sixth key is dropped and the first five
        // stay.
        QTest::newRow("over the length") << F::priceRow << "" << "123456" << "12345";
        // Letters, colons and spaces go through in this row. The text has 19 characters, well over
        // the price's 5 and within the 30 this attribute is given.
        QTest::newRow("free text has no limit") << F::hourRow << "" << "De 20:00 a 23:00 h." << "De 20:00 a 23:00 h.";
    }

    void priceFieldFilter()
    {
        QFETCH(int, row);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        PromotionViewController *form = fixture.open(F::promotion());
        QLineEdit *field = F::attributeField(form, row);
        QVERIFY(field);
        // Set directly, without key presses, as the starting text is not what is being tested.
        field->setText(before);
        // Puts the cursor behind the text and selects nothing; a selection would be replaced by
        // the first key typed.
        field->end(false);
        F::type(form, field, typed);
        QCOMPARE(field->text(), after);
        // What is sent has to match what is shown. The choice knows two rows, price and hour, so a
        // data row for another attribute needs its id added here.
        QCOMPARE(form->attributesToSend.value(row == F::priceRow ? F::priceId : F::hourId), after);
    }

    void deletingTheWholePriceIsAccepted()
    {
        PromotionViewController *form = fixture.open(F::promotion());
        QLineEdit *field = F::attributeField(form, F::priceRow);
        F::type(form, field, QStringLiteral("12"));
        field->setFocus();
        // With everything selected, one Backspace takes both digits away in a single change, and
        // the filter has to let the empty result through.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(field->text().isEmpty());
        form->textFieldDidEndEditing(field);
        // The fallback "unset" tells a missing entry from an empty one: the emptied price must
        // still be recorded, as an empty string.
        QCOMPARE(form->attributesToSend.value(F::priceId, QStringLiteral("unset")), QString());
    }

    void listRowsFollowThePositions()
    {
        PromotionViewController *form = fixture.open(F::promotion());
        auto *row = qobject_cast<PickerAttributeTableViewCell *>(
            form->attributeTable->cellForRowAt(IndexPath{0, F::dayRow}));
        QVERIFY(row);
        QListWidget *column = row->elementPickerView->column(0);
        QStringList shown;
        // Each row of the column is drawn by a label set as the item's widget, so the text is read
        // from there and not from the item.
        for (int i = 0; i < column->count(); ++i)
            shown.append(qobject_cast<QLabel *>(column->itemWidget(column->item(i)))->text());
        // The promotion lists Viernes (3), Lunes (1), Martes (2); sorted by position they come out
        // as 1, 2, 3.
        QCOMPARE(shown, (QStringList{QStringLiteral("Lunes"), QStringLiteral("Martes"), QStringLiteral("Viernes")}));
        // Recorded when the row was built, untouched.
        QCOMPARE(form->attributesToSend, (QMap<qint64, QString>{{F::dayId, QStringLiteral("Lunes")}}));
        // Row 2 of column 0 counts in the sorted order, so it is Viernes; in the order the values
        // were given it would be Martes.
        row->elementPickerView->pickRow(2, 0);
        QCOMPARE(form->attributesToSend.value(F::dayId), QStringLiteral("Viernes"));
    }

    void pictureRowsAttachAndRemove()
    {
        PromotionViewController *form = fixture.open(F::promotion());
        auto *row = qobject_cast<ImageAttributeTableViewCell *>(
            form->attributeTable->cellForRowAt(IndexPath{0, F::pictureRow}));
        // isVisibleTo() asks whether the button would show if the form did, so the answer does not
        // hang on the window's state.
        QVERIFY(row->attachLogoImageButton->isVisibleTo(form));
        QVERIFY(!row->removeImageLogoButton->isVisibleTo(form));
        QImage picture(6, 6, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        // The button passed in tells the form which picture is being chosen: here the table row's,
        // further down the form's own logo.
        form->searchLogoInGallery(row->attachLogoImageButton);
        QVERIFY(form->imagePicker());
        QCOMPARE(form->imageViewCurrent(), row->imageLogo.data());
        // Stands in for the person's choice in the picker, handing the picture over as the picker
        // would.
        form->imagePickerDidFinishPicking(picture);
        QVERIFY(form->attributesToSend.value(F::pictureId).startsWith(QStringLiteral("data:image/png;base64,")));
        QVERIFY(row->imageLogo->isVisibleTo(form));
        QVERIFY(row->removeImageLogoButton->isVisibleTo(form));
        QVERIFY(!row->attachLogoImageButton->isVisibleTo(form));

        row->removeImageLogoButton->click();
        // Removing keeps the attribute's entry with an empty text. value() alone could not show
        // this, as it gives an empty string for a missing key as well.
        QVERIFY(form->attributesToSend.contains(F::pictureId));
        QCOMPARE(form->attributesToSend.value(F::pictureId), QString());
        QVERIFY(pictureIn(row->imageLogo).isNull());
        QVERIFY(row->attachLogoImageButton->isVisibleTo(form));

        // A cancelled pick changes nothing.
        form->searchLogoInGallery(form->attachLogoImageButton);
        // Nothing was attached to the form's own logo before, so after the cancel it must still be
        // empty.
        form->imagePickerDidCancel();
        QVERIFY(pictureIn(form->imageLogo).isNull());
        form->searchLogoInGallery(form->attachLogoImageButton);
        form->imagePickerDidFinishPicking(picture);
        QVERIFY(form->removeImageLogoButton->isVisibleTo(form));
        form->removeImageLogoButton->click();
        QVERIFY(pictureIn(form->imageLogo).isNull());
        // A removed logo goes into the order as an empty string, which is not the same as an
        // optional without a value.
        QCOMPARE(form->makePromotionOrder(true).imageLogo, std::optional<QString>(QString()));
    }

    // A list longer than its table: rows scroll out, and their cells come back showing
    // other rows. A picker opened from the first picture row and closed after the list has
    // scrolled to the end fills that row, never the row its old cell shows now; what the
    // user chose or typed shows again when the rows return.
    void chosenPicturesAndTextsStayWithTheirRowsWhenTheListScrolls()
    {
        PromotionListEntry entry = F::promotion(false);
        // Apart from the ids 100 to 129 of the text rows and from pictureId, so an entry under the
        // wrong picture can be told at once.
        constexpr qint64 lastPictureId = 90;
        auto plain = [](qint64 id, const QString &name, qint64 type) {
            Attribute made;
            made.id = id;
            made.name = name;
            made.typeId = type;
            made.maxLength = 30;
            return made;
        };
        entry.attributes = {plain(F::pictureId, QStringLiteral("Foto del local"), 2)};
        // Thirty text rows between the two pictures give 32 rows in all: picture 0, texts 1 to 30,
        // picture 31, so lastRow is 31.
        for (int k = 0; k < 30; ++k)
            entry.attributes.append(plain(100 + k, QStringLiteral("Texto %1").arg(k), 1));
        entry.attributes.append(plain(lastPictureId, QStringLiteral("Foto de la barra"), 2));
        const int lastRow = int(entry.attributes.size()) - 1;
        PromotionViewController *form = fixture.open(entry);
        TableView *table = form->attributeTable;
        // Room for three text rows, plus the frame above and below, which is part of the widget's
        // height but not of the space for rows.
        table->setFixedHeight(3 * PromotionViewController::textRowHeight + 2 * table->frameWidth());
        // The new height takes effect through the event loop. Fewer than 12 visible cells shows
        // that most of the 32 rows have none, which the rest of the test needs.
        QTRY_VERIFY_WITH_TIMEOUT(table->visibleCells().size() < 12, 2000);

        auto *first = qobject_cast<ImageAttributeTableViewCell *>(table->cellForRowAt(IndexPath{0, 0}));
        QVERIFY(first);
        QTest::mouseClick(first->attachLogoImageButton, Qt::LeftButton);
        QVERIFY(form->imagePicker());
        QCOMPARE(form->imageViewCurrent(), first->imageLogo.data());
        // Row 1 is the first text, "Texto 0", close enough to the top to scroll out together with
        // the picture row.
        QLineEdit *text = F::attributeField(form, 1);
        QVERIFY(text);
        F::type(form, text, QStringLiteral("Tapa"));
        form->setFocus();

        table->scrollToRow(IndexPath{0, lastRow}, TableView::ScrollPosition::bottom, false);
        // Waits until row 0 has really lost its cell; the picker opened from it is still waiting
        // for a choice.
        QTRY_VERIFY_WITH_TIMEOUT(!table->cellForRowAt(IndexPath{0, 0}), 2000);
        auto *last = qobject_cast<ImageAttributeTableViewCell *>(table->cellForRowAt(IndexPath{0, lastRow}));
        QVERIFY(last);
        // The first row's cell is in the pool or shows the last row by now.
        QVERIFY(!form->imageViewCurrent()); // the first row has no cell now

        QImage picture(6, 6, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        // The choice arrives while its row is off screen, so it has to be kept under the
        // attribute's id and not put into whatever cell the picker was opened from.
        form->imagePickerDidFinishPicking(picture);
        QVERIFY(form->attributesToSend.value(F::pictureId).startsWith(QStringLiteral("data:image/png;base64,")));
        // The last row is a picture row too, so its cell may be the very one the picker was opened
        // from. Neither its entry nor its looks may change.
        QVERIFY(!form->attributesToSend.contains(lastPictureId));
        QVERIFY(pictureIn(last->imageLogo).isNull());
        QVERIFY(last->attachLogoImageButton->isVisibleTo(form));
        QVERIFY(!last->removeImageLogoButton->isVisibleTo(form));

        table->scrollToRow(IndexPath{0, 0}, TableView::ScrollPosition::top, false);
        // Looked up anew, because the pointer in `first` may by now belong to a cell showing
        // another row or none.
        auto *back = qobject_cast<ImageAttributeTableViewCell *>(table->cellForRowAt(IndexPath{0, 0}));
        QVERIFY(back);
        QVERIFY(!pictureIn(back->imageLogo).isNull());
        QVERIFY(back->imageLogo->isVisibleTo(form));
        QVERIFY(back->removeImageLogoButton->isVisibleTo(form));
        QVERIFY(!back->attachLogoImageButton->isVisibleTo(form));
        // The typed text comes back as well: a cell built again for row 1 shows what was recorded,
        // not an empty field.
        QCOMPARE(F::attributeField(form, 1)->text(), QStringLiteral("Tapa"));

        // Removed, then scrolled out and back: still without a picture.
        QTest::mouseClick(back->removeImageLogoButton, Qt::LeftButton);
        // An empty entry and not "unset", so that the rebuilt row can tell that the picture was
        // taken away.
        QCOMPARE(form->attributesToSend.value(F::pictureId, QStringLiteral("unset")), QString());
        table->scrollToRow(IndexPath{0, lastRow}, TableView::ScrollPosition::bottom, false);
        table->scrollToRow(IndexPath{0, 0}, TableView::ScrollPosition::top, false);
        // The same after a removal: the row is filled from the emptied entry, and the reused cell
        // must not bring back the green picture or its remove button.
        back = qobject_cast<ImageAttributeTableViewCell *>(table->cellForRowAt(IndexPath{0, 0}));
        QVERIFY(back);
        QVERIFY(pictureIn(back->imageLogo).isNull());
        QVERIFY(back->attachLogoImageButton->isVisibleTo(form));
        QVERIFY(!back->removeImageLogoButton->isVisibleTo(form));
    }

    void dateFields_data()
    {
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("shown");
        // The field shows the day first, so 5 March 2024 reads 05-03-2024.
        QTest::newRow("done") << true << "05-03-2024";
        // Cancelling leaves the field empty rather than with the date it had before.
        QTest::newRow("cancel") << false << "";
    }

    void dateFields()
    {
        QFETCH(bool, done);
        QFETCH(QString, shown);
        PromotionViewController *form = fixture.open(F::promotion());
        form->showMenuSwitch->setChecked(true);
        InputViewTextField *field = form->dateFromTextView;
        // An earlier date, so that the cancel case shows the text being cleared and not merely
        // left empty.
        field->setText(QStringLiteral("01-01-2020"));
        auto *picker = qobject_cast<QCalendarWidget *>(field->inputView());
        QVERIFY(picker);
        QVERIFY(field->inputAccessoryView());
        field->openInputPanel();
        QVERIFY(field->isInputPanelOpen());
        picker->setSelectedDate(QDate(2024, 3, 5));
        // The buttons of the bar above the calendar are found by their object names, so renaming
        // these breaks the test.
        auto *item = field->inputAccessoryView()->findChild<QToolButton *>(done ? QStringLiteral("doneItem")
                                                                                : QStringLiteral("cancelItem"));
        item->click();
        QCOMPARE(field->text(), shown);
        QVERIFY(!field->isInputPanelOpen());
        // The other field is untouched.
        QVERIFY(form->dateToTextView->text().isEmpty());
        // The order carries the date with the year first: 05-03-2024 on screen becomes 2024-03-05.
        // After a cancel the value is present but empty.
        QCOMPARE(form->makePromotionOrder(true).dateFrom, std::optional<QString>(done ? "2024-03-05" : ""));
    }

    void showMenuSwitchEnablesTheDatesAndTheWeekdays()
    {
        PromotionViewController *form = fixture.open(F::promotion());
        const QList<QWidget *> controls{form->dateFromTextView.data(), form->dateToTextView.data(),
                                        form->configureDaysButton.data()};
        for (QWidget *control : controls) {
            QVERIFY(!control->isEnabled());
            // Disabled controls are also dimmed to half; both signs have to change together when
            // the switch is turned.
            QCOMPARE(opacityOf(control), 0.5);
        }
        form->showMenuSwitch->click();
        for (QWidget *control : controls) {
            QVERIFY(control->isEnabled());
            QCOMPARE(opacityOf(control), 1.0);
        }
        // A second click turns the switch off again, and the controls must follow it back.
        form->showMenuSwitch->click();
        for (QWidget *control : controls)
            QVERIFY(!control->isEnabled());
    }

    // The veil that covers the form during a lookup also lies behind the weekday panel. The panel
    // has nothing to wait for, so the spinner is hidden while it is open and put back on closing,
    // ready for the next lookup.
    void weekdayPanelHidesTheSpinner()
    {
        PromotionViewController *form = fixture.open(F::promotion());
        form->showMenuSwitch->click();
        form->configureDaysButton->click();
        QVERIFY(form->visualizationDaysView->isVisible());
        QVERIFY(form->veloView->isVisible());
        QVERIFY(!form->veloActivityIndicator->isVisibleTo(form->veloView));
        // The switches are counted from 0 and the order's fields from 1, so index 4 is
        // showPromotionDay5.
        form->showPromotionDaySwitches.at(4)->click();
        form->closeConfigureDaysButton->click();
        QVERIFY(!form->visualizationDaysView->isVisible());
        QVERIFY(!form->veloView->isVisible());
        // Asked relative to the veil, which is itself hidden by now: isVisible() would be false
        // here whatever the spinner's own state.
        QVERIFY(form->veloActivityIndicator->isVisibleTo(form->veloView));
        QVERIFY(form->makePromotionOrder(true).showPromotionDay5);
    }

    void searchOpensOverTheFormWithItsTexts()
    {
        registerSharedScenes();
        fixture.peer->script(F::customersPath(), ScriptedAnswer::json(200, twoCustomers));
        PromotionViewController *form = fixture.open(F::promotion());
        form->customerBlock->orvoTextField->setText(QStringLiteral("ORV-1"));
        form->customerBlock->establishmentNameTextField->setText(QStringLiteral("Pepe"));
        form->customerBlock->searchCustomersButton->click();
        auto *search = qobject_cast<CustomerSearchViewController *>(form->presentedViewController());
        QVERIFY(search);
        // The search starts from what the form already holds, so the person need not type it
        // again.
        QCOMPARE(search->codeCustomer, QStringLiteral("ORV-1"));
        QCOMPARE(search->nameCustomer, QStringLiteral("Pepe"));
        QVERIFY(search->hideBackground);
        // The cast turns the form into the interface type the search screen stores, so that two
        // pointers of the same type are compared.
        QCOMPARE(search->delegate, static_cast<CustomerSearchViewControllerDelegate *>(form));
        // The person picks a point of sale: the form looks it up.
        search->delegate->didSelectCustomer(503);
        // 503 was picked, yet 502 is expected: the peer gives the same two customers for any id,
        // and the form takes the first. The id starts out empty, so its arrival shows that the
        // pick led to a lookup.
        QTRY_COMPARE_WITH_TIMEOUT(form->customerId, std::optional<qint64>(502), 5000);
    }

    void tappingThePictureShowsItWhole()
    {
        PromotionViewController *form = fixture.open(F::promotion());
        // Row 1 is Català, not the default language, so the viewer must follow the language
        // chosen: promo_11_ca and not promo_11_es.
        form->languagePickerView->pickRow(1, 0);
        QTest::mouseClick(form->promotionImageView, Qt::LeftButton);
        auto *viewer = qobject_cast<PromotionImagePreviewViewController *>(form->presentedViewController());
        QVERIFY(viewer);
        QCOMPARE(viewer->imageToShow->cacheKey, QStringLiteral("promo_11_ca"));
    }

    void aPickedPictureShowsWhenTheFormComesBack()
    {
        PromotionViewController *form = fixture.open(F::promotion());
        QImage picture(6, 6, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        form->searchLogoInGallery(form->attachLogoImageButton);
        // Puts the picture straight into the label, past imagePickerDidFinishPicking(), so the
        // form has not been told of the choice. The buttons checked at the end therefore have to
        // be set when the form appears again.
        showPicture(form->imageLogo, picture);
        // Another screen covered the form meanwhile.
        auto *cover = new ViewController;
        cover->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        form->present(cover);
        // Lets the covering screen come up fully before it is dismissed, so that the form really
        // goes away and returns.
        QTest::qWait(20);
        cover->dismiss();
        QTRY_VERIFY_WITH_TIMEOUT(form->isAppeared(), 2000);
        QVERIFY(form->imageLogo->isVisibleTo(form));
        QVERIFY(form->removeImageLogoButton->isVisibleTo(form));
        QVERIFY(!form->attachLogoImageButton->isVisibleTo(form));
    }

    void withoutMenuOnlineThereIsNoValidityBlock()
    {
        PromotionListEntry entry = F::promotion();
        entry.showMenuOnline = false;
        PromotionViewController *form = fixture.open(entry);
        QVERIFY(!form->vigenciaStackView->isVisibleTo(form));
        // With the block hidden, its date field is not given a calendar either, so code that uses
        // inputView() has to allow for null.
        QVERIFY(!form->dateFromTextView->inputView());
    }
};

// Makes a main() with the application object widgets need. The moc include after it is required
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestPromotionFormInputs)
#include "tst_promotionforminputs.moc"
