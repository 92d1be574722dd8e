#pragma once

#include "platform/keychain/KeychainQueue.h"

#include <QCoreApplication>
#include <QTest>

#include <chrono>

// Lets the keychain calls asked for so far end and hands their answers over on this
// (the main) thread, the event loop turning meanwhile within `limit`. False when the
// keychain is still busy.
inline bool settleKeychain(std::chrono::milliseconds limit = std::chrono::seconds(40))
{
    const bool done = QTest::qWaitFor([] { return KeychainQueue::isIdle(); }, int(limit.count()));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return done;
}
