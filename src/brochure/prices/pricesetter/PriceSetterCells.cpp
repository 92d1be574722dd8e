#include "brochure/prices/pricesetter/PriceSetterCells.h"

#include "app/shared/RoundedUITextField.h"
#include "app/shared/SharedImages.h"
#include "platform/ui/ViewTags.h"

#include <QHBoxLayout>
#include <QLabel>

SelectableStateButton::SelectableStateButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setCheckable(true);
}

void SelectableStateButton::setSelected(bool selected)
{
    setChecked(selected);
}

namespace {
QLabel *makeLabel(QWidget *parent, const QString &name, int stretch, QHBoxLayout *layout)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    layout->addWidget(label, stretch);
    return label;
}

RoundedUITextField *makePriceField(QWidget *parent, const QString &name, QHBoxLayout *layout)
{
    auto *field = new RoundedUITextField(parent);
    field->setObjectName(name);
    field->setMinimumHeight(32);
    // Room for the amount, the currency sign and the clear button.
    field->setFixedWidth(140);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A hidden price field keeps its column, so the other column stays in line.
    QSizePolicy policy = field->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    field->setSizePolicy(policy);
    layout->addWidget(field);
    return field;
}
}

PriceSetterTableViewCell::PriceSetterTableViewCell(QWidget *parent) : TableViewCell(parent)
{
    textLabel()->hide();
    auto *row = static_cast<QHBoxLayout *>(layout());
    productBrandPicosImage = makeLabel(this, QStringLiteral("productBrandPicosImage"), 0, row);
    productBrandPicosImage->setPixmap(SharedImages::named(QStringLiteral("picos")).scaled(
        18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    productBrandPicosImage->setFixedWidth(20);
    QSizePolicy keep = productBrandPicosImage->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    productBrandPicosImage->setSizePolicy(keep);
    productBrandNameLabel = makeLabel(this, QStringLiteral("productBrandNameLabel"), 3, row);
    productTypeLabel = makeLabel(this, QStringLiteral("productTypeLabel"), 2, row);
    formatCustomVolumeLabel = makeLabel(this, QStringLiteral("formatCustomVolumeLabel"), 1, row);
    editVolumeButton = new SelectableStateButton(QStringLiteral("Volumen"), this);
    editVolumeButton->setObjectName(QStringLiteral("editVolumeButton"));
    row->addWidget(editVolumeButton);
    retailPrimaryPriceTextField = makePriceField(this, QStringLiteral("retailPrimaryPriceTextField"), row);
    retailSecondaryPriceTextField = makePriceField(this, QStringLiteral("retailSecondaryPriceTextField"), row);
    newProductButton = new SelectableStateButton(QStringLiteral("Nuevo"), this);
    newProductButton->setObjectName(QStringLiteral("newProductButton"));
    row->addWidget(newProductButton);
    priceRecommendation = new QPushButton(QStringLiteral("Tarifa guía"), this);
    priceRecommendation->setObjectName(QStringLiteral("priceRecommendation"));
    QSizePolicy keepButton = priceRecommendation->sizePolicy();
    keepButton.setRetainSizeWhenHidden(true);
    priceRecommendation->setSizePolicy(keepButton);
    row->addWidget(priceRecommendation);
    deleteProductButton = new QPushButton(QStringLiteral("Borrar"), this);
    deleteProductButton->setObjectName(QStringLiteral("deleteProductButton"));
    row->addWidget(deleteProductButton);

    connect(editVolumeButton, &QPushButton::clicked, this, &PriceSetterTableViewCell::editVolumeAction);
    connect(deleteProductButton, &QPushButton::clicked, this, &PriceSetterTableViewCell::deleteAction);
    connect(priceRecommendation, &QPushButton::clicked, this, &PriceSetterTableViewCell::priceRecommendationAction);
    connect(newProductButton, &QPushButton::clicked, this, [this] { newProductAction(newProductButton); });
}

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

void PriceSetterTableViewCell::newProductAction(QPushButton *)
{
    // The row's own toggle goes to the screen, whichever control sent the tap.
    if (delegate)
        delegate->toggleNewProduct(newProductButton);
}

void PriceSetterTableViewCell::setPriceRecommendationAlpha(double alpha)
{
    priceRecommendation->setProperty("alpha", alpha);
    priceRecommendation->setVisible(alpha > 0);
}

double PriceSetterTableViewCell::priceRecommendationAlpha() const
{
    const QVariant alpha = priceRecommendation->property("alpha");
    return alpha.isValid() ? alpha.toDouble() : 1.0;
}

BlackboardProductTableViewCell::BlackboardProductTableViewCell(QWidget *parent) : TableViewCell(parent)
{
    textLabel()->hide();
    auto *row = static_cast<QHBoxLayout *>(layout());
    productLabel = makeLabel(this, QStringLiteral("productLabel"), 3, row);
    formatLabel = makeLabel(this, QStringLiteral("formatLabel"), 2, row);
    priceLabel = makeLabel(this, QStringLiteral("priceLabel"), 1, row);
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
