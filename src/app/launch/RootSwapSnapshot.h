#pragma once

#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

// The old screen's picture laid over a new root while the root changes: it fades out and
// grows by half around the centre for one second, then goes. It is only a picture over
// the root's whole area, at a fixed geometry, taking neither input nor focus, so the new
// root is there for the user at once; a frame draws the one pixmap, with an opacity and a
// scale, and changes nothing else (no effect, no moving widget, no layout).
class RootSwapSnapshot : public QWidget {
    Q_OBJECT
public:
    static constexpr int durationMs = 1000;
    static constexpr double endScale = 1.5;
    static QString objectNameForSnapshot() { return QStringLiteral("rootSwapSnapshot"); }

    // Lays `picture` over `root` and starts at once; deletes itself when it has run.
    RootSwapSnapshot(const QPixmap &picture, QWidget *root);

    // 0 at the start, 1 at the end.
    double progress() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPixmap m_picture;
    QVariantAnimation m_animation;
};
