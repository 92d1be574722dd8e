#pragma once

// What the selling-sheet screen tests set up: the back-office peer on 127.0.0.1 with the
// REST client pointed at it (every "/images/..." path answers a PNG), a fresh session
// holding the sample catalogue, the recording alert presenter, an empty drafts folder,
// an empty sheet being edited, a decided connection, and a preview screen that only
// keeps the address it was given.

#include "app/preview/WebPreviewViewController.h"
#include "model/orders/SellingSheetOrder.h"
#include "platform/ui/ViewController.h"
#include "support/PeerSessionFixture.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class AppWindow;

class PreviewStandIn : public WebPreviewViewController {
    Q_OBJECT
protected:
    // No document is loaded: the test reads previewUrl().
    void loadView() override {}
    void viewDidAppear() override {}
};

struct SellingSheetFixture : PeerSessionFixture {
    QByteArray logoPng;

    bool setUp();
    void tearDown();

    QList<RecordedRequest> requestsTo(const QString &key) const { return peer->requestsTo(endpointPath(key)); }
    void scriptList(const QList<SellingSheetOrder> &sheets);

    // A sheet that passes every check, named `name`, with two modules.
    static SellingSheetOrder sheet(const QString &name);
    // A sheet as the server lists it: number, token, date, document and logo address.
    SellingSheetOrder sentSheet(qint64 identifier, const QString &name) const;

    // Writes a draft file `fileName` (with its extension) holding `bytes` or `order`.
    static bool writeDraftBytes(const QString &fileName, const QByteArray &bytes);
    static bool writeDraft(const QString &fileName, const SellingSheetOrder &order);
    static QStringList draftFiles();
    static std::optional<SellingSheetOrder> draft(const QString &fileName);
    static QByteArray draftBytes(const QString &fileName);
    static void removeDrafts();

    static std::unique_ptr<AppWindow> showInWindow(ViewController *root);
};
