#pragma once

#include "app/kit/PickerView.h"
#include "model/catalogue/Brochures.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class BrochureIntermediateData;
class QLabel;

// The cover logos of the style step: a block with three logo pickers, each with the brand
// of its logo below, that shows for a style with a logo block and offers the style's
// logos of the brands the order carries; their moves between the pickers and the order.
class CoverLogoPickers : public QObject, public PickerViewDataSource, public PickerViewDelegate {
    Q_OBJECT
public:
    // The screen's views of the block.
    struct Views {
        std::array<QPointer<PickerView>, 3> pickers;
        std::array<QPointer<QLabel>, 3> labels;
        QPointer<QLabel> logoSelectorLabel;
        QPointer<QLabel> logoSelectorRequiredLabel;
        // How many brands with a logo the cover needs and how many the order has.
        QPointer<QLabel> logoCountLabel;
        QList<QPointer<QWidget>> logoSelectorHideableViews;
    };

    explicit CoverLogoPickers(QObject *parent);

    // Becomes the data source of the three pickers; `currentStyle` is the style shown.
    void attach(const Views &views, std::function<std::optional<Brochures::Style>()> currentStyle);

    // The catalogue's logos and logo blocks, and the brands of the order.
    QList<Brochures::Logo> catalogueLogos;
    QList<Brochures::BottleandlogoType> bottleandlogoTypes;
    QList<qint64> menuBrandSelectIds;
    // The block's height (the constraint's constant).
    int logoSelectorHeightConstraint = 0;

    // The current style's logos of the order's brands, by position.
    QList<Brochures::Logo> logosForCurrentStyle() const;
    std::optional<Brochures::BottleandlogoType> bottleAndLogoTypeForCurrentStyle() const;
    // The brands of the order that have a logo for the current style.
    int brandsWithLogoForCurrentStyle() const;
    // The cover's logo positions, one a picker, each for a different logo.
    static constexpr int coverLogoPositions = 3;
    // What the count label says: the brands with a logo the cover needs, those the order
    // has, and where to add the missing ones.
    static QString logoCountText(int brandsWithLogo);

    void reloadPickers();
    // The block, sized for the current style's logo block; nothing without one.
    void showLogoSelector();
    // The block out of sight while the styles move.
    void hideLogoSelector();
    // The order's complete set of logos, or else the pickers as the person left them for
    // this style (an incomplete set is kept there, not in the order).
    void restoreFromOrder(const BrochureIntermediateData &order);
    // Every pick into the order's picks for the page, and a complete set as its logos.
    void saveToOrder(BrochureIntermediateData &order, std::optional<qint64> styleIdentifier);

    int numberOfComponents(PickerView *) override { return 1; }
    int numberOfRowsInComponent(PickerView *picker, int component) override;
    // The rows show pictures; their titles are what a screen reader says of them.
    QString titleForRow(PickerView *picker, int row, int component) override;
    QWidget *viewForRow(PickerView *picker, int row, int component, QWidget *reusing) override;
    void didSelectRow(PickerView *picker, int row, int component) override;

private:
    QLabel *labelOfPicker(const PickerView *picker) const;

    Views m_views;
    std::function<std::optional<Brochures::Style>()> m_currentStyle;
};
