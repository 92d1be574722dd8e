#pragma once

#include "app/kit/CarouselView.h"
#include "app/kit/PickerView.h"
#include "model/catalogue/Brochures.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QLabel;

// The brand QR part of the screens that order QR codes (the digital style step and the
// re-print demand of a sent order): the QR support type picker, the four quantity rows,
// one carousel of QR pictures per support type and the name of the QR shown. It serves
// their pickers and carousels; each screen lays the views out and says how its rows and
// carousels look.
class BrandQrSection : public QObject,
                       public PickerViewDataSource,
                       public PickerViewDelegate,
                       public CarouselDataSource,
                       public CarouselDelegate {
    Q_OBJECT
public:
    using QuantityRow = Brochures::BrandQrType::QuantityRow;

    // The screen's views, the rows in QuantityRow order (table, door, taco, methacrylate).
    struct Views {
        QPointer<PickerView> typePicker;
        std::array<QPointer<QLabel>, 4> quantityLabels;
        std::array<QPointer<PickerView>, 4> quantityPickers;
        // What shows and hides with each row: its label and picker, or the row's stack.
        std::array<QList<QPointer<QWidget>>, 4> quantityRowViews;
        QPointer<CarouselView> tableAndDoorCarousel;
        QPointer<CarouselView> tacoCarousel;
        QPointer<CarouselView> methacrylateCarousel;
        QPointer<QLabel> carouselLabel;
    };
    // Where the two screens differ.
    struct Look {
        // The table and door pickers start with a "0" row.
        bool zeroRowForTableAndDoor = false;
        // A new picture is this share of its carousel wide.
        int picturesAcross = 5;
        std::function<qreal(CarouselOption, qreal)> carouselOption;
        // The title of a row of a picker the section does not know.
        QString otherPickerTitle;
    };

    BrandQrSection(const Views &views, Look look, QObject *parent);

    // What the catalogue offers for the order.
    QList<Brochures::BrandQr> brandQrs;
    QList<Brochures::BrandQrType> brandQrTypes;
    std::optional<Brochures::BrandQrSubtype> brandQrSubtypeMesa;
    std::optional<Brochures::BrandQrSubtype> brandQrSubtypePuerta;
    std::optional<Brochures::BrandQrSubtype> brandQrSubtypeTaco;
    std::optional<Brochures::BrandQrSubtype> brandQrSubtypeMeta;

    // The brand QRs of one application father, in the order given.
    static QList<Brochures::BrandQr> brandQrsOf(const QList<Brochures::BrandQr> &all, ApplicationFather father);
    // The catalogue's support types whose id is listed, in catalogue order; none without a list.
    static QList<Brochures::BrandQrType> offeredTypes(const Brochures &brochures,
                                                      const std::optional<QList<qint64>> &typeIds);
    // The picture a brand QR shows for a support type: its first with that id.
    static std::optional<HashedResource> pictureOf(const Brochures::BrandQr &qr, qint64 typeId);
    // The units a quantity picker's row stands for; 0 for a missing subtype or a row out
    // of range (and for the leading "0" row).
    static qint64 unitsForRow(const std::optional<Brochures::BrandQrSubtype> &subtype, int row, bool withZeroRow);

    // Takes what is offered and finds each row's subtype; the label of a row whose support
    // type is offered shows its subtype's description, the others keep their text.
    void offer(const QList<Brochures::BrandQr> &qrs, const QList<Brochures::BrandQrType> &types);
    void reloadPickers();
    void reloadCarousels();

    const std::optional<Brochures::BrandQrSubtype> &subtype(QuantityRow row) const;
    // Shows the rows and the carousel of one support type and hides the others' (all of
    // them for an unknown type).
    void showType(qint64 typeId);
    // The carousel of a support type's pictures; none for an unknown type.
    CarouselView *carouselForType(qint64 typeId) const;
    // The support type at the type picker's chosen row.
    std::optional<Brochures::BrandQrType> chosenType() const;
    // The index of a brand QR in the list, or -1.
    int indexOfQr(qint64 qrId) const;

    // --- pickers ---
    int numberOfComponents(PickerView *picker) override;
    int numberOfRowsInComponent(PickerView *picker, int component) override;
    QString titleForRow(PickerView *picker, int row, int component) override;
    QWidget *viewForRow(PickerView *picker, int row, int component, QWidget *reusing) override;
    void didSelectRow(PickerView *picker, int row, int component) override;

    // --- carousels ---
    int numberOfItemsInCarousel(CarouselView *carousel) override;
    QWidget *viewForItemAt(CarouselView *carousel, int index, QWidget *reusing) override;
    qreal valueForOption(CarouselView *carousel, CarouselOption option, qreal defaultValue) override;
    void carouselCurrentItemIndexDidChange(CarouselView *carousel) override;

signals:
    // A support type was chosen in the type picker.
    void typeChosen(qint64 typeId);

private:
    std::optional<QuantityRow> rowOfPicker(const PickerView *picker) const;
    bool hasZeroRow(QuantityRow row) const;
    qint64 typeOfCarousel(const CarouselView *carousel) const;

    Views m_views;
    Look m_look;
};
