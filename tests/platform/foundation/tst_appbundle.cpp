/*
 * Exercises the lookup of a resource by name, type and optional sub folder: a folder named by an
 * environment variable is asked first, then the resources compiled into the program, and a name
 * that could lead elsewhere is refused. A lookup that gives nothing is seen as a result that tests
 * false. The cases share one temporary folder, so a file written by one is still there for the
 * next; between cases only the variable is cleared.
 */
#include "platform/foundation/AppBundle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestAppBundle : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_override;

    // A name with a sub folder needs that folder made beforehand, since opening a file for writing
    // does not create its parents. A file already there is truncated. A failed check returns from
    // this helper only, not from the case that called it.
    void writeOverride(const QString &fileName, const QByteArray &contents)
    {
        QFile file(m_override.filePath(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

private slots:
    void initTestCase() { QVERIFY(m_override.isValid()); }
    // Runs after every case and every data row, so an override set by one does not change what the
    // next finds.
    void cleanup() { qunsetenv(AppBundle::resourcesOverrideVariable); }

    void compiledInResourceWithoutOverride()
    {
        QCOMPARE(AppBundle::pathForResource("NetworkConfiguration", "plist"), ":/resources/NetworkConfiguration.plist");
        const auto contents = AppBundle::contentsOfResource("NetworkConfiguration", "plist");
        QVERIFY(contents && contents->contains("<key>urls</key>"));
        QVERIFY(!AppBundle::pathForResource("NoSuchResource", "plist"));
        QVERIFY(!AppBundle::contentsOfResource("NoSuchResource", "plist"));
    }

    void overrideFolderWins()
    {
        writeOverride("NetworkConfiguration.plist", "replaced");
        writeOverride("OnlyHere.txt", "only");
        qputenv(AppBundle::resourcesOverrideVariable, m_override.path().toUtf8());
        QCOMPARE(AppBundle::contentsOfResource("NetworkConfiguration", "plist"), QByteArray("replaced"));
        QCOMPARE(AppBundle::contentsOfResource("OnlyHere", "txt"), QByteArray("only"));
        // What the folder lacks still comes from the compiled-in resources.
        QFile::remove(m_override.filePath("NetworkConfiguration.plist"));
        QCOMPARE(AppBundle::pathForResource("NetworkConfiguration", "plist"), ":/resources/NetworkConfiguration.plist");
    }

    // The app's pictures sit in the resources' "images" folder, replaced there too.
    void resourceInASubFolder()
    {
        QCOMPARE(AppBundle::pathForResource("login_image", "png", "images"), ":/resources/images/login_image.png");
        // A file in a sub folder is found only when that folder is named; the plain name is not
        // searched for further down.
        QVERIFY(!AppBundle::pathForResource("login_image", "png"));
        QVERIFY(QDir(m_override.path()).mkpath("images"));
        writeOverride("images/login_image.png", "replaced");
        qputenv(AppBundle::resourcesOverrideVariable, m_override.path().toUtf8());
        QCOMPARE(AppBundle::pathForResource("login_image", "png", "images"), m_override.filePath("images/login_image.png"));
        // From "images" this name would lead to NetworkConfiguration.plist one level up, which
        // does exist among the compiled-in resources, so an empty result means refusal and not
        // mere absence.
        QVERIFY(!AppBundle::pathForResource("../NetworkConfiguration", "plist", "images"));
    }

    void namesThatLeaveTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("parent folder") << "../secret" << "txt";
        QTest::newRow("dot dot alone") << ".." << "";
        // This file exists inside the override folder itself, so the row shows that a separator in
        // the name is refused even where the path stays within.
        QTest::newRow("sub folder") << "sub/file" << "txt";
        QTest::newRow("absolute") << "/etc/passwd" << "";
        // Joined with a dot this would read "secret.txt/../../x", so the type has to be checked as
        // well as the name.
        QTest::newRow("slash in the type") << "secret" << "txt/../../x";
        QTest::newRow("backslash") << "..\\secret" << "txt";
        QTest::newRow("empty name") << "" << "";
    }
    void namesThatLeaveTheFolderAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        // A file reachable by that name exists next to the override folder.
        QTemporaryDir outer;
        QVERIFY(QDir(outer.path()).mkdir("res"));
        QVERIFY(QDir(outer.path()).mkdir("res/sub"));
        for (const QString &path : {outer.filePath("secret.txt"), outer.filePath("res/sub/file.txt")}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("secret");
        }
        qputenv(AppBundle::resourcesOverrideVariable, outer.filePath("res").toUtf8());
        QVERIFY(!AppBundle::pathForResource(name, type));
        QVERIFY(!AppBundle::contentsOfResource(name, type));
    }

    void versionAndBuildNumber()
    {
        QVERIFY(!AppBundle::version().isEmpty());
        QVERIFY(!AppBundle::buildNumber().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAppBundle)
#include "tst_appbundle.moc"
