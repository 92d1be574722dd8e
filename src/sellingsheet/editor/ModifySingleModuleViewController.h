#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/kit/CarouselView.h"
#include "model/catalogue/Product.h"
#include "model/orders/SellingSheetOrder.h"

#include <QList>
#include <QPointer>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Makes or changes one module: a carousel of formats for the first bottle and one for
// the optional second bottle, their boxes, the module's price, the price per bottle it
// gives and the reference. Saving checks the numbers and hands the module back to the
// modules page through the unwind "unwindToModuleManagementIdentifier".
class ModifySingleModuleViewController : public FormKeyboardViewController, public CarouselDataSource,
                                         public CarouselDelegate {
    Q_OBJECT
public:
    explicit ModifySingleModuleViewController(QWidget *parent = nullptr);

    static QString storyboardIdentifier() { return QStringLiteral("ModifySingleModuleViewController"); }
    // The typing rules, by the fields' tags.
    static constexpr int leftBoxesTag = 1;
    static constexpr int rightBoxesTag = 11;
    static constexpr int priceTag = 2;
    static constexpr int referenceTag = 21;
    // Whether a field of `tag` may come to hold `newText`.
    static bool acceptsText(int tag, const QString &newText);
    // A whole number of boxes, as long as it fits in 64 bits.
    static std::optional<qint64> boxCount(const QString &text);

    QPointer<QLabel> moduleTitleLabel;
    QPointer<CarouselView> leftBottleCarousel;   // tag 1
    QPointer<QLabel> leftBottleBrandLabel;
    QPointer<QLabel> leftBottleFormatLabel;
    QPointer<CarouselView> rightBottleCarousel;  // tag 2
    QPointer<QLabel> rightBottleBrandLabel;
    QPointer<QLabel> rightBottleFormatLabel;
    QPointer<QLineEdit> modulePriceTextField;
    QPointer<QLineEdit> pricePerBottleTextField;
    QPointer<QLineEdit> leftBottleBoxNumber;
    QPointer<QLineEdit> rightBottleBoxNumber;
    QPointer<QCheckBox> secondaryBottleSwitch;
    QPointer<QLineEdit> moduleReferenceTextField;
    QPointer<QPushButton> saveButton;
    QPointer<QPushButton> closeButton;
    QList<QPointer<QWidget>> viewsToDisable;
    QList<Product> brandList;
    QList<Product::ProductFormat> productList;

    std::optional<SellingSheetOrder::Item> module;
    std::optional<qint64> moduleNumber;
    std::optional<qint64> identifierToUse;
    std::optional<qint64> numberOfSecondaryBoxes;
    std::optional<qint64> numberOfPrimaryBoxes;
    std::optional<double> modulePrice;
    std::optional<qint64> secondaryBottleIdentifier;

    void saveChangesAndDismissAction();
    void updatePricePerBottle();
    void updateSecondaryBottleState();
    void showModule();
    void dismissAction();
    void secondaryElementsActivationAction();

    int numberOfItemsInCarousel(CarouselView *carousel) override;
    QWidget *viewForItemAt(CarouselView *carousel, int index, QWidget *reusing) override;
    void carouselCurrentItemIndexDidChange(CarouselView *carousel) override;
    qreal valueForOption(CarouselView *carousel, CarouselOption option, qreal defaultValue) override;

protected:
    void viewWillAppear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    const Product::ProductFormat *currentFormat(const CarouselView *carousel) const;
    void updateCarouselLabels(CarouselView *carousel, QLabel *brandLabel, QLabel *formatLabel);
    void scrollToFormat(CarouselView *carousel, qint64 formatId);
};
