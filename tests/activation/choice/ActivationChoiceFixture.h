#pragma once

// What the activation choice and element screen tests set up: the back-office peer on
// 127.0.0.1 with the REST client pointed at it, a fresh session holding the sample
// catalogue (its addresses moved to the peer), the recording alert presenter, a decided
// connection and the activation scenes registered.

#include "model/catalogue/ActivationsInformation.h"
#include "support/PeerSessionFixture.h"

#include <QByteArray>
#include <QString>

#include <memory>

class AppWindow;
class ViewController;

struct ActivationChoiceFixture : PeerSessionFixture {
    bool setUp();
    void tearDown();

    static QString quotaPath() { return QStringLiteral("/api/activationUserQuota"); }
    // The catalogue's activation brands, to change before a screen reads them.
    static QList<ActivationsInformation::Definition> &brands();
    static std::unique_ptr<AppWindow> showInWindow(ViewController *root);
    // {"activations": [...]} from (id, quota, made) triples.
    static QByteArray quotaAnswer(const QList<std::array<qint64, 3>> &entries);
};
