/*
 * Fills the pick list rows with one line of text each: a beverage's name, blank for a null
 * reference, or a format's name.
 */
#include "brochure/prices/drinks/DrinkPickCells.h"

#include <QLabel>

void SelectableTableViewCell::configure(const Item &beverage, const IndexPath &)
{
    textLabel()->setText(beverage ? beverage->name : QString());
}

void SimpleTextTableViewCell::configure(const Item &beverage, const IndexPath &)
{
    textLabel()->setText(beverage ? beverage->name : QString());
}

void SimpleTextFormatTableViewCell::configure(const Item &format, const IndexPath &)
{
    textLabel()->setText(format.formatName);
}
