#pragma once

class ViewController;

// A segue that closes the screen that presented its source instead of showing a
// destination. Kept though no desktop screen performs it yet (each closes itself): it is
// the storyboards' shared way back from a presented screen.
class DismissSegue {
public:
    explicit DismissSegue(ViewController *source) : m_source(source) {}
    // Nothing happens when the source was not presented by another screen.
    void perform();

private:
    ViewController *m_source;
};
