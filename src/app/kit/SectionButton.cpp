#include "app/kit/SectionButton.h"

#include "app/kit/SharedStyle.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
constexpr int horizontalPadding = 7;
constexpr int verticalPadding = 5;
// Captions longer than this many characters are drawn on two lines.
constexpr int longCaption = 9;

}

SectionButton::SectionButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setCheckable(true);
    // Drawn as the app's other buttons; the app's style fills the chosen one.
    SharedStyle::secondaryButton(this);
    // A little smaller than the screens' text, so that a dozen sections fit one row.
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    setFont(small);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString SectionButton::wrappedCaption() const
{
    const QString caption = text();
    if (caption.size() <= longCaption || !caption.contains(QLatin1Char(' ')))
        return caption;
    const int middle = int(caption.size()) / 2;
    int best = -1;
    for (int at = 0; at < caption.size(); ++at) {
        if (caption.at(at) == QLatin1Char(' ') && (best < 0 || std::abs(at - middle) < std::abs(best - middle)))
            best = at;
    }
    return caption.left(best) + QLatin1Char('\n') + caption.mid(best + 1);
}

QSize SectionButton::sizeHint() const
{
    ensurePolished();
    // Measured bold, as the chosen section is drawn, so choosing one moves no button.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const QRect text = metrics.boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignCenter, wrappedCaption());
    // Every section button is two lines high, so the row stays even.
    const int height = qMax(2 * metrics.lineSpacing() + 2 * verticalPadding, SharedStyle::fingerSize);
    return {qMax(text.width() + 2 * horizontalPadding, height), height};
}

void SectionButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = wrappedCaption();
    if (isChecked()) {
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
    }
    painter.drawControl(QStyle::CE_PushButton, option);
}
