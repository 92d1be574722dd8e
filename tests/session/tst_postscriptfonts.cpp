/*
 * Checks that font data yields its PostScript and style names, and that a font registered from
 * data can be looked up by its PostScript name until it is forgotten. The samples are DejaVu files
 * at fixed system paths; where they are missing, the tests that read them skip instead of failing.
 * Data that is no font must give no names from the reader and -1 from the registration.
 */
#include "session/PostScriptFonts.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>

class TestPostScriptFonts : public QObject {
    Q_OBJECT

private slots:
    void namesOfFontFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("postScriptName");
        QTest::addColumn<QString>("style");
        QTest::newRow("regular") << "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" << "DejaVuSans" << "Book";
        QTest::newRow("bold") << "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf" << "DejaVuSerif-Bold" << "Bold";
    }

    void namesOfFontFiles()
    {
        QFETCH(QString, path);
        QFETCH(QString, postScriptName);
        QFETCH(QString, style);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            QSKIP("the DejaVu fonts are not installed");
        const auto names = PostScriptFonts::namesOfFontData(file.readAll());
        QVERIFY(names);
        QCOMPARE(names->postScriptName, postScriptName);
        QCOMPARE(names->styleName, style);
    }

    void dataThatIsNoFont_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a font file at all, just some words");
        // One table record that points far past the end of the data.
        QByteArray truncated("\x00\x01\x00\x00\x00\x01\x00\x10\x00\x00\x00\x00", 12);
        // The explicit lengths, 12 and 16, keep the zero bytes: without them the text would end at
        // its first one.
        truncated += QByteArray("name\x00\x00\x00\x00\x7f\xff\xff\xff\x00\x00\x10\x00", 16);
        QTest::newRow("table past the end") << truncated;
    }

    void dataThatIsNoFont()
    {
        QFETCH(QByteArray, data);
        QVERIFY(!PostScriptFonts::namesOfFontData(data));
        QCOMPARE(PostScriptFonts::registerFontData(data), -1);
    }

    void registeredFontsAreFoundByTheirPostScriptName()
    {
        QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"));
        if (!file.open(QIODevice::ReadOnly))
            QSKIP("the DejaVu fonts are not installed");
        // Unknown before the registration, even though the file is installed on the system:
        // otherwise the hit below would prove nothing about registering.
        QVERIFY(!PostScriptFonts::font(QStringLiteral("DejaVuSerif-Bold"), 20));
        const int id = PostScriptFonts::registerFontData(file.readAll());
        QVERIFY(id >= 0);
        const auto font = PostScriptFonts::font(QStringLiteral("DejaVuSerif-Bold"), 20);
        QVERIFY(font);
        QCOMPARE(font->family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(font->styleName(), QStringLiteral("Bold"));
        QCOMPARE(font->pointSizeF(), 20.0);
        QVERIFY(!PostScriptFonts::font(QStringLiteral("Lobster-Regular"), 20));
        // Forgetting takes the id that registering returned, and the lookup that succeeded above
        // must then come back empty.
        PostScriptFonts::forgetRegisteredFont(id);
        QVERIFY(!PostScriptFonts::font(QStringLiteral("DejaVuSerif-Bold"), 20));
    }
};

// The font database needs a QGuiApplication, which this macro creates.
QTEST_MAIN(TestPostScriptFonts)
#include "tst_postscriptfonts.moc"
