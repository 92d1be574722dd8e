#include "platform/analytics/Analytics.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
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
    return QJsonDocument::fromJson(line.mid(line.indexOf(QLatin1Char('{'))).toUtf8()).object();
}
}

class TestAnalytics : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder;
    QString path;

private slots:
    void init()
    {
        path = QDir(folder.path()).filePath(QStringLiteral("%1.log").arg(QTest::currentTestFunction()));
        QFile::remove(path);
    }

    void linesAreWrittenAndAppended()
    {
        {
            Analytics analytics;
            QVERIFY(analytics.configure(path));
            analytics.logEvent("login", {{"method", "form"}});
            analytics.recordError("NetworkManager", "The request timed out.", {{"status", 0}});
            analytics.recordCrash("segmentation fault");
        }
        Analytics again;
        QVERIFY(again.configure(path));
        again.logEvent("logout");
        const QStringList lines = linesOf(path);
        QCOMPARE(lines.size(), 4);
        static const QRegularExpression shape(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z (event|error|crash) \\S+ \\{.*\\}$"));
        for (const QString &line : lines)
            QVERIFY2(shape.match(line).hasMatch(), qPrintable(line));
        QVERIFY(lines.at(0).contains(" event login {\"method\":\"form\"}"));
        QCOMPARE(parametersOf(lines.at(1)).value("description").toString(), QStringLiteral("The request timed out."));
        QVERIFY(lines.at(2).contains(" crash crash "));
        QVERIFY(lines.at(3).contains(" event logout {}"));
    }

    void nothingIsWrittenBeforeConfigure()
    {
        Analytics analytics;
        analytics.logEvent("early");
        QVERIFY(!analytics.isConfigured());
        QVERIFY(analytics.configure(path));
        QVERIFY(linesOf(path).isEmpty());
    }

    void secretsAreRedacted_data()
    {
        QTest::addColumn<QVariantMap>("parameters");
        QTest::addColumn<QString>("secret");
        QTest::newRow("password") << QVariantMap{{"password", "Cerveza2026!"}, {"login", "ana@bar.es"}}
                                  << "Cerveza2026!";
        QTest::newRow("token any case") << QVariantMap{{"accessToken", "tok-123"}} << "tok-123";
        QTest::newRow("nested") << QVariantMap{{"request", QVariantMap{{"Authorization", "Bearer abc"}}}}
                                << "Bearer abc";
        QTest::newRow("in a list") << QVariantMap{{"items", QVariantList{QVariantMap{{"token", "deep-token"}}}}}
                                   << "deep-token";
    }
    void secretsAreRedacted()
    {
        QFETCH(QVariantMap, parameters);
        QFETCH(QString, secret);
        Analytics analytics;
        QVERIFY(analytics.configure(path));
        analytics.logEvent("login", parameters);
        analytics.recordError("AuthManager", "failed", parameters);
        const QString text = linesOf(path).join(QLatin1Char('\n'));
        QVERIFY(!text.isEmpty());
        QVERIFY2(!text.contains(secret), qPrintable(text));
        QVERIFY(text.contains(Analytics::redactedValue));
    }

    void ordinaryKeysStay()
    {
        const QVariantMap kept = Analytics::redacted({{"login", "ana@bar.es"}, {"orderId", 7}});
        QCOMPARE(kept.value("login").toString(), QStringLiteral("ana@bar.es"));
        QCOMPARE(kept.value("orderId").toInt(), 7);
    }

    void anEntryStaysOneLine()
    {
        Analytics analytics;
        QVERIFY(analytics.configure(path));
        analytics.logEvent("two\nlines", {{"text", "a\nb"}});
        QCOMPARE(linesOf(path).size(), 1);
    }

    void unwritableLogIsReported()
    {
        Analytics analytics;
        QVERIFY(!analytics.configure(folder.path()));
        QVERIFY(!analytics.isConfigured());
    }
};

QTEST_GUILESS_MAIN(TestAnalytics)
#include "tst_analytics.moc"
