#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// The user's turn: from a tap or a key until the main thread has answered it (it has
// painted since, and its event loop is about to wait again). Work that only runs ahead
// of the user (a reading for a screen not open yet, memory handed back) waits between
// its pieces while such a turn is under way, so the screen a tap opens has the cores.
namespace UserTurn {

// Starts watching the application's input; on the main thread, once there is an
// application. Asked again, it does nothing.
void watch();

// Whether a turn is under way. A turn that painted nothing is over after a second.
bool underWay();

// Returns at once when no turn is under way, else once it is over or after `bound`.
// Any thread; on the main thread it never waits (the turn is that thread's own).
void waitUntilOver(std::chrono::milliseconds bound = std::chrono::milliseconds(500));

// Runs `work` on the main thread once no turn is under way: at once (queued) when none
// is, else when the one under way is over. Dropped when `context` goes first.
void whenOver(QObject *context, std::function<void()> work);

}
