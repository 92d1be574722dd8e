#pragma once

#include <functional>

class QObject;

// True on the thread that owns the application object.
bool isMainThread();

// Queues `work` to the main thread's event loop (runs it later even when called on
// the main thread, as an asynchronous dispatch would). With a context, the work is
// dropped when the context is destroyed first.
void dispatchToMain(std::function<void()> work);
void dispatchToMain(QObject *context, std::function<void()> work);
