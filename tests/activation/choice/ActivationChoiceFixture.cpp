/*
 * Prepares a session for tests of the activation choice screens: a scripted peer that answers
 * requests, a fresh image cache, the sample catalogue and the registered scenes. setUp must
 * succeed before the other helpers are used, and tearDown releases the session.
 */
#include "ActivationChoiceFixture.h"

#include "activation/ActivationScenes.h"
#include "activation/choice/ActivationChoiceScenes.h"
#include "session/AppSingleton.h"
#include "platform/ui/AppWindow.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
const char *const endpointKeys[] = {"activationUserQuota", "activationOrderURL", "searchMapsURL"};
}

bool ActivationChoiceFixture::setUp()
{
    // The peer comes first because the pictures and the quota answer are served through it. Any
    // step that fails ends the set-up with false.
    if (!startPeer(endpointKeys))
        return false;
    servePictures();
    // The back office's sample quota: 2 of 5 made of the first type, 3 of 3 of the second.
    peer->script(quotaPath(), ScriptedAnswer::json(200, testData(QStringLiteral("../../tools/backoffice/data/"
                                                                                 "activationUserQuota.json"))));
    if (!useFreshImageCache() || !loadSampleCatalogue())
        return false;
    // brands() dereferences activations without a check, so a catalogue lacking them has to stop
    // the test here.
    if (!AppSingleton::shared().applicationInformation->activations) {
        failure = QStringLiteral("the sample catalogue has no activations");
        return false;
    }

    recordAlerts(false);
    decideConnection();
    registerActivationChoiceScenes();
    registerActivationElementsScenes();
    registerActivationSendScenes();
    return true;
}

void ActivationChoiceFixture::tearDown()
{
    releaseSession();
}

// Returns the shared catalogue's own list, not a copy, so a change made by a test is seen by the
// code under test.
QList<ActivationsInformation::Definition> &ActivationChoiceFixture::brands()
{
    return AppSingleton::shared().applicationInformation->activations->definitionsList;
}

std::unique_ptr<AppWindow> ActivationChoiceFixture::showInWindow(ViewController *root)
{
    return PeerSessionFixture::showInWindow(root, QSize(768, 1024));
}

// Each entry is identifier, quota, number made, in that order: {7, 5, 2} becomes
// {"activations":[{"id":7,"number_made":2,"quota":5}]}. No entries give an empty array.
QByteArray ActivationChoiceFixture::quotaAnswer(const QList<std::array<qint64, 3>> &entries)
{
    QJsonArray list;
    for (const auto &[id, quota, made] : entries)
        list.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("quota"), quota},
                                {QStringLiteral("number_made"), made}});
    return QJsonDocument(QJsonObject{{QStringLiteral("activations"), list}}).toJson(QJsonDocument::Compact);
}
