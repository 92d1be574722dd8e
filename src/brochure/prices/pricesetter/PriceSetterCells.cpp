/*
 * Builds the table rows of the price step and passes their taps on. A cell's constructor makes the
 * controls, lays them out and connects the buttons to actions, which forward to the delegate or do
 * nothing while none is set. Most actions send the index kept in the cell's view tag, so whoever
 * hands out a cell must set both tag and delegate for a tap to reach the right row. The
 * placeholder, sort image and text colour helpers hold no state.
 */
#include "brochure/prices/pricesetter/PriceSetterCells.h"

#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedImages.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/TableColumns.h"
#include "platform/ui/ViewTags.h"

#include <QHBoxLayout>
#include <QLabel>

SelectableStateButton::SelectableStateButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    // Qt ignores setChecked on a button that is not checkable, so without this setSelected would
    // have no effect.
    setCheckable(true);
}

// Setting the state from code emits toggled but not clicked, so it does not run the handler of a
// tap.
void SelectableStateButton::setSelected(bool selected)
{
    setChecked(selected);
}

namespace {
// With a null layout the label only becomes a child of `parent` and `stretch` goes unused; the
// price row does this because its columns place the controls later.
QLabel *makeCellLabel(QWidget *parent, const QString &name, int stretch, QHBoxLayout *layout)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // A long brand or format name takes a second line rather than being cut.
    label->setWordWrap(true);
    if (layout)
        layout->addWidget(label, stretch);
    return label;
}


RoundedUITextField *makePriceField(QWidget *parent, const QString &name, QHBoxLayout *layout)
{
    auto *field = new RoundedUITextField(parent);
    field->setObjectName(name);
    field->setMinimumHeight(SharedStyle::fingerSize);
    // Room for the amount, the currency sign and the clear button.
    field->setFixedWidth(140);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (layout)
        layout->addWidget(field);
    return field;
}
}

// All controls are made first and placed together at the end, in the order of the list given to
// the columns and not in the order of creation.
PriceSetterTableViewCell::PriceSetterTableViewCell(QWidget *parent) : TableViewCell(parent)
{
    textLabel()->hide();
    productBrandPicosImage = makeCellLabel(this, QStringLiteral("productBrandPicosImage"), 0, nullptr);
    productBrandPicosImage->setPixmap(SharedImages::named(QStringLiteral("picos")).scaled(
        18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    productBrandNameLabel = makeCellLabel(this, QStringLiteral("productBrandNameLabel"), 3, nullptr);
    productTypeLabel = makeCellLabel(this, QStringLiteral("productTypeLabel"), 2, nullptr);
    formatCustomVolumeLabel = makeCellLabel(this, QStringLiteral("formatCustomVolumeLabel"), 1, nullptr);
    editVolumeButton = new SelectableStateButton(QStringLiteral("Volumen"), this);
    editVolumeButton->setObjectName(QStringLiteral("editVolumeButton"));
    retailPrimaryPriceTextField = makePriceField(this, QStringLiteral("retailPrimaryPriceTextField"), nullptr);
    retailSecondaryPriceTextField = makePriceField(this, QStringLiteral("retailSecondaryPriceTextField"), nullptr);
    newProductButton = new SelectableStateButton(QStringLiteral("Nuevo"), this);
    newProductButton->setObjectName(QStringLiteral("newProductButton"));
    priceRecommendation = new QPushButton(QStringLiteral("Tarifa guía"), this);
    priceRecommendation->setObjectName(QStringLiteral("priceRecommendation"));
    deleteProductButton = new QPushButton(QStringLiteral("Borrar"), this);
    deleteProductButton->setObjectName(QStringLiteral("deleteProductButton"));
    // Every row keeps every column, shown or not, so the rows line up under the headings.
    columns().apply(static_cast<QHBoxLayout *>(layout()),
                    {productBrandPicosImage, productBrandNameLabel, productTypeLabel, formatCustomVolumeLabel,
                     editVolumeButton, retailPrimaryPriceTextField, retailSecondaryPriceTextField, newProductButton,
                     priceRecommendation, deleteProductButton});

    connect(editVolumeButton, &QPushButton::clicked, this, &PriceSetterTableViewCell::editVolumeAction);
    connect(deleteProductButton, &QPushButton::clicked, this, &PriceSetterTableViewCell::deleteAction);
    connect(priceRecommendation, &QPushButton::clicked, this, &PriceSetterTableViewCell::priceRecommendationAction);
    // The clicked signal carries a bool, not the button, so a lambda supplies the argument the
    // action takes.
    connect(newProductButton, &QPushButton::clicked, this, [this] { newProductAction(newProductButton); });
}

// Built on the first call and then shared, so button widths are measured once. The ten entries
// must stay in the same order as the ten controls the constructor lists: a column added here needs
// its control there too.
const TableColumns &PriceSetterTableViewCell::columns()
{
    // The format's column holds its heading and sort mark whole.
    static const TableColumns columns({{20, 0},
                                       {0, 2},
                                       {0, 2},
                                       {0, 1},
                                       {TableColumns::buttonWidth(QStringLiteral("Volumen")), 0},
                                       {130, 0},
                                       {130, 0},
                                       {TableColumns::buttonWidth(QStringLiteral("Nuevo")), 0},
                                       {TableColumns::buttonWidth(QStringLiteral("Tarifa guía")), 0},
                                       {TableColumns::buttonWidth(QStringLiteral("Borrar")), 0}});
    return columns;
}

// The tag is read when the tap comes, not when the cell is built, so a reused cell reports the
// index it was last given.
void PriceSetterTableViewCell::editVolumeAction()
{
    if (delegate)
        delegate->editVolume(ViewTags::tag(this));
}

void PriceSetterTableViewCell::deleteAction()
{
    if (delegate)
        delegate->deleteProduct(ViewTags::tag(this));
}

void PriceSetterTableViewCell::priceRecommendationAction()
{
    if (delegate)
        delegate->showPriceRecommendation(ViewTags::tag(this));
}

// Unlike the other actions, this one hands over the button instead of the row index, so the
// receiver can set its selected state, which the tap itself leaves unchanged.
void PriceSetterTableViewCell::newProductAction(QPushButton *)
{
    // The row's own toggle goes to the screen, whichever control sent the tap.
    if (delegate)
        delegate->toggleNewProduct(newProductButton);
}

// The value only chooses between shown and hidden here: 0.5 shows the button just as 1.0 does, and
// 0 hides it. It is kept as a property so that it can be read back.
void PriceSetterTableViewCell::setPriceRecommendationAlpha(double alpha)
{
    priceRecommendation->setProperty("alpha", alpha);
    priceRecommendation->setVisible(alpha > 0);
}

// Until a value is set the property is invalid, and the button counts as fully shown.
double PriceSetterTableViewCell::priceRecommendationAlpha() const
{
    const QVariant alpha = priceRecommendation->property("alpha");
    return alpha.isValid() ? alpha.toDouble() : 1.0;
}

// This cell adds its controls straight to the row's layout, so the order of creation is the order
// on screen: three labels sharing the width 3 to 2 to 1, then the two buttons.
BlackboardProductTableViewCell::BlackboardProductTableViewCell(QWidget *parent) : TableViewCell(parent)
{
    textLabel()->hide();
    // The cast is not checked at run time, so the base cell must really have a horizontal box
    // layout.
    auto *row = static_cast<QHBoxLayout *>(layout());
    productLabel = makeCellLabel(this, QStringLiteral("productLabel"), 3, row);
    formatLabel = makeCellLabel(this, QStringLiteral("formatLabel"), 2, row);
    priceLabel = makeCellLabel(this, QStringLiteral("priceLabel"), 1, row);
    priceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editProductButton = new QPushButton(QStringLiteral("Editar"), this);
    editProductButton->setObjectName(QStringLiteral("editProductButton"));
    row->addWidget(editProductButton);
    deleteProductButton = new QPushButton(QStringLiteral("Borrar"), this);
    deleteProductButton->setObjectName(QStringLiteral("deleteProductButton"));
    row->addWidget(deleteProductButton);
    connect(deleteProductButton, &QPushButton::clicked, this, &BlackboardProductTableViewCell::deleteAction);
    connect(editProductButton, &QPushButton::clicked, this, &BlackboardProductTableViewCell::editItemAction);
}

void BlackboardProductTableViewCell::deleteAction()
{
    if (delegate)
        delegate->deleteBlackboardProduct(ViewTags::tag(this));
}

void BlackboardProductTableViewCell::editItemAction()
{
    if (delegate)
        delegate->editBlackboardProduct(ViewTags::tag(this));
}

namespace PriceSetterPlaceholders {
namespace {
// The cell is made without a parent, so the caller has to take it over. Its object name tells one
// placeholder from another.
TableViewCell *makePlaceholder(const QString &name, const QString &text)
{
    auto *cell = new TableViewCell;
    cell->setObjectName(name);
    cell->textLabel()->setText(text);
    cell->textLabel()->setAlignment(Qt::AlignCenter);
    return cell;
}
}

TableViewCell *makeWithoutProducts()
{
    return makePlaceholder(withoutProducts, QStringLiteral("No hay productos seleccionados"));
}

TableViewCell *makeWithoutBlackboardProducts()
{
    return makePlaceholder(withoutBlackboardProducts, QStringLiteral("No hay productos en la pizarra"));
}
}

// The name is stored beside the icon because an icon made from a picture cannot tell which name it
// came from. A null button is ignored.
void PriceSetterSortImages::show(QPushButton *button, const QString &name)
{
    if (!button)
        return;
    button->setProperty("imageName", name);
    button->setIcon(QIcon(SharedImages::named(name)));
}

// Works on a copy of the label's palette, so its other colours stay as they are. The label must
// not be null.
void setPriceSetterTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}
