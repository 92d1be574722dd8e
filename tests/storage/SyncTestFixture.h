#pragma once

#include "backofficepeer/BackofficePeer.h"
#include "model/orders/SaveBrochuresOrder.h"
#include "storage/OrderDiskManager.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class BackgroundTaskScheduler;
class BrochureIntermediateData;
class RecordingNotificationCenter;
class TestNotificationService;

// What every cloud-sync test starts from: an empty drafts folder on the real disk, the
// back-office peer on 127.0.0.1 answering "/api/saveOrder", the REST client pointed at
// it with a token, a scheduler of its own with the sync task registered, a fresh
// uploader, the program's links between the parts, an editing state and (unless the test installs another) a recording
// notification centre that the user has allowed.
class SyncTestFixture {
public:
    static inline const QString savePath = QStringLiteral("/api/saveOrder");
    static inline const QByteArray token = "tok-123";

    SyncTestFixture();
    ~SyncTestFixture();

    // False (with the reason in `error`) when a part cannot be set up. A run of the
    // scheduler expires after `runExpiryMs`.
    bool setUp(QString *error, int runExpiryMs = 20 * 1000);

    BackofficePeer &peer() { return *m_peer; }
    BackgroundTaskScheduler &scheduler();
    RecordingNotificationCenter *recordingCenter() const { return m_recording; }
    std::shared_ptr<BrochureIntermediateData> editingState() const { return m_editingState; }

    // Points the REST client at an address where nothing listens (the device offline).
    void goOffline();
    void goOnline();
    // The port of that address, for a back office that comes up there.
    quint16 offlinePort() const { return m_closedPort; }

    // The full brochure order of the test data, named `name` (no name when empty).
    static SaveBrochuresOrder order(const std::optional<QString> &name);
    // Saves `order` as the draft `name`.qzd; false when the store refuses.
    static bool saveDraft(const QString &name, const SaveBrochuresOrder &order);
    static std::optional<SaveBrochuresOrder> loadDraft(const QString &name);
    static QString draftPath(const QString &name);
    // Starts the test notification service on the private session bus, as the one
    // desktop notification server, and makes a desktop centre on it the app's centre,
    // authorised. Other tests take the service's name for a moment too (ctest runs
    // them side by side), so this waits a few seconds for it to be free.
    static bool useDesktopNotifications(TestNotificationService &service, QString *error);

    // Answers every save with {"orderId": next id}, starting at `firstId`, after `delayMs`.
    void acceptSaves(qint64 firstId, int delayMs = 0);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<BackofficePeer> m_peer;
    RecordingNotificationCenter *m_recording = nullptr;
    std::shared_ptr<BrochureIntermediateData> m_editingState;
    quint16 m_closedPort = 0;
};
