#pragma once

#include "app/kit/TableView.h"

#include <QColor>
#include <QPointer>
#include <QPushButton>

class QLabel;
class RoundedUITextField;
class TableColumns;

// A button that shows a selected state the screen sets, as a UIKit button does: a tap
// reports itself and leaves the state to whoever handles it.
class SelectableStateButton : public QPushButton {
    Q_OBJECT
public:
    explicit SelectableStateButton(const QString &text, QWidget *parent = nullptr);
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected);

protected:
    void nextCheckState() override {}
};

// What a price row reports to its screen: the row index travels in the cell's tag.
class SelectedCell {
public:
    virtual ~SelectedCell() = default;
    virtual void editVolume(int row) = 0;
    virtual void deleteProduct(int row) = 0;
    virtual void showPriceRecommendation(int row) = 0;
    virtual void toggleNewProduct(QPushButton *button) = 0;
};

// What a blackboard line reports to its screen.
class BlackboardProductSelectedCell {
public:
    virtual ~BlackboardProductSelectedCell() = default;
    virtual void deleteBlackboardProduct(int line) = 0;
    virtual void editBlackboardProduct(int line) = 0;
};

// One chosen format of a brand with its one or two sale prices.
class PriceSetterTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("ProductsCellIdentifier"); }

    explicit PriceSetterTableViewCell(QWidget *parent = nullptr);

    // The row's columns, which the table's headings share: the picos mark, brand, format,
    // custom volume, the volume button, both prices, then the new, guide price and delete
    // buttons. A control a row does not show leaves its column empty.
    static const TableColumns &columns();

    QPointer<QLabel> productBrandNameLabel;
    QPointer<QLabel> productBrandPicosImage;
    QPointer<QLabel> productTypeLabel;
    QPointer<QLabel> formatCustomVolumeLabel;
    QPointer<RoundedUITextField> retailPrimaryPriceTextField;
    QPointer<RoundedUITextField> retailSecondaryPriceTextField;
    QPointer<SelectableStateButton> editVolumeButton;
    QPointer<SelectableStateButton> newProductButton;
    QPointer<QPushButton> priceRecommendation;
    QPointer<QPushButton> deleteProductButton;
    SelectedCell *delegate = nullptr;

    void editVolumeAction();
    void deleteAction();
    void priceRecommendationAction();
    void newProductAction(QPushButton *sender);

    // The recommendation button is kept in its place but neither seen nor tappable at 0.
    void setPriceRecommendationAlpha(double alpha);
    double priceRecommendationAlpha() const;
};

// One line the user wrote on a blackboard: name, format and price.
class BlackboardProductTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("BlackboardProductsCellIdentifier"); }

    explicit BlackboardProductTableViewCell(QWidget *parent = nullptr);

    QPointer<QLabel> productLabel;
    QPointer<QLabel> formatLabel;
    QPointer<QLabel> priceLabel;
    QPointer<QPushButton> deleteProductButton;
    QPointer<QPushButton> editProductButton;
    BlackboardProductSelectedCell *delegate = nullptr;

    void deleteAction();
    void editItemAction();
};

// The images a sortable header shows: not sorted by its column, ascending, descending.
namespace PriceSetterSortImages {
inline const QString both = QStringLiteral("sort_both");
inline const QString ascendant = QStringLiteral("sort_ascendant");
inline const QString descendant = QStringLiteral("sort_descendant");
// The button shows image `name` after its title; its "imageName" property names it.
void show(QPushButton *button, const QString &name);
}

// A label's text colour, as the rows and the highlight prompt set it.
void setPriceSetterTextColour(QLabel *label, const QColor &colour);

// The rows shown when a table has nothing to list.
namespace PriceSetterPlaceholders {
inline const QString withoutProducts = QStringLiteral("withOutSelectedProducts");
inline const QString withoutBlackboardProducts = QStringLiteral("withOutBlackboardProducts");
TableViewCell *makeWithoutProducts();
TableViewCell *makeWithoutBlackboardProducts();
}
