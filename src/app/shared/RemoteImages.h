#pragma once

#include "model/catalogue/HashedResource.h"

#include <functional>

class QLabel;

// Sets a catalogue picture on a label through the app's image cache (found by its cache
// key, fetched from its address when missing). The cache is plugged in here by the app;
// without one the label keeps what it shows.
namespace RemoteImages {
using Loader = std::function<void(QLabel *target, const HashedResource &resource)>;
void setImage(QLabel *target, const HashedResource &resource);
void setLoader(Loader loader);
}
