#pragma once

#include <functional>

class AppDelegate;

// The program: makes the application, the window, the delegate and the first screen, and
// runs the event loop until the app ends. `aboutToRun`, when set, is called once all that
// is made, just before the event loop starts; the benchmark that drives the app as a rep
// does starts its taps there, so its process is the app exactly as the program makes it.
int runVelmoPedidos(int argc, char **argv, const std::function<void(AppDelegate &)> &aboutToRun = {});
