#pragma once

#include "platform/keychain/KeychainQueue.h"

#include <QCoreApplication>

#include <chrono>

// Lets the keychain calls asked for so far end and hands their answers over on this
// (the main) thread, as the event loop would. False when the keychain is still busy.
inline bool settleKeychain(std::chrono::milliseconds limit = std::chrono::seconds(40))
{
    const bool done = KeychainQueue::waitForPending(limit);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return done;
}
