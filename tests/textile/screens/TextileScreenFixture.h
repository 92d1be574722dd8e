#pragma once

// What the textile screen tests set up: the back-office peer on 127.0.0.1 with the REST
// client pointed at it, a fresh session holding the sample catalogue with the plain
// textile section open, an empty textile editing state, no textile order files, the
// recording alert presenter and URL opener, and a decided connection.

#include "support/PeerSessionFixture.h"

#include <QByteArray>
#include <QString>

#include <memory>

class AppWindow;
class ViewController;

struct TextileScreenFixture : PeerSessionFixture {
    bool setUp();
    void tearDown();

    // A cart of article 1 (2 units of M), a complete customer, a text and font 1:
    // an order that passes every check of the sample catalogue.
    static void fillCompleteOrder();
    // What the customer form holds once the user filled it: that customer, the text and font 1.
    static void fillCustomerAndFont();
    static std::unique_ptr<AppWindow> showInWindow(ViewController *root);
    // The names (without extension) of the textile order files of a folder, sorted.
    static QStringList textileOrderNames(bool outbox);
};
