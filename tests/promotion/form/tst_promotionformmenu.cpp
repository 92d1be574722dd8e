// The promotion form in menu mode: putting a promotion on the brochure's menu, and
// changing one already there.
#include "PromotionFormFixture.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "session/AppSingleton.h"
#include "promotion/form/PromotionFormCells.h"
#include "promotion/form/PromotionViewController.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using F = PromotionFormFixture;

namespace {
// Builds a menu entry for the tests. Identifier -2 gets promotionId 11, the id an entry appended
// from F::promotion() carries; any other identifier gets 12. So the tests that reopen a stored
// entry in the form use -2.
MenuPromotion menuEntry(qint64 id, QList<MenuPromotion::PromotionAttribute> attributes = {})
{
    MenuPromotion promotion;
    promotion.id = id;
    promotion.promotionId = id == -2 ? 11 : 12;
    promotion.promotionName = QStringLiteral("Promoción %1").arg(id);
    promotion.brandName = QStringLiteral("Velmo");
    promotion.attributes = std::move(attributes);
    return promotion;
}

QList<qint64> identifiers(const QList<MenuPromotion> &promotions)
{
    QList<qint64> ids;
    for (const MenuPromotion &promotion : promotions)
        ids.append(promotion.id);
    return ids;
}

// Keyed by attribute id, so comparisons do not depend on the order of the attributes. Should an id
// occur twice, the later value wins.
QMap<qint64, QString> valuesOf(const MenuPromotion &promotion)
{
    QMap<qint64, QString> values;
    for (const MenuPromotion::PromotionAttribute &attribute : promotion.attributes)
        values.insert(attribute.id, attribute.value);
    return values;
}
}

// Each test fills the shared menu if it needs entries, opens the form through the fixture with the
// menu flag set, acts on its fields or buttons, and then reads the same menu back. The second menu
// entry passed to fixture.open decides between the two paths: without it the form appends a new
// entry, with it the form writes that entry back.
class TestPromotionFormMenu : public QObject {
    Q_OBJECT

private:
    PromotionFormFixture fixture;

    // Returns a reference into the shared brochure data, so assigning to menu() sets what the form
    // finds, and reading it afterwards shows what the form wrote.
    QList<MenuPromotion> &menu() { return BrochureIntermediateData::shared()->promotions; }

private slots:
    void init() { QVERIFY2(fixture.setUp(), qPrintable(fixture.failure)); }
    void cleanup() { fixture.tearDown(); }

    // Identifiers given on the device are negative and count downwards; the next is one below the
    // lowest negative, or -1 if there is none. Positive ones are ignored: from -1, 7, -4 the
    // lowest is -4, which gives -5. Counting entries would not do: with only -2 left it would give
    // -2 again.
    void newIdentifiers_data()
    {
        QTest::addColumn<QList<qint64>>("onMenu");
        QTest::addColumn<qint64>("next");
        QTest::newRow("empty menu") << QList<qint64>{} << qint64(-1);
        QTest::newRow("two added") << QList<qint64>{-1, -2} << qint64(-3);
        QTest::newRow("first of two deleted") << QList<qint64>{-2} << qint64(-3);
        QTest::newRow("only the server's") << QList<qint64>{7, 3} << qint64(-1);
        QTest::newRow("mixed") << QList<qint64>{-1, 7, -4} << qint64(-5);
    }

    void newIdentifiers()
    {
        QFETCH(QList<qint64>, onMenu);
        QFETCH(qint64, next);
        QList<MenuPromotion> promotions;
        for (qint64 id : onMenu)
            promotions.append(menuEntry(id));
        QCOMPARE(PromotionViewController::nextMenuPromotionIdentifier(promotions), next);
    }

    void menuModeShowsOnlyTheAttributesAndTheAppendButton()
    {
        PromotionViewController *form = fixture.open(F::promotion(), true);
        QVERIFY(form->attributeTable->isVisibleTo(form));
        QVERIFY(form->appendStackview->isVisibleTo(form));
        // isVisibleTo asks whether the block would show together with the form, so the result does
        // not depend on the window itself being on screen. The object name in the message tells
        // which block failed.
        for (QWidget *block : QList<QWidget *>{form->formatsStackView, form->languagesStackView, form->customerStackView,
                                               form->imageLogoStackView, form->vigenciaStackView,
                                               form->emailsStackView, form->commentStackView, form->sendStackView})
            QVERIFY2(!block->isVisibleTo(form), qPrintable(block->objectName()));
    }

    void appendingPutsTheNewPromotionLastAndCloses()
    {
        // A QPointer, because the form is destroyed after it closes; the last check waits for the
        // pointer to become null.
        QPointer<PromotionViewController> form = fixture.open(F::promotion(), true);
        QSignalSpy appended(form.data(), &PromotionViewController::promotionAppended);
        F::type(form, F::attributeField(form, F::priceRow), QStringLiteral("2,5"));
        form->appendButton->click();
        // The first identifier is -1 because the menu starts out empty here.
        QCOMPARE(identifiers(menu()), QList<qint64>{-1});
        const MenuPromotion &added = menu().first();
        QCOMPARE(added.promotionId, qint64(11));
        QCOMPARE(added.promotionName, QStringLiteral("Partido + caña"));
        QCOMPARE(added.brandName, QStringLiteral("Velmo Especial"));
        // The typed price and the list row's first value by position; nothing checked.
        QCOMPARE(valuesOf(added), (QMap<qint64, QString>{{F::priceId, QStringLiteral("2,5")},
                                                        {F::dayId, QStringLiteral("Lunes")}}));
        // valueListId stays unset in a newly appended entry's first attribute, unlike the stored
        // day value with 32 in the changing test below.
        QVERIFY(!added.attributes.first().valueListId);
        QVERIFY(AppSingleton::shared().appendPromotionToMenu);
        QCOMPARE(appended.size(), 1);
        QCOMPARE(appended.first().first().value<MenuPromotion>().id, qint64(-1));
        // The form must be gone from the presenting screen as soon as the click returns, whereas
        // its destruction may take up to two seconds.
        QVERIFY(!fixture.root->presentedViewController());
        QTRY_VERIFY_WITH_TIMEOUT(!form, 2000);
    }

    void afterADeletionTheNextIdentifierIsNew()
    {
        // Removing -1 leaves one entry, -2. A number taken from the count would collide with it,
        // so the new entry must get -3.
        menu() = {menuEntry(-1), menuEntry(-2)};
        menu().removeFirst();
        PromotionViewController *form = fixture.open(F::promotion(), true);
        form->appendByOrderAction();
        QCOMPARE(identifiers(menu()), (QList<qint64>{-2, -3}));
    }

    void changingKeepsThePlaceTheIdentifierAndUntouchedValues()
    {
        const QString picture = QStringLiteral("data:image/png;base64,AAAA");
        // The stored entry covers a text, a picture, a price and a list value, so each kind of
        // attribute has to survive the round trip. Only the price is edited below.
        const MenuPromotion stored = menuEntry(-2, {{F::hourId, QStringLiteral("20:00"), std::nullopt},
                                                    {F::pictureId, picture, std::nullopt},
                                                    {F::priceId, QStringLiteral("2,5"), std::nullopt},
                                                    {F::dayId, QStringLiteral("Martes"), 32}});
        // The entry sits between two others, so a write-back that appended or moved it would show
        // in the order of identifiers.
        menu() = {menuEntry(-1), stored, menuEntry(-3)};
        PromotionViewController *form = fixture.open(F::promotion(), true, stored);
        // The rows show the stored texts; the list row stands on the stored value.
        QCOMPARE(F::attributeField(form, F::hourRow)->text(), QStringLiteral("20:00"));
        QCOMPARE(F::attributeField(form, F::priceRow)->text(), QStringLiteral("2,5"));
        auto *list = qobject_cast<PickerAttributeTableViewCell *>(
            form->attributeTable->cellForRowAt(IndexPath{0, F::dayRow}));
        // Martes is the second value offered, hence row 1; an untouched picker would stand on row
        // 0, Lunes.
        QCOMPARE(list->elementPickerView->selectedRowInComponent(0), 1);
        // After opening, only the list value is held for sending. The hour, picture and price are
        // not in this map, so the values left untouched must come from the stored entry when the
        // form writes it back.
        QCOMPARE(form->attributesToSend, (QMap<qint64, QString>{{F::dayId, QStringLiteral("Martes")}}));
        auto *image = qobject_cast<ImageAttributeTableViewCell *>(
            form->attributeTable->cellForRowAt(IndexPath{0, F::pictureRow}));
        // The row shows no picture for this stored text, yet the text itself must still be in the
        // entry after the change.
        QVERIFY(pictureIn(image->imageLogo).isNull());

        QLineEdit *price = F::attributeField(form, F::priceRow);
        // Emptied first, so that the field ends up holding only the typed 3.
        price->clear();
        F::type(form, price, QStringLiteral("3"));
        form->appendByOrderAction();
        QCOMPARE(identifiers(menu()), (QList<qint64>{-1, -2, -3}));
        const MenuPromotion &changed = menu().at(1);
        QCOMPARE(changed.promotionId, qint64(11));
        QCOMPARE(valuesOf(changed), (QMap<qint64, QString>{{F::hourId, QStringLiteral("20:00")},
                                                          {F::pictureId, picture},
                                                          {F::priceId, QStringLiteral("3")},
                                                          {F::dayId, QStringLiteral("Martes")}}));
        QVERIFY(!form->menuPromotion);
    }

    void aStoredPictureCanBeTakenOffTheMenu()
    {
        // The same picture text that shows no image in the test above; the remove button is
        // offered for it all the same.
        const MenuPromotion stored = menuEntry(-2, {{F::pictureId, QStringLiteral("data:image/png;base64,AAAA"), std::nullopt}});
        menu() = {stored};
        PromotionViewController *form = fixture.open(F::promotion(), true, stored);
        auto *image = qobject_cast<ImageAttributeTableViewCell *>(
            form->attributeTable->cellForRowAt(IndexPath{0, F::pictureRow}));
        QVERIFY(image->removeImageLogoButton->isVisibleTo(form));
        image->removeImageLogoButton->click();
        QVERIFY(!image->removeImageLogoButton->isVisibleTo(form));
        form->appendButton->click();
        // Taking the picture off stores an empty value and keeps the attribute. Were the attribute
        // missing, the lookup would return "unset" and the comparison would fail.
        QCOMPARE(valuesOf(menu().first()).value(F::pictureId, QStringLiteral("unset")), QString());
    }

    void withoutAPromotionTheAppendButtonOnlyCloses()
    {
        // Built by hand because no promotion may be set. The button must then close the form
        // without adding an entry or raising the append flag.
        auto *form = new PromotionViewController;
        form->byMenuOrder = true;
        fixture.root->present(form);
        QTest::qWait(20);
        form->appendButton->click();
        QVERIFY(menu().isEmpty());
        QVERIFY(!AppSingleton::shared().appendPromotionToMenu);
        QVERIFY(!fixture.root->presentedViewController());
    }

    void aStoredListValueNoLongerOfferedGivesTheFirst()
    {
        // Domingo is not among the values the list row offers, so the row falls back to its first
        // value and that is what will be sent.
        const MenuPromotion stored = menuEntry(-2, {{F::dayId, QStringLiteral("Domingo"), std::nullopt}});
        menu() = {stored};
        PromotionViewController *form = fixture.open(F::promotion(), true, stored);
        QCOMPARE(form->attributesToSend.value(F::dayId), QStringLiteral("Lunes"));
    }

    void aChangedPromotionNoLongerOnTheMenuComesBackWithItsIdentifier()
    {
        const MenuPromotion stored = menuEntry(-2);
        // The entry being changed, -2, is absent from the menu, so there is nothing to replace. It
        // goes in after -1 and keeps its own identifier.
        menu() = {menuEntry(-1)};
        PromotionViewController *form = fixture.open(F::promotion(), true, stored);
        form->appendByOrderAction();
        QCOMPARE(identifiers(menu()), (QList<qint64>{-1, -2}));
    }

    void theScreenBelowComesBackWhenTheFormCloses()
    {
        auto *form = new PromotionViewController;
        QCOMPARE(form->modalPresentationStyle(), ModalPresentationStyle::FullScreen);
        form->promotionSelected = F::promotion();
        form->byMenuOrder = true;
        fixture.root->present(form);
        // A full-screen form takes the screen below out of view, and that takes a moment. The wait
        // makes sure the screen really disappeared, since otherwise the later check for its return
        // would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.root->isAppeared(), 2000);
        form->appendButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(fixture.root->isAppeared(), 2000);
        QVERIFY(AppSingleton::shared().appendPromotionToMenu);
    }

    void closingWritesNothing()
    {
        QPointer<PromotionViewController> form = fixture.open(F::promotion(), true);
        form->exitButton->click();
        QVERIFY(menu().isEmpty());
        QVERIFY(!AppSingleton::shared().appendPromotionToMenu);
        QVERIFY(!fixture.root->presentedViewController());
    }
};

QTEST_MAIN(TestPromotionFormMenu)
#include "tst_promotionformmenu.moc"
