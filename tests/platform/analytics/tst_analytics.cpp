/*
 * Checks the crash log that Analytics writes, by reading the file back from disk. Each test gets a
 * log path of its own in a temporary folder, configures an Analytics on it, records crashes and
 * compares the resulting lines.
 */
#include "platform/analytics/Analytics.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The empty piece after the last newline is skipped, so "a\nb\n" gives two lines. A missing file
// gives an empty list, just like an empty one.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The JSON at the end of a log line.
QJsonObject parametersOf(const QString &line)
{
    // Takes everything from the first brace on; a line without valid JSON there gives an empty
    // object.
    return QJsonDocument::fromJson(line.mid(line.indexOf(QLatin1Char('{'))).toUtf8()).object();
}
}

class TestAnalytics : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder;
    QString path;

private slots:
    // Qt Test runs this before each test function, whose name becomes the file name.
    void init()
    {
        path = QDir(folder.path()).filePath(QStringLiteral("%1.log").arg(QTest::currentTestFunction()));
        QFile::remove(path);
    }

    void linesAreWrittenAndAppended()
    {
        {
            // The inner scope destroys this object before the second one opens the same file, as
            // across two program runs.
            Analytics analytics;
            QVERIFY(analytics.configure(path));
            analytics.recordCrash("segmentation fault");
        }
        Analytics again;
        QVERIFY(again.configure(path));
        again.recordCrash("uncaught exception");
        // `again` is still alive here, so recordCrash must have brought its line to the file by
        // the time it returned.
        const QStringList lines = linesOf(path);
        QCOMPARE(lines.size(), 2);
        static const QRegularExpression shape(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z crash crash \\{.*\\}$"));
        for (const QString &line : lines)
            QVERIFY2(shape.match(line).hasMatch(), qPrintable(line));
        QCOMPARE(parametersOf(lines.at(0)).value("reason").toString(), QStringLiteral("segmentation fault"));
        QCOMPARE(parametersOf(lines.at(1)).value("reason").toString(), QStringLiteral("uncaught exception"));
    }

    // A crash recorded early is dropped, not kept back: the log is still empty after configure.
    void nothingIsWrittenBeforeConfigure()
    {
        Analytics analytics;
        analytics.recordCrash("early");
        QVERIFY(!analytics.isConfigured());
        QVERIFY(analytics.configure(path));
        QVERIFY(linesOf(path).isEmpty());
    }

    void anEntryStaysOneLine()
    {
        Analytics analytics;
        QVERIFY(analytics.configure(path));
        analytics.recordCrash("two\nlines");
        QCOMPARE(linesOf(path).size(), 1);
    }

    void unwritableLogIsReported()
    {
        Analytics analytics;
        // The path is an existing directory, which cannot be opened as a log file.
        QVERIFY(!analytics.configure(folder.path()));
        QVERIFY(!analytics.isConfigured());
    }
};

QTEST_GUILESS_MAIN(TestAnalytics)
#include "tst_analytics.moc"
