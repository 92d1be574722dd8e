#include "app/shared/BrandQrSection.h"

#include "app/kit/FittedPictureLabel.h"
#include "app/kit/SharedStyle.h"
#include "platform/images/ImageDownloader.h"

#include <QLabel>

#include <algorithm>

namespace {
using BrandQrType = Brochures::BrandQrType;
constexpr BrandQrSection::QuantityRow allRows[] = {BrandQrSection::QuantityRow::mesa,
                                                   BrandQrSection::QuantityRow::puerta,
                                                   BrandQrSection::QuantityRow::taco, BrandQrSection::QuantityRow::meta};

int slot(BrandQrSection::QuantityRow row)
{
    return int(row);
}
}

BrandQrSection::BrandQrSection(const Views &views, Look look, QObject *parent)
    : QObject(parent), m_views(views), m_look(std::move(look))
{
    for (PickerView *picker : {m_views.typePicker.data(), m_views.quantityPickers[0].data(),
                               m_views.quantityPickers[1].data(), m_views.quantityPickers[2].data(),
                               m_views.quantityPickers[3].data()}) {
        if (!picker)
            continue;
        picker->dataSource = this;
        picker->delegate = this;
    }
    for (CarouselView *carousel :
         {m_views.tableAndDoorCarousel.data(), m_views.tacoCarousel.data(), m_views.methacrylateCarousel.data()}) {
        if (!carousel)
            continue;
        carousel->dataSource = this;
        carousel->delegate = this;
    }
}

// --- the catalogue -------------------------------------------------------------------

QList<Brochures::BrandQr> BrandQrSection::brandQrsOf(const QList<Brochures::BrandQr> &all, ApplicationFather father)
{
    QList<Brochures::BrandQr> qrs;
    for (const Brochures::BrandQr &qr : all) {
        if (qr.applicationFather == father)
            qrs.append(qr);
    }
    return qrs;
}

QList<Brochures::BrandQrType> BrandQrSection::offeredTypes(const Brochures &brochures,
                                                           const std::optional<QList<qint64>> &typeIds)
{
    QList<Brochures::BrandQrType> types;
    if (!typeIds)
        return types;
    for (const Brochures::BrandQrType &type : brochures.brandQrTypes) {
        if (typeIds->contains(type.id))
            types.append(type);
    }
    return types;
}

std::optional<HashedResource> BrandQrSection::pictureOf(const Brochures::BrandQr &qr, qint64 typeId)
{
    for (const Brochures::BrandQrTypeImage &entry : qr.types) {
        if (entry.id == typeId)
            return entry.image;
    }
    return std::nullopt;
}

qint64 BrandQrSection::unitsForRow(const std::optional<Brochures::BrandQrSubtype> &subtype, int row, bool withZeroRow)
{
    if (!subtype)
        return 0;
    const int index = withZeroRow ? row - 1 : row;
    if (index < 0 || index >= subtype->values.size())
        return 0;
    return subtype->values.at(index);
}

void BrandQrSection::offer(const QList<Brochures::BrandQr> &qrs, const QList<Brochures::BrandQrType> &types)
{
    brandQrs = qrs;
    brandQrTypes = types;
    brandQrSubtypeMesa = BrandQrType::subtypeForRow(types, QuantityRow::mesa);
    brandQrSubtypePuerta = BrandQrType::subtypeForRow(types, QuantityRow::puerta);
    brandQrSubtypeTaco = BrandQrType::subtypeForRow(types, QuantityRow::taco);
    brandQrSubtypeMeta = BrandQrType::subtypeForRow(types, QuantityRow::meta);
    for (QuantityRow row : allRows) {
        const qint64 typeId = BrandQrType::supportTypeId(row);
        const bool offered = std::any_of(types.cbegin(), types.cend(),
                                         [typeId](const Brochures::BrandQrType &type) { return type.id == typeId; });
        QLabel *label = m_views.quantityLabels[slot(row)];
        if (offered && label)
            label->setText(subtype(row) ? subtype(row)->description : QString());
    }
}

void BrandQrSection::reloadPickers()
{
    for (PickerView *picker : {m_views.typePicker.data(), m_views.quantityPickers[0].data(),
                               m_views.quantityPickers[1].data(), m_views.quantityPickers[2].data(),
                               m_views.quantityPickers[3].data()}) {
        if (picker)
            picker->reloadAllComponents();
    }
}

void BrandQrSection::reloadCarousels()
{
    for (CarouselView *carousel :
         {m_views.tableAndDoorCarousel.data(), m_views.tacoCarousel.data(), m_views.methacrylateCarousel.data()}) {
        if (carousel)
            carousel->reloadData();
    }
}

const std::optional<Brochures::BrandQrSubtype> &BrandQrSection::subtype(QuantityRow row) const
{
    switch (row) {
    case QuantityRow::mesa:
        return brandQrSubtypeMesa;
    case QuantityRow::puerta:
        return brandQrSubtypePuerta;
    case QuantityRow::taco:
        return brandQrSubtypeTaco;
    case QuantityRow::meta:
        break;
    }
    return brandQrSubtypeMeta;
}

// --- what shows ----------------------------------------------------------------------

void BrandQrSection::showType(qint64 typeId)
{
    for (QuantityRow row : allRows) {
        const bool shown = BrandQrType::supportTypeId(row) == typeId;
        for (const QPointer<QWidget> &view : std::as_const(m_views.quantityRowViews[slot(row)])) {
            if (view)
                view->setVisible(shown);
        }
    }
    for (qint64 type : {BrandQrType::tableAndDoorTypeId, BrandQrType::tacoTypeId, BrandQrType::methacrylateTypeId}) {
        if (CarouselView *carousel = carouselForType(type))
            carousel->setVisible(type == typeId);
    }
}

CarouselView *BrandQrSection::carouselForType(qint64 typeId) const
{
    switch (typeId) {
    case BrandQrType::tableAndDoorTypeId:
        return m_views.tableAndDoorCarousel;
    case BrandQrType::tacoTypeId:
        return m_views.tacoCarousel;
    case BrandQrType::methacrylateTypeId:
        return m_views.methacrylateCarousel;
    default:
        return nullptr;
    }
}

std::optional<Brochures::BrandQrType> BrandQrSection::chosenType() const
{
    const int row = m_views.typePicker ? m_views.typePicker->selectedRowInComponent(0) : -1;
    if (row < 0 || row >= brandQrTypes.size())
        return std::nullopt;
    return brandQrTypes.at(row);
}

int BrandQrSection::indexOfQr(qint64 qrId) const
{
    for (int index = 0; index < brandQrs.size(); ++index) {
        if (brandQrs.at(index).id == qrId)
            return index;
    }
    return -1;
}

// --- pickers -------------------------------------------------------------------------

std::optional<BrandQrSection::QuantityRow> BrandQrSection::rowOfPicker(const PickerView *picker) const
{
    if (!picker)
        return std::nullopt;
    for (QuantityRow row : allRows) {
        if (picker == m_views.quantityPickers[slot(row)])
            return row;
    }
    return std::nullopt;
}

bool BrandQrSection::hasZeroRow(QuantityRow row) const
{
    return m_look.zeroRowForTableAndDoor && (row == QuantityRow::mesa || row == QuantityRow::puerta);
}

int BrandQrSection::numberOfComponents(PickerView *)
{
    return 1;
}

int BrandQrSection::numberOfRowsInComponent(PickerView *picker, int)
{
    if (picker && picker == m_views.typePicker)
        return int(brandQrTypes.size());
    const std::optional<QuantityRow> row = rowOfPicker(picker);
    if (!row || !subtype(*row))
        return 0;
    return int(subtype(*row)->values.size()) + (hasZeroRow(*row) ? 1 : 0);
}

QString BrandQrSection::titleForRow(PickerView *picker, int row, int)
{
    if (picker && picker == m_views.typePicker)
        return row >= 0 && row < brandQrTypes.size() ? brandQrTypes.at(row).name : QString();
    const std::optional<QuantityRow> quantity = rowOfPicker(picker);
    if (!quantity || !subtype(*quantity))
        return m_look.otherPickerTitle;
    const bool withZeroRow = hasZeroRow(*quantity);
    if (withZeroRow && row == 0)
        return QStringLiteral("0");
    const QList<qint64> &values = subtype(*quantity)->values;
    const int index = withZeroRow ? row - 1 : row;
    return index >= 0 && index < values.size() ? QString::number(values.at(index)) : QString();
}

QWidget *BrandQrSection::viewForRow(PickerView *picker, int row, int component, QWidget *reusing)
{
    auto *label = qobject_cast<QLabel *>(reusing);
    if (!label)
        label = SharedStyle::pickerRowLabel();
    label->setText(titleForRow(picker, row, component));
    return label;
}

void BrandQrSection::didSelectRow(PickerView *picker, int row, int)
{
    // The quantities are read when the screen needs them.
    if (!picker || picker != m_views.typePicker || row < 0 || row >= brandQrTypes.size())
        return;
    emit typeChosen(brandQrTypes.at(row).id);
}

// --- carousels -----------------------------------------------------------------------

qint64 BrandQrSection::typeOfCarousel(const CarouselView *carousel) const
{
    if (carousel == m_views.tableAndDoorCarousel)
        return BrandQrType::tableAndDoorTypeId;
    if (carousel == m_views.tacoCarousel)
        return BrandQrType::tacoTypeId;
    return BrandQrType::methacrylateTypeId;
}

int BrandQrSection::numberOfItemsInCarousel(CarouselView *)
{
    return int(brandQrs.size());
}

QWidget *BrandQrSection::viewForItemAt(CarouselView *carousel, int index, QWidget *reusing)
{
    auto *view = qobject_cast<FittedPictureLabel *>(reusing);
    if (!view) {
        view = new FittedPictureLabel;
        view->resize(qMax(1, carousel->width() / m_look.picturesAcross), qMax(1, carousel->height()));
    }
    // The picture of the carousel's own support type, through the image cache; without
    // one, the view shows nothing and forgets a picture it was still waiting for.
    const std::optional<HashedResource> picture =
        index >= 0 && index < brandQrs.size() ? pictureOf(brandQrs.at(index), typeOfCarousel(carousel)) : std::nullopt;
    if (!picture || picture->cacheKey.isEmpty())
        view->clear();
    ImageLoading::setImage(view, picture ? ImageResource{picture->cacheKey, picture->downloadURL} : ImageResource{});
    return view;
}

qreal BrandQrSection::valueForOption(CarouselView *, CarouselOption option, qreal defaultValue)
{
    return m_look.carouselOption ? m_look.carouselOption(option, defaultValue) : defaultValue;
}

void BrandQrSection::carouselCurrentItemIndexDidChange(CarouselView *carousel)
{
    const int index = carousel ? carousel->currentItemIndex() : -1;
    if (index < 0 || index >= brandQrs.size() || !m_views.carouselLabel)
        return;
    // The name the catalogue gives the code first, should it list the code twice.
    m_views.carouselLabel->setText(brandQrs.at(indexOfQr(brandQrs.at(index).id)).name);
}
