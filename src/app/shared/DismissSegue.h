#pragma once

class ViewController;

// A segue that closes the screen that presented its source instead of showing a
// destination. No desktop screen performs it yet (each presented screen closes itself),
// but it stays the shared way for one to do so.
class DismissSegue {
public:
    explicit DismissSegue(ViewController *source) : m_source(source) {}
    // Nothing happens when the source was not presented by another screen.
    void perform();

private:
    ViewController *m_source;
};
