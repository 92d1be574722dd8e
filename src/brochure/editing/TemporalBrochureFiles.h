#pragma once

#include "model/orders/SaveBrochuresOrder.h"

#include <QString>

#include <functional>
#include <optional>

// The documents files that keep the brochure being composed across a restart or a crash:
// the working file "temporalBrochure", which never holds the customer's logo picture
// (it is large), and beside it a file of the picture alone, which names the working file
// it belongs to (a digest of its bytes). The logo is written first, under the digest of
// the working file about to be written, and the logo before it is kept aside until the
// new working file has landed: a kill or a refused write leaves the new pair or the old
// one, never an order with another order's logo.
namespace TemporalBrochureFiles {

QString logoFileName();
// The logo of the working file on the disk, kept aside while a new pair is written.
QString previousLogoFileName();

// Writes the order's logo file (none when the order has no logo), then the order
// without its logo as the working file. The order is encoded at the call, the files are written
// on a writer of their own, in the order of the calls; once the app has begun to end,
// at the call instead. False when the order could not be encoded (logged, nothing
// written), or when a write asked for before did not land (logged): this one writes the
// whole order again all the same.
bool write(SaveBrochuresOrder order);
// Who tells the rep that the order in progress could not be written: run on the main
// thread when a write fails (or an order cannot be encoded), once until a write lands
// again.
void setFailureHandler(std::function<void()> tell);
// Waits until the writes asked for so far have landed (only these files' writes); false
// when one of them failed since the last call that told it.
bool waitForWrites();
// Runs `work` on the files' writer, after the writes asked for before.
void runAfterWrites(std::function<void()> work);
// The working file's order with its logo put back (only the logo written with that
// working file), or nothing without a readable file. After the writes asked for before.
std::optional<SaveBrochuresOrder> load();
// Removes the working file (a missing one is logged, as every delete) and the logo file,
// after the writes asked for before.
void remove();
// Removes the logo file when there is one, after the writes asked for before; a file
// that is not there logs nothing.
void removeLogo();

}
