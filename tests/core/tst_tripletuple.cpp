/*
 * Checks that triples with equal members compare equal and hash alike, which QHash needs of its
 * keys.
 */
#include "core/base/TripleTuple.h"

#include <QHash>
#include <QString>
#include <QTest>

class TestTripleTuple : public QObject {
    Q_OBJECT

private slots:
    void triples()
    {
        const TripleTuple<int> one{1, 2, 3};
        QVERIFY(one == (TripleTuple<int>{1, 2, 3}));
        QVERIFY(!(one == TripleTuple<int>{1, 2, 4}));
        QCOMPARE(qHash(one), qHash(TripleTuple<int>{1, 2, 3}));
        QHash<TripleTuple<int>, QString> colours;
        colours.insert(one, QStringLiteral("rojo"));
        // The lookup uses a separately built key, so it succeeds only if qHash and == agree.
        QCOMPARE(colours.value(TripleTuple<int>{1, 2, 3}), QStringLiteral("rojo"));
    }
};

QTEST_APPLESS_MAIN(TestTripleTuple)
#include "tst_tripletuple.moc"
