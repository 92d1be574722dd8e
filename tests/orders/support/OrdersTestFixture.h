#pragma once

// What the orders screen tests set up: the peer on 127.0.0.1 with the REST client
// pointed at it, a fresh session holding the sample catalogue, the recording alert
// presenter and URL opener, empty brochure and textile order folders, a decided
// connection, a background scheduler of their own with the brochure sync task
// registered, an application delegate to submit it, and the program's links between
// the sections.

#include "app/launch/AppDelegate.h"
#include "core/base/ApplicationKinds.h"
#include "model/orders/SaveBrochuresOrder.h"
#include "model/orders/SaveTextileOrder.h"
#include "storage/OrderDiskManager.h"
#include "support/PeerSessionFixture.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class AllOrdersManagementViewController;

class AppWindow;
class ViewController;

struct OrdersTestFixture : PeerSessionFixture {
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<QTemporaryDir> schedulerFolder;

    // False (with the reason in `failure`) when the peer does not start or the sample
    // catalogue does not decode.
    bool setUp();
    void tearDown();

    static inline const QString listKey = QStringLiteral("retrieveBrochureOrderListURL");
    QList<RecordedRequest> listRequests() const { return peer->requestsTo(endpointPath(listKey)); }
    void scriptList(const QByteArray &body, int status = 200, int delayMs = 0) const;

    // The back office's own sample answer of an endpoint (tools/backoffice/data).
    static QByteArray sampleAnswer(const QString &key);

    // Order files, written through the store.
    static SaveBrochuresOrder brochureOrder(std::optional<qint64> number = std::nullopt,
                                            BrochureType type = BrochureType::beer,
                                            const QString &customerCode = QStringLiteral("ORV-1"),
                                            const QString &customerName = QStringLiteral("Bar Pepe"));
    static SaveTextileOrder textileOrder(std::optional<qint64> number = std::nullopt,
                                         const std::optional<QString> &customerName = QStringLiteral("Bar Sol"));
    // Each save waits a little first, so that files saved one after another have
    // increasing creation dates.
    static bool saveBrochure(const QString &name, const SaveBrochuresOrder &order, OrderDiskManager::DirectoryName dir);
    static bool saveTextile(const QString &name, const SaveTextileOrder &order, OrderDiskManager::DirectoryName dir);
    static bool writeRawBrochureFile(const QString &fileName, const QByteArray &bytes,
                                     OrderDiskManager::DirectoryName dir);
    // The same in the folder of any order type ("SaveTextileOrder", …).
    static bool writeRawFile(const QString &typeFolder, const QString &fileName, const QByteArray &bytes,
                             OrderDiskManager::DirectoryName dir);
    static void removeStoredOrders();

    // Rows of an order-list answer.
    static QJsonObject brochureRow(qint64 id, int stateId = 5, int typeId = 1,
                                   const std::optional<QString> &filename = std::nullopt,
                                   const QString &date = QStringLiteral("03-05-2024 12:05:41"));
    static QJsonObject textileRow(qint64 id, int stateId = 3, const std::optional<QString> &filename = std::nullopt,
                                  const QString &date = QStringLiteral("14-05-2024 10:32:00"));
    static QByteArray listAnswer(const QJsonArray &brochure, const QJsonArray &textile = {},
                                 const QJsonObject &summary = {{"total", "4"}, {"sin_confirmar", "1"},
                                                               {"sin_completar", "2"}});

    // "<status>|<file title>|<number>" of every saved row in view, in table order ("empty"
    // for the empty list's row); the numbers of the sent rows in view likewise.
    static QStringList savedRows(AllOrdersManagementViewController *screen);
    static QStringList sentRows(AllOrdersManagementViewController *screen);

    // The orders screen in a window, shown (it has loaded and requested once).
    std::unique_ptr<AppWindow> showOrdersScreen(AllOrdersManagementViewController **screen);
    // The orders screen over the list answer `answer`, shown in `window`, once its list has
    // loaded (the veil gone); null when it has not within 5 s.
    AllOrdersManagementViewController *showOverList(const QByteArray &answer, std::unique_ptr<AppWindow> &window);
    static std::unique_ptr<AppWindow> showInWindow(ViewController *root);
    // The pending request of the brochure sync task, if any.
    static std::optional<QDateTime> pendingSyncRequestDate();
};
