#pragma once

#include <functional>

// The app's queue for work off the main thread (the platform's global queue): reading
// order files, registering fonts, handing freed memory back, freeing a catalogue. Never
// Qt's global thread pool: Qt's raster engine splits every large fill and picture it
// draws across that pool and waits for the pieces, so jobs of ours holding its threads
// (two on a tablet's two cores) would hold the window's next frame until one ended.
namespace GlobalQueue {
// Runs `job` on one of the queue's threads, as soon as one is free; false, and `job`
// never runs, once the application's end has begun and the queue has ended or was never
// made (ThreadOwner::UntilApplicationEnds).
bool start(std::function<void()> job);
// Until every job given so far has ended (or `msecs` have passed): for tests that must
// not leave one running into the next.
bool waitForDone(int msecs = -1);
}
