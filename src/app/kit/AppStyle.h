#pragma once

#include <QProxyStyle>

// The app's style: Fusion drawn from the app's palette, with the shapes of the named
// styles (SharedStyle). Push buttons are pills as the rounded button is (radius half the
// height, up to a finger-high pill's, so that a taller box keeps the same ends); every
// control a finger taps is at least 44×44 px, scroll bars included; a primary button and
// the chosen section button are filled with the highlight green under dark text. Framed
// line edits are pills with the field fill and a thin light outline; check boxes and radio
// buttons have a light outline, so that they read on a dark panel, and a box large enough
// to be seen as a finger's target. The keyboard focus is a thick green ring. Fusion is
// handed one palette for each set of colours, whichever widget's it was, so that the
// pictures it keeps of the controls serve every screen.
class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    AppStyle();

    QPalette standardPalette() const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget = nullptr) const override;

    // Whether a push button is drawn filled: a primary button, or a checked section button.
    static bool isFilled(const QWidget *button, const QStyleOption *option);
    // The corner radius of a button or field of this height.
    static qreal cornerRadius(int height);
};
