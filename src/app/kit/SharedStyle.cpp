/*
 * Gives widgets the app's dark look in two ways: colours written into palettes, and a style name
 * kept as text in a dynamic property for the app's style to read when it draws. Marking and
 * reading back go through one name table, so styleName undoes what mark did. The colour functions
 * feed the app-wide palette, which applyLook installs together with the style; opening a dark
 * screen triggers that before the screen's own palette is touched. The carousel arrangements are
 * plain values, handed over partly by applyTo and partly through option.
 */
#include "app/kit/SharedStyle.h"

#include "app/kit/AppStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace {
// The mark a named style leaves on its widget; the app's style reads it when drawing.
constexpr const char *nameProperty = "sharedStyle";
// The mark of a text drawn in a face of the catalogue.
constexpr const char *catalogueFaceProperty = "catalogueFace";

// The switch has no default, so a compiler can warn when a new style lacks a case. A new style
// also needs a place in the list in styleName, or its mark is not recognised there.
QString nameText(SharedStyle::Named name)
{
    switch (name) {
    case SharedStyle::Named::none:
        return {};
    case SharedStyle::Named::screen:
        return QStringLiteral("screen");
    case SharedStyle::Named::panel:
        return QStringLiteral("panel");
    case SharedStyle::Named::label:
        return QStringLiteral("label");
    case SharedStyle::Named::heading:
        return QStringLiteral("heading");
    case SharedStyle::Named::field:
        return QStringLiteral("field");
    case SharedStyle::Named::picker:
        return QStringLiteral("picker");
    case SharedStyle::Named::primaryButton:
        return QStringLiteral("primaryButton");
    case SharedStyle::Named::secondaryButton:
        return QStringLiteral("secondaryButton");
    }
    return {};
}

// A widget holds one mark: a later call replaces the earlier one. Marking with `none` stores an
// empty text, which styleName treats like no mark at all.
void mark(QWidget *widget, SharedStyle::Named name)
{
    widget->setProperty(nameProperty, nameText(name));
    // A mark set after the widget was shown changes how it is drawn.
    widget->update();
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette colours = widget->palette();
    // Without a colour group this sets active, inactive and disabled alike, so the text is not
    // dimmed when its widget is disabled.
    colours.setColor(QPalette::WindowText, colour);
    widget->setPalette(colours);
}
}

QColor SharedStyle::highlightGreen()
{
    return QColor::fromRgbF(0.3f, 1.0f, 0.53f, 1.0f);
}

QColor SharedStyle::backgroundColor()
{
    return QColor(0x1E, 0x1E, 0x1E);
}

QColor SharedStyle::panelColor()
{
    return QColor(0x2C, 0x2C, 0x2E);
}

QColor SharedStyle::fieldColor()
{
    return QColor(0x2A, 0x2A, 0x2A);
}

QColor SharedStyle::textColor()
{
    return Qt::white;
}

QColor SharedStyle::secondaryTextColor()
{
    return QColor(0xB4, 0xB4, 0xB4);
}

QColor SharedStyle::borderColor()
{
    return QColor(0x8E, 0x8E, 0x93);
}

QColor SharedStyle::selectionColor()
{
    return QColor(0x1F, 0x7A, 0x45);
}

QPalette SharedStyle::palette()
{
    const QColor dimmed(0x80, 0x80, 0x80);
    QPalette colours;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Inactive takes the same colours as active, so a window that loses the focus keeps its
        // look; only disabled differs.
        const bool disabled = group == QPalette::Disabled;
        colours.setColor(group, QPalette::Window, backgroundColor());
        colours.setColor(group, QPalette::WindowText, disabled ? dimmed : textColor());
        // A disabled field sinks into the screen: its inside goes from 0x2A to the background's
        // 0x1E.
        colours.setColor(group, QPalette::Base, disabled ? backgroundColor() : fieldColor());
        colours.setColor(group, QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
        colours.setColor(group, QPalette::Text, disabled ? dimmed : textColor());
        colours.setColor(group, QPalette::PlaceholderText, QColor(0x9A, 0x9A, 0x9A));
        colours.setColor(group, QPalette::Button, disabled ? fieldColor() : QColor(0x33, 0x33, 0x33));
        colours.setColor(group, QPalette::ButtonText, disabled ? dimmed : textColor());
        colours.setColor(group, QPalette::BrightText, textColor());
        colours.setColor(group, QPalette::Light, QColor(0x5A, 0x5A, 0x5A));
        colours.setColor(group, QPalette::Midlight, QColor(0x44, 0x44, 0x44));
        colours.setColor(group, QPalette::Mid, disabled ? QColor(0x55, 0x55, 0x55) : borderColor());
        colours.setColor(group, QPalette::Dark, QColor(0x14, 0x14, 0x14));
        colours.setColor(group, QPalette::Shadow, Qt::black);
        colours.setColor(group, QPalette::Highlight, disabled ? QColor(0x33, 0x33, 0x33) : selectionColor());
        colours.setColor(group, QPalette::HighlightedText, disabled ? dimmed : textColor());
        colours.setColor(group, QPalette::Link, highlightGreen());
        colours.setColor(group, QPalette::LinkVisited, highlightGreen());
        colours.setColor(group, QPalette::ToolTipBase, panelColor());
        colours.setColor(group, QPalette::ToolTipText, textColor());
    }
    return colours;
}

void SharedStyle::applyLook()
{
    // The first test must stay first: QApplication::style() needs a QApplication, and the cast
    // gives null when there is none. Once the app's style is in place, further calls change
    // nothing, so each screen may call this.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || qobject_cast<AppStyle *>(QApplication::style()))
        return;
    // QApplication takes ownership of the style.
    QApplication::setStyle(new AppStyle);
    // After the style: changing the style puts the style's own palette back.
    QApplication::setPalette(palette());
    // Every text that sets no face of its own is in the app's, at the platform's size.
    QFont font = QApplication::font();
    // Only the family name is taken from this font, so the 17 has no effect on the size.
    font.setFamilies({appFont(17).family()});
    QApplication::setFont(font);
}

void SharedStyle::applyDarkScreen(QWidget *screen)
{
    // A screen may be opened before anything else (a test, a link at start): it brings
    // the app's look with it.
    applyLook();
    // Copied after applyLook, so the screen starts from the app's palette and sets only its Window
    // colour on top.
    QPalette colours = screen->palette();
    colours.setColor(QPalette::Window, backgroundColor());
    screen->setPalette(colours);
    // A plain child widget does not paint its Window colour unless this is on.
    screen->setAutoFillBackground(true);
    mark(screen, Named::screen);
}

void SharedStyle::panel(QWidget *area)
{
    QPalette colours = area->palette();
    colours.setColor(QPalette::Window, panelColor());
    area->setPalette(colours);
    area->setAutoFillBackground(true);
    mark(area, Named::panel);
}

void SharedStyle::label(QLabel *label)
{
    setTextColour(label, textColor());
    mark(label, Named::label);
}

void SharedStyle::heading(QLabel *label)
{
    label->setFont(headingFont());
    setTextColour(label, textColor());
    mark(label, Named::heading);
}

void SharedStyle::field(QLineEdit *field)
{
    mark(field, Named::field);
}

void SharedStyle::picker(QWidget *picker)
{
    mark(picker, Named::picker);
}

void SharedStyle::backButton(QAbstractButton *button)
{
    // Only push buttons can be flat; a flat one would show no button face until pressed.
    if (auto *push = qobject_cast<QPushButton *>(button))
        push->setFlat(false);
    // A style sheet of its own could override what the app's style draws from the mark.
    button->setStyleSheet(QString());
    button->setMinimumSize(fingerSize, fingerSize);
    mark(button, Named::secondaryButton);
}

void SharedStyle::catalogueFace(QWidget *widget, const QFont &font)
{
    widget->setFont(font);
    // The mark outlasts the font: a later plain setFont leaves it set.
    widget->setProperty(catalogueFaceProperty, true);
}

bool SharedStyle::hasCatalogueFace(const QWidget *widget)
{
    return widget && widget->property(catalogueFaceProperty).toBool();
}

void SharedStyle::primaryButton(QAbstractButton *button)
{
    mark(button, Named::primaryButton);
}

void SharedStyle::secondaryButton(QAbstractButton *button)
{
    mark(button, Named::secondaryButton);
}

// A mark wins over everything else, even a style sheet. The button rule below is reached only when
// the property is absent, empty or holds an unknown text.
SharedStyle::Named SharedStyle::styleName(const QWidget *widget)
{
    if (!widget)
        return Named::none;
    const QString given = widget->property(nameProperty).toString();
    for (const Named name : {Named::screen, Named::panel, Named::label, Named::heading, Named::field, Named::picker,
                             Named::primaryButton, Named::secondaryButton}) {
        if (given == nameText(name))
            return name;
    }
    // An unmarked QPushButton without a style sheet therefore gives secondaryButton, while an
    // unmarked QToolButton gives none. Before applyLook has run, the push button gives none too.
    if (qobject_cast<const QPushButton *>(widget) && widget->styleSheet().isEmpty()
        && qobject_cast<const AppStyle *>(QApplication::style()))
        return Named::secondaryButton;
    return Named::none;
}

QFont SharedStyle::appFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Montserrat"));
    // The size must be above 0; Qt ignores other values with a warning.
    font.setPixelSize(pixelSize);
    if (bold)
        font.setBold(true);
    return font;
}

QFont SharedStyle::headingFont()
{
    return appFont(22, true);
}

QFont SharedStyle::pickerRowFont()
{
    return appFont(17);
}

QLabel *SharedStyle::pickerRowLabel()
{
    // The label has no parent, so the caller owns it until it is put into a widget.
    auto *row = new QLabel;
    row->setFont(pickerRowFont());
    label(row);
    row->setAlignment(Qt::AlignCenter);
    return row;
}

// Hands over only the type and the perspective. The other values reach the carousel when its
// delegate passes the questions on to option(), so both must use the same arrangement.
void SharedStyle::CarouselArrangement::applyTo(CarouselView *carousel) const
{
    if (!carousel)
        return;
    carousel->type = type;
    carousel->perspective = perspective;
}

qreal SharedStyle::CarouselArrangement::option(CarouselOption option, qreal defaultValue) const
{
    // At a neighbourAlpha of 1 the three fade options give back the carousel's own default. With
    // halfRing's 0.6, fadeMin and fadeMax answer 0 and fadeMinAlpha answers 0.6.
    const bool fades = neighbourAlpha < 1.0;
    switch (option) {
    case CarouselOption::wrap:
        return wraps ? 1.0 : 0.0;
    case CarouselOption::visibleItems:
        return visibleItems;
    case CarouselOption::spacing:
        return spacing;
    case CarouselOption::arc:
        return arc;
    // Full opacity at the current item, down to the neighbours' one item away.
    case CarouselOption::fadeMin:
    case CarouselOption::fadeMax:
        return fades ? 0.0 : defaultValue;
    case CarouselOption::fadeMinAlpha:
        return fades ? neighbourAlpha : defaultValue;
    }
    // An option without a case above keeps the carousel's default.
    return defaultValue;
}

SharedStyle::CarouselArrangement SharedStyle::pictureRow()
{
    CarouselArrangement row;
    row.wraps = true;
    // With items 200 wide, the centres stand 250 apart, which leaves a gap of 50.
    row.spacing = 1.25;
    return row;
}

SharedStyle::CarouselArrangement SharedStyle::halfRing(bool wraps, qreal spacing, qreal perspective)
{
    CarouselArrangement ring;
    ring.type = CarouselView::Type::rotary;
    ring.wraps = wraps;
    ring.spacing = spacing;
    // Half of the full circle that the arrangement has by default.
    ring.arc = std::numbers::pi;
    ring.perspective = perspective;
    ring.neighbourAlpha = 0.6;
    return ring;
}
