#pragma once

#include "app/kit/CarouselView.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPalette>

#include <numbers>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

// The app's one look: a dark palette and a few named styles that every screen uses, so
// that a screen reads at a glance at 1024×768. The colours a screen takes from the
// catalogue (a brand's category, an activation's colours) stay the catalogue's.
namespace SharedStyle {

// The palette.
// Red 0.3, green 1.0, blue 0.53: chosen items and customer names.
QColor highlightGreen();
// What a screen stands on.
QColor backgroundColor();
// A raised area of a screen: a group of settings, a card, a sheet.
QColor panelColor();
// Inside a field, a picker or a list.
QColor fieldColor();
// Text on any of the three above.
QColor textColor();
// Notes and captions that step back from the screen's main text.
QColor secondaryTextColor();
// The thin outline of fields, pickers and buttons.
QColor borderColor();
// The fill of a chosen row of a picker or list, under white text.
QColor selectionColor();
QPalette palette();

// Gives the whole app the palette and the style that draws the named styles; once.
void applyLook();

// The named styles. Each marks the widget with its name (see styleName) and gives it the
// look; the style draws buttons, fields and check boxes from the mark and the palette.
enum class Named { none, screen, panel, label, heading, field, picker, primaryButton, secondaryButton };
// A screen's root: the app's look and the background colour.
void applyDarkScreen(QWidget *screen);
void panel(QWidget *area);
void label(QLabel *label);
void heading(QLabel *label);
void field(QLineEdit *field);
void picker(QWidget *picker);
// The action a screen is for ("Entrar", "Realizar pedido", "Enviar"): filled with the
// highlight green. A screen has one, at most a few.
void primaryButton(QAbstractButton *button);
// Every other button; a push button without a name is drawn as one.
void secondaryButton(QAbstractButton *button);
// The named style a widget was given; a push button drawn by the app's style without a
// name of its own counts as a secondary button, one with a style sheet of its own as none.
Named styleName(const QWidget *widget);

// The spacings the screens share.
// The caption column of a form: the fields of its rows line up beside it.
constexpr int formCaptionWidth = 200;
// Between the buttons of an order menu's bar, a dozen of which fit one row.
constexpr int sectionBarSpacing = 3;
// Between a menu button and the caption under it.
constexpr int sectionCaptionSpacing = 1;
// Around the content of a full page: a list screen, the welcome page, a help panel.
constexpr QMargins pageMargins{24, 16, 24, 16};

// The app's typeface ("Montserrat", the system font when it is missing) at `pixelSize`:
// bold for headings and the captions of carousels.
QFont appFont(int pixelSize, bool bold = false);
// The font of every title (a screen's, a panel's, a list's): bold, 22 px.
QFont headingFont();

// The least a finger can hit on a tablet, either way: every tappable control is at
// least this wide and high, its hit area included.
constexpr int fingerSize = 44;
// How many rows of a picker show at once where the screen has the room.
constexpr int pickerVisibleRows = 5;

// A text drawn in a face the catalogue names for it (a typography's sample, a brand's
// badge) instead of the app's: `font`, and a mark that says so.
void catalogueFace(QWidget *widget, const QFont &font);
bool hasCatalogueFace(const QWidget *widget);

// The way back or out of a screen or panel ("Cerrar", "Volver", "‹ Atrás"): a secondary
// button, whatever its text, at least a finger's size.
void backButton(QAbstractButton *button);

// The carousel arrangements the screens share: how the carousel draws its items and
// what its delegate answers when the carousel asks for an option.
struct CarouselArrangement {
    CarouselView::Type type = CarouselView::Type::linear;
    bool wraps = false;
    int visibleItems = 3;
    // Item widths from one item's centre to its neighbour's.
    qreal spacing = 1.0;
    // The rotary look only: the share of the ring the items stand on, and how strongly
    // depth shrinks them.
    qreal arc = 2 * std::numbers::pi;
    qreal perspective = -1.0 / 500.0;
    // How opaque the neighbours one item away are drawn (1: nothing fades).
    qreal neighbourAlpha = 1.0;

    // Gives the carousel the look (before its items are placed).
    void applyTo(CarouselView *carousel) const;
    // The answer to the carousel's question for `option`: a delegate's valueForOption.
    qreal option(CarouselOption option, qreal defaultValue) const;
};
// Three pictures in a flat row, wrapping round, a quarter of an item between them.
CarouselArrangement pictureRow();
// Three items on half a ring facing the person, the current one in front and its
// neighbours faded.
CarouselArrangement halfRing(bool wraps, qreal spacing, qreal perspective = CarouselArrangement().perspective);

// A picker row: "Montserrat-Regular" 17 (the system font when it is missing), white, centred.
QLabel *pickerRowLabel();
// The font of those rows, for lists that draw their own rows.
QFont pickerRowFont();
}
