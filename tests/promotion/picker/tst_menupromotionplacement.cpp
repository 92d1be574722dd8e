/*
 * Checks how a promotion is put on a menu's list and which identifier it gets there. A new
 * promotion takes one below the lowest negative identifier on the list, or -1 if there is none,
 * while a changed one is found again by its identifier. Each test builds a plain list, passes it
 * to place(), which alters it and returns the index used, and then compares the identifiers in
 * order.
 */
#include "promotion/entry/MenuPromotionPlacement.h"

#include <QTest>

Q_DECLARE_METATYPE(QList<qint64>)

namespace {
// Builds entries whose promotionId differs from their id, as -2 gets 102, so a mix-up of the two
// would show.
QList<MenuPromotion> menu(const QList<qint64> &ids)
{
    QList<MenuPromotion> list;
    for (qint64 id : ids) {
        MenuPromotion promotion;
        promotion.id = id;
        promotion.promotionId = 100 + qAbs(id);
        promotion.promotionName = QStringLiteral("promo %1").arg(id);
        list.append(promotion);
    }
    return list;
}

QList<qint64> ids(const QList<MenuPromotion> &list)
{
    QList<qint64> result;
    for (const MenuPromotion &promotion : list)
        result.append(promotion.id);
    return result;
}
}

class TestMenuPromotionPlacement : public QObject {
    Q_OBJECT
private slots:
    void aNewPromotionNeverRepeatsAnIdentifier_data()
    {
        QTest::addColumn<QList<qint64>>("onMenu");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("empty menu") << QList<qint64>{} << qint64(-1);
        QTest::newRow("one added") << QList<qint64>{-1} << qint64(-2);
        // -1 was deleted from [-1, -2]: counting would give -2 again.
        QTest::newRow("after deleting the first") << QList<qint64>{-2} << qint64(-3);
        // The lowest value counts, not the last or the number of entries: -5 gives -6, where
        // counting three entries would give -4.
        QTest::newRow("gaps") << QList<qint64>{-1, -5, -3} << qint64(-6);
        // Promotions that came from the server carry positive identifiers.
        QTest::newRow("server identifiers") << QList<qint64>{12, 40} << qint64(-1);
        // The positive 12 is passed over and -2 leads to -3.
        QTest::newRow("mixed") << QList<qint64>{12, -2} << qint64(-3);
    }
    void aNewPromotionNeverRepeatsAnIdentifier()
    {
        QFETCH(QList<qint64>, onMenu);
        QFETCH(qint64, expected);
        QList<MenuPromotion> list = menu(onMenu);
        QCOMPARE(MenuPromotionPlacement::nextIdentifier(list), expected);
        MenuPromotion added;
        added.id = 999; // whatever the form had: the menu decides
        added.promotionId = 11;
        // The list grows by one, so the new entry's index equals the size before the call, which
        // onMenu still has.
        QCOMPARE(MenuPromotionPlacement::place(list, added, false), qsizetype(onMenu.size()));
        QCOMPARE(list.last().id, expected);
        QCOMPARE(list.last().promotionId, qint64(11));
    }

    // With -1 removed, one entry is left. Numbering by count would hand out -2 a second time,
    // while going below the lowest gives -3.
    void deletingThenAddingGivesAFreshIdentifier()
    {
        QList<MenuPromotion> list;
        MenuPromotionPlacement::place(list, MenuPromotion{}, false);
        MenuPromotionPlacement::place(list, MenuPromotion{}, false);
        QCOMPARE(ids(list), (QList<qint64>{-1, -2}));
        list.removeFirst();
        MenuPromotionPlacement::place(list, MenuPromotion{}, false);
        QCOMPARE(ids(list), (QList<qint64>{-2, -3}));
    }

    // With the last argument true, the entry with the same id is replaced where it stands, here at
    // index 1, and the list does not grow.
    void aChangedPromotionKeepsItsPlaceAndIdentifier()
    {
        QList<MenuPromotion> list = menu({-1, -2, -3});
        MenuPromotion changed = list.at(1);
        changed.promotionName = QStringLiteral("changed");
        QCOMPARE(MenuPromotionPlacement::place(list, changed, true), qsizetype(1));
        QCOMPARE(ids(list), (QList<qint64>{-1, -2, -3}));
        QCOMPARE(list.at(1).promotionName, QStringLiteral("changed"));
    }

    // No entry has -2, so the promotion goes to the end, at index 2, and keeps -2 instead of
    // taking the next free value, -4.
    void aChangedPromotionNoLongerOnTheMenuIsAppendedWithItsIdentifier()
    {
        QList<MenuPromotion> list = menu({-1, -3});
        MenuPromotion changed = menu({-2}).first();
        QCOMPARE(MenuPromotionPlacement::place(list, changed, true), qsizetype(2));
        QCOMPARE(ids(list), (QList<qint64>{-1, -3, -2}));
    }
};

// Only list logic is tested, so no application object or event loop is needed.
QTEST_APPLESS_MAIN(TestMenuPromotionPlacement)
#include "tst_menupromotionplacement.moc"
