#pragma once

// What the brands-and-products and order-sheet screen tests set up: the back-office peer
// on 127.0.0.1 serving every catalogue picture, a fresh image cache, a fresh session
// holding the sample catalogue (which a test may change before the screen loads) with a
// brochure section open, a fresh order on that session and the recording alert presenter.

#include "core/base/ApplicationKinds.h"
#include "model/catalogue/ApplicationInformation.h"
#include "support/PeerSessionFixture.h"

#include <QString>

#include <memory>

class AppWindow;
class BrochureIntermediateData;
class ViewController;

struct ContentScreenFixture : PeerSessionFixture {
    // False (with the reason in `failure`) when the peer does not start or the sample
    // catalogue does not decode.
    bool setUp(BrochureType type = BrochureType::beer);
    void tearDown();

    // The session's catalogue and the order being edited.
    static ApplicationInformation &catalogue();
    static Brochures &brochures();
    static Product &brand(qint64 identifier);
    static Brochures::Type::Parameters &parameters(BrochureType type);
    static std::shared_ptr<BrochureIntermediateData> order();
    // Opens another brochure kind (before the screen loads).
    static void openSection(BrochureType type);
    // A copy of a catalogue brand under another id, name and position, with format ids
    // id * 100 + 1, … and the same formats otherwise.
    static Product copyOfBrand(qint64 from, qint64 identifier, const QString &name, qint64 position);

    // The screen as the root of a tablet-sized window (which takes it), shown and exposed:
    // it has loaded and appeared.
    static std::unique_ptr<AppWindow> showInWindow(ViewController *screen, QSize size = QSize(1024, 768));
};
