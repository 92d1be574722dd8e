// The price assistant: the service's answer laid into its labels, taken in tag order.
#include "brochure/prices/assistant/BrochurePriceAssistantViewController.h"

#include "core/base/JSONCoders.h"
#include "platform/ui/AppWindow.h"

#include <QLabel>
#include <QTest>

namespace {
// Goes through the JSON decoder so that a test starts from text, as a reply would. A sample that
// does not decode ends the whole run, since there would be no value to return.
PriceRecommendationResponse answer(const QByteArray &json)
{
    auto decoded = decodeJSON<PriceRecommendationResponse>(json);
    if (!decoded.ok())
        qFatal("the sample answer does not decode");
    return decoded.value();
}

QStringList texts(const BrochurePriceAssistantViewController::Labels &labels)
{
    // A label group that was never set reads as an empty list, so the comparison fails with a
    // readable difference.
    QStringList list;
    for (const auto &label : labels.value_or(QList<QPointer<QLabel>>()))
        list.append(label->text());
    return list;
}
}

class TestPriceAssistant : public QObject {
    Q_OBJECT
private slots:
    // Runs after every data row too, so each row starts without the previous window.
    void cleanup() { window.reset(); }
    void rowTitlesLeaveOutTheLastFile_data();
    void rowTitlesLeaveOutTheLastFile();
    void cellsFillTheFirstFiveGroups();

private:
    BrochurePriceAssistantViewController *show(const PriceRecommendationResponse &data);
    std::unique_ptr<AppWindow> window;
};

BrochurePriceAssistantViewController *TestPriceAssistant::show(const PriceRecommendationResponse &data)
{
    auto *screen = new BrochurePriceAssistantViewController;
    // The answer is assigned before the screen is given to the window, so it is already there when
    // the screen is shown.
    screen->data = data;
    window = std::make_unique<AppWindow>();
    window->resize(1024, 768);
    window->setRootViewController(screen);
    window->show();
    return screen;
}

void TestPriceAssistant::rowTitlesLeaveOutTheLastFile_data()
{
    QTest::addColumn<QByteArray>("files");
    QTest::addColumn<QStringList>("shown");
    // The last entry is never a row title: a single entry leaves all three labels blank, and three
    // entries fill two labels and leave the third blank.
    QTest::newRow("one entry") << QByteArray(R"(["Nº cartas"])") << QStringList{"", "", ""};
    QTest::newRow("three entries") << QByteArray(R"(["Caña","Doble","Nº cartas"])")
                                   << QStringList{QStringLiteral("Caña"), "Doble", ""};
}

void TestPriceAssistant::rowTitlesLeaveOutTheLastFile()
{
    QFETCH(QByteArray, files);
    QFETCH(QStringList, shown);
    // The brand and product names are left out of this answer on purpose, which is why both labels
    // are expected to be empty below.
    auto *screen = show(answer(R"({"tabla":[],"columnas":[],"filas":)" + files + "}"));
    // The titles are not split among the groups: all five repeat the same list.
    for (const auto *group : {&screen->rows0, &screen->rows1, &screen->rows2, &screen->rows3, &screen->rows4})
        QCOMPARE(texts(*group), shown);
    QCOMPARE(screen->brandLabel->text(), QString());
    QCOMPARE(screen->formatLabel->text(), QString());
}

void TestPriceAssistant::cellsFillTheFirstFiveGroups()
{
    // The sample overshoots the layout with six table entries for five groups and four column
    // titles for three labels. It also has nulls and short rows.
    auto *screen = show(answer(R"({"tabla":[
        ["1,80",null,"2,20","120"], ["a1","a2","a3",null], ["b1"], ["c1"], ["d1"], ["e1","e2","e3","600"]],
        "columnas":["Mín","Media","Máx","Sobra"],"filas":["Caña","Nº"],
        "brand_name":"Velmo Especial","product_name":"cana"})"));
    QCOMPARE(screen->brandLabel->text(), QStringLiteral("Velmo Especial"));
    QCOMPARE(screen->formatLabel->text(), QStringLiteral("cana"));
    // Labels were made in reverse tag order: the screen took them by tag.
    QCOMPARE(texts(screen->columns), (QStringList{QStringLiteral("Mín"), "Media", QStringLiteral("Máx")}));
    // A null cell is shown as a dash. Only the first four labels are compared, whatever else the
    // group holds.
    QCOMPARE(texts(screen->prices0).mid(0, 4), (QStringList{"1,80", "-", "2,20", "120"}));
    QCOMPARE(texts(screen->prices1).mid(0, 4), (QStringList{"a1", "a2", "a3", "-"}));
    QCOMPARE(texts(screen->prices2).first(), QStringLiteral("b1"));
    QCOMPARE(texts(screen->prices4).first(), QStringLiteral("d1"));
    // The sixth entry has no group of its own.
    QVERIFY(!texts(screen->prices4).contains(QStringLiteral("e1")));
    // Each number is the last value of its table entry: "120" from the first, and "b1" from an
    // entry with one value. A null last value gives an empty text here, not the dash shown in the
    // cell.
    QCOMPARE(texts(screen->brochureNumbers), (QStringList{"120", "", "b1", "c1", "d1"}));
    // "Nº" is the last of the two titles, so "Caña" is the only one left to show.
    QCOMPARE(texts(screen->rows0).first(), QStringLiteral("Caña"));
}

QTEST_MAIN(TestPriceAssistant)
#include "tst_priceassistant.moc"
