#pragma once

#include "model/catalogue/HashedResource.h"

#include <functional>

class QLabel;

// Sets a catalogue picture on a label through the app's image cache (found by its cache
// key, fetched from its address when missing). A test may plug in a loader of its own;
// without one the shared image cache serves.
namespace RemoteImages {
using Loader = std::function<void(QLabel *target, const HashedResource &resource)>;
void setImage(QLabel *target, const HashedResource &resource);
void setLoader(Loader loader);
}
