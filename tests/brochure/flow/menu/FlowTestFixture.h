#pragma once

// What the brochure menu and send screen tests set up: the peer on 127.0.0.1 with the
// REST client pointed at it, a fresh session holding the sample catalogue and an open
// brochure section, the recording alert presenter and URL opener, an empty documents
// folder and order folders, a decided connection, and stand-in section screens that
// keep one input (the customer's name) as the real sections keep theirs.

#include "brochure/flow/menu/SerializeAutoSave.h"
#include "core/base/ApplicationKinds.h"
#include "platform/ui/ViewController.h"
#include "support/PeerSessionFixture.h"

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class AppWindow;
class QLineEdit;

// A section screen that shows the customer's name of the order in a field and writes
// the field back when the menu asks it to save.
class StandInSection : public ViewController, public SerializeAutoSave {
    Q_OBJECT
public:
    explicit StandInSection(const QString &identifier);
    void saveSelectionsToOrder() override;

    QPointer<QLineEdit> nameField;
    int saves = 0;

protected:
    void viewDidLoad() override;
};

struct FlowTestFixture : PeerSessionFixture {
    // False (with the reason in `failure`) when the peer does not start or the sample
    // catalogue does not decode. Opens the brochure section of `type`. The catalogue's
    // pictures live on the peer, which serves every "/images/..." path as a PNG.
    bool setUp(BrochureType type = BrochureType::beer);
    void tearDown();

    // Stand-ins for every section; the send section's keeps no inputs unless `sendToo`.
    static void registerStandInSections();
    // The working file as JSON, or an empty object when it is missing.
    static QJsonObject temporalBrochure();
    static bool temporalBrochureExists();
    static std::unique_ptr<AppWindow> showInWindow(ViewController *root);
    // How many times the peer was asked for `path`.
    int requestsTo(const QString &path) const;
};
