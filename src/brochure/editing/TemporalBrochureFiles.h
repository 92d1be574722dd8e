#pragma once

#include "model/orders/SaveBrochuresOrder.h"

#include <QString>

#include <optional>

// The documents files that keep the brochure being composed across a restart or a crash:
// the working file "temporalBrochure", which never holds the customer's logo picture
// (it is large), and beside it a file of the picture alone. Both are written together and
// go together, so that a resumed order gets its logo back.
namespace TemporalBrochureFiles {

QString logoFileName();

// Writes the order without its logo as the working file; then the logo file, or removes
// it when the order has no logo. The order is encoded at the call, the files are written
// on the session writer (AppSingleton::writeInBackground), in the order of the calls.
// Once the app has begun to end, written at the call instead. False when the order
// could not be encoded (logged, nothing written).
bool write(SaveBrochuresOrder order);
// Waits until the writes asked for so far have landed. What reads or removes these files
// without the functions here waits for it first.
void waitForWrites();
// The working file's order with its logo put back, or nothing without a readable file.
// After the writes asked for before.
std::optional<SaveBrochuresOrder> load();
// Removes the working file (a missing one is logged, as every delete) and the logo file,
// after the writes asked for before.
void remove();
// Removes the logo file when there is one, after the writes asked for before; a file
// that is not there logs nothing.
void removeLogo();

}
