/*
 * Checks that PushClient keeps its tokens in the folder it is given: a later client on the same
 * folder must come back with the same registration and device tokens, while another folder must
 * give a different registration token. Each test makes its own QTemporaryDir, so no state passes
 * between tests. Results that arrive by signal are caught with a QSignalSpy made before the call,
 * then waited for up to two seconds.
 */
#include "platform/push/PushClient.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestPushClient : public QObject {
    Q_OBJECT

private slots:
    // Sends the writable QStandardPaths locations to test directories, away from the user's own
    // data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void tokenIsMadeOnceAndKept()
    {
        QTemporaryDir folder;
        PushClient first(folder.path());
        QVERIFY(!first.registrationToken());
        first.configure();
        const std::optional<QString> token = first.registrationToken();
        QVERIFY(token && !token->isEmpty());

        PushClient second(folder.path());
        second.configure();
        QCOMPARE(second.registrationToken(), token);

        QTemporaryDir otherFolder;
        PushClient other(otherFolder.path());
        other.configure();
        QVERIFY(other.registrationToken() != token);
    }

    void tokenArrivesAfterConfigure()
    {
        QTemporaryDir folder;
        PushClient client(folder.path());
        QSignalSpy received(&client, &PushClient::registrationTokenReceived);
        client.configure();
        // Still zero here: the signal must come later, from the event loop, so a caller may also
        // connect just after configure() returns.
        QCOMPARE(received.count(), 0);
        QVERIFY(received.wait(2000));
        QCOMPARE(received.first().first().toString(), *client.registrationToken());
    }

    void registrationSucceedsWithAStableDeviceToken()
    {
        QTemporaryDir folder;
        QByteArray deviceToken;
        for (int round = 0; round < 2; ++round) {
            PushClient client(folder.path());
            QSignalSpy registered(&client, &PushClient::didRegisterForRemoteNotifications);
            client.registerForRemoteNotifications();
            QVERIFY(registered.wait(2000));
            const QByteArray token = registered.first().first().toByteArray();
            QCOMPARE(token.size(), 32);
            if (round == 0)
                deviceToken = token;
            // Round 0 compares the token with itself; round 1, with a new client on the same
            // folder, is the one that proves it was kept.
            QCOMPARE(token, deviceToken);
        }
    }

    void damagedFileIsReplaced()
    {
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(PushClient::fileName);
        {
            // The file is closed at the end of this block, which flushes the broken text to disk
            // before the client reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{not json");
        }
        PushClient client(folder.path());
        client.configure();
        QVERIFY(client.registrationToken() && !client.registrationToken()->isEmpty());
        PushClient again(folder.path());
        again.configure();
        QCOMPARE(again.registrationToken(), client.registrationToken());
    }

    void registrationFailsWhenItCannotBeKept()
    {
        QTemporaryDir folder;
        // A file where the folder should be: nothing can be written inside it.
        const QString blocked = QDir(folder.path()).filePath("blocked");
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        PushClient client(blocked);
        QSignalSpy failed(&client, &PushClient::didFailToRegisterForRemoteNotifications);
        QSignalSpy registered(&client, &PushClient::didRegisterForRemoteNotifications);
        client.registerForRemoteNotifications();
        QVERIFY(failed.wait(2000));
        QCOMPARE(registered.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPushClient)
#include "tst_pushclient.moc"
