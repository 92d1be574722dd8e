#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

// The few looks the shared screens impose themselves.
namespace SharedStyle {
// Red 0.3, green 1.0, blue 0.53: chosen items and customer names.
QColor highlightGreen();
// A dark screen with white text, as the forms are.
void applyDarkScreen(QWidget *screen);
// A picker row: "Montserrat-Regular" 17 (the system font when it is missing), white, centred.
QLabel *pickerRowLabel();
// The font of those rows, for lists that draw their own rows.
QFont pickerRowFont();
}
