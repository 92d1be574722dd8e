#pragma once

#include <QProgressBar>

// A progress bar read and written as a fraction from 0.0 to 1.0. A new value is painted
// with the window's next frame, as any other change of the screen: QProgressBar paints
// at once on a new value, which on a see-through veil repaints the screen under it.
class ProgressView : public QProgressBar {
    Q_OBJECT
public:
    static constexpr int steps = 1000;

    explicit ProgressView(QWidget *parent = nullptr) : QProgressBar(parent)
    {
        setRange(0, steps);
        setTextVisible(false);
    }

    // Anything outside [0, 1] (or not a number) is held at the nearest end.
    void setProgress(double fraction)
    {
        if (!(fraction >= 0.0))
            fraction = 0.0;
        m_progress = qMin(fraction, 1.0);
        const int newValue = int(m_progress * steps + 0.5);
        if (newValue == value())
            return;
        // A widget whose updates are off is not painted at once; turning them on again
        // asks for a paint with the next frame.
        setUpdatesEnabled(false);
        setValue(newValue);
        setUpdatesEnabled(true);
    }
    double progress() const { return m_progress; }

private:
    double m_progress = 0.0;
};
