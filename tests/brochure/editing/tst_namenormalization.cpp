// The comparison key of drink and brand names: which names count as one name.

#include "brochure/editing/NameNormalization.h"

#include <QTest>

// Both tests run over data tables. One holds each name to an exact key; the other compares the
// keys of two names. Comparing keys, not names, is what makes differences in case, accents and
// brackets disappear.
class TestNameNormalization : public QObject {
    Q_OBJECT

private slots:
    void key_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        // Only the sign goes. The blank on either side of it stays, so the key has two blanks in a
        // row.
        QTest::newRow("ampersand dropped, blanks kept") << QStringLiteral("Ginebra & Tónica")
                                                        << QStringLiteral("ginebra  tonica");
        QTest::newRow("accent folded") << QStringLiteral("Café") << QStringLiteral("cafe");
        QTest::newRow("decomposed accent folded") << QStringLiteral("Cafe\u0301") << QStringLiteral("cafe");
        QTest::newRow("tilde and capitals") << QStringLiteral("ÑANDÚ Añejo") << QStringLiteral("nandu anejo");
        QTest::newRow("every accent kind") << QStringLiteral("àéîõüÀÉÎÕÜ") << QStringLiteral("aeiouaeiou");
        QTest::newRow("brackets dropped") << QStringLiteral("Agua (500 ml)") << QStringLiteral("agua 500 ml");
        QTest::newRow("the four marks kept") << QStringLiteral("Rioja-Crianza_2.0!") << QStringLiteral("rioja-crianza_2.0!");
        QTest::newRow("other signs dropped") << QStringLiteral("5€ / 33cl, \"fría\"?") << QStringLiteral("5  33cl fria");
        QTest::newRow("tab and line break dropped") << QStringLiteral("Vino\tTinto\n") << QStringLiteral("vinotinto");
        // Folding works where a letter is a plain letter plus an accent. ß, Ø and æ are not, so
        // they vanish whole and "Ølæ" leaves just "l".
        QTest::newRow("letters without a plain form dropped") << QStringLiteral("Weißbier Ølæ") << QStringLiteral("weibier l");
        QTest::newRow("dotted capital i") << QStringLiteral("İzmir") << QStringLiteral("izmir");
        QTest::newRow("empty") << QString() << QString();
        // Names made of signs alone end in the empty key, so two such names would count as the
        // same.
        QTest::newRow("nothing kept") << QStringLiteral("&%$€") << QString();
    }

    void key()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        // Both functions are held to the same table, so a change to the rules of one has to be
        // made in the other.
        QCOMPARE(sanitizedBrandName(name), key);
        QCOMPARE(normalizedBeverageName(name), key);
    }

    void sameName_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("same");
        QTest::newRow("brackets and case") << QStringLiteral("Agua (500 ml)") << QStringLiteral("agua 500 ML") << true;
        QTest::newRow("accent") << QStringLiteral("Café") << QStringLiteral("cafe") << true;
        QTest::newRow("case only") << QStringLiteral("Refrescos") << QStringLiteral("REFRESCOS") << true;
        // The left key is "ginebra  tonica" with two blanks, the right one has a single blank, so
        // the two differ.
        QTest::newRow("blanks count") << QStringLiteral("Ginebra & Tónica") << QStringLiteral("Ginebra Tonica") << false;
        QTest::newRow("different words") << QStringLiteral("Agua") << QStringLiteral("Aguas") << false;
    }

    void sameName()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(bool, same);
        QCOMPARE(normalizedBeverageName(left) == normalizedBeverageName(right), same);
    }
};

QTEST_GUILESS_MAIN(TestNameNormalization)
#include "tst_namenormalization.moc"
