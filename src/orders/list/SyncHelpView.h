#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// The help about the four sync states of saved orders. It rests just below the bottom
// edge of its screen; opening moves it up by its own height (so it covers the screen,
// dimmed around a rounded panel), closing brings it back to rest. A tap outside the
// panel closes it; a tap inside leaves it open. While it shows it owns the keyboard:
// Tab stays on its "Cerrar", and Escape closes it as that button does.
class SyncHelpView : public QWidget {
    Q_OBJECT
public:
    explicit SyncHelpView(QWidget *parent = nullptr);

    // The panel with the help content, made when the help first opens; taps inside it
    // do not close the pop-up.
    QPointer<QWidget> roundedView;
    QPointer<QWidget> closeButton;

    // The three actions.
    void openHelpModalButton();
    void hideNotifications();
    void tapOutside(const QPoint &location);

    // Where the pop-up rests in its screen's coordinates; the screen sets it on layout.
    void setRestingGeometry(const QRect &rest);
    // The vertical move applied to the resting place: 0 when closed, minus the height
    // once open (opening again adds another move, as a transform would).
    qreal translation() const { return m_translation; }
    bool isOpen() const { return m_translation != 0.0; }
    // The transition's length, in milliseconds.
    static constexpr int transitionMs = 500;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildContent();
    void transition(bool open);
    void place(qreal shownTranslation);

    QRect m_rest;
    qreal m_translation = 0.0;
    qreal m_shown = 0.0;
    QPointer<QVariantAnimation> m_animation;
};
