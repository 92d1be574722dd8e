/*
 * Checks that each application folder is absolute, exists once asked for, differs from the others
 * and keeps its path between calls. Asking for a path is itself what makes the folder, so one
 * deleted while the program runs comes back at the next call.
 */
#include "platform/foundation/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

class TestAppPaths : public QObject {
    Q_OBJECT

private slots:
    // Must come before any path is asked for, the data rows included: one case deletes the
    // documents folder with all its contents, which would otherwise be the user's real one.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void foldersExistInTheTestRoot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("documents") << AppPaths::documents();
        QTest::newRow("caches") << AppPaths::caches();
        QTest::newRow("application support") << AppPaths::applicationSupport();
    }
    void foldersExistInTheTestRoot()
    {
        QFETCH(QString, path);
        QVERIFY(QFileInfo(path).isAbsolute());
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY2(path.contains(u"/.qttest/"), qPrintable(path));
    }

    void foldersAreDistinctAndStable()
    {
        const QStringList paths{AppPaths::documents(), AppPaths::caches(), AppPaths::applicationSupport()};
        QCOMPARE(QSet<QString>(paths.begin(), paths.end()).size(), 3);
        QCOMPARE(AppPaths::documents(), paths[0]);
    }

    void removedFolderIsMadeAgain()
    {
        const QString documents = AppPaths::documents();
        QVERIFY(QDir(documents).removeRecursively());
        QVERIFY(!QFileInfo::exists(documents));
        QCOMPARE(AppPaths::documents(), documents);
        QVERIFY(QFileInfo(documents).isDir());
    }
};

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
