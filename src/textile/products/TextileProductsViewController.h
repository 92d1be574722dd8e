#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/kit/CarouselView.h"
#include "app/kit/CollectionView.h"
#include "model/catalogue/Product.h"
#include "model/catalogue/Textile.h"
#include "textile/TextileScenes.h"

#include <QList>
#include <QPointer>
#include <QSet>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class RoundedUITextField;
class SelectableCircleUIView;

// The garments of a textile order: a brand and a format (with its gender) in two
// carousels, a colour among round swatches, the units per size, and the add button;
// below them the strip of the cart, one picture per cart line, from which a line is
// removed by dragging its picture up. The screen keeps no order data of its own: every
// choice goes to the shared textile editing state and is read back from it, so a new
// screen (the menu makes one on every visit) shows what the last one left.
class TextileProductsViewController : public BaseViewController,
                                      public TextileSectionScreen,
                                      public CarouselDataSource,
                                      public CarouselDelegate,
                                      public CollectionViewDataSource {
    Q_OBJECT
public:
    explicit TextileProductsViewController(QWidget *parent = nullptr);
    ~TextileProductsViewController() override;

    static inline const QString cartCellIdentifier = QStringLiteral("ImageCollectionViewCell");
    static inline const QString noSelectionImage = QStringLiteral("sinseleccion");

    QPointer<CarouselView> brandsCarousel;
    QPointer<QWidget> selectedItemMarkerView;
    QPointer<CarouselView> formatsAndGenderCarousel;
    // One row per size, then the area's own last view.
    QPointer<QWidget> itemUnitsStackView;
    // One swatch per colour.
    QPointer<QWidget> itemColorsStackView;
    QPointer<QPushButton> addToShoppingCartButton;
    QPointer<CollectionView> shoppingCartCollectionView;
    QList<QPointer<QWidget>> shoppingCartViews;
    QList<Product> availableBrands;
    QList<Textile::Item> availableItems;

    // The articles of a brand in the open section, by position (ties in catalogue order);
    // none without a brand or without an open section.
    static QList<Textile::Item> itemsOfBrand(std::optional<qint64> brandIdentifier);
    QList<Textile::Item> defaultItems() const;
    // The default articles of availableItems, one per format and gender, in order: entry i
    // is item i of the format carousel.
    QList<Textile::Item> formatItems() const { return formatItemsOf(availableItems); }
    static QList<Textile::Item> formatItemsOf(const QList<Textile::Item> &items);

    virtual void loadFormatOptions(qint64 articleIdentifier);
    virtual void updateVisibility();
    virtual void colorIsSelectedAction(QWidget *swatch);
    virtual void addToCart();
    void textFieldDidEndEditing(QLineEdit *field);
    void selectCarouselItem(CarouselView *carousel, int index);

    // The cart strip. A pan of `translationY` (negative upwards) on a picture; `ended` when
    // the finger was lifted.
    virtual void cartElementPanAction(QWidget *picture, qreal translationY, bool ended);
    virtual void cartElementDeleteAttemptAction(bool ended);
    void deleteCartLine(const Textile::Item &article, int position);

    // What the areas hold now, in their order on screen.
    // The catalogue identifier a colour swatch, a units field or a cart picture stands
    // for, kept whole on the widget (identifiers do not fit a 32-bit view tag); -1 when
    // the widget carries none.
    static qint64 catalogueIdentifier(const QWidget *widget);
    static void setCatalogueIdentifier(QWidget *widget, qint64 identifier);
    QList<SelectableCircleUIView *> colorSwatches() const;
    QList<RoundedUITextField *> unitsFields() const;
    RoundedUITextField *unitsField(qint64 sizeIdentifier) const;

    void reloadFromEditingState() override { viewWillAppear(); }

    // CarouselDataSource / CarouselDelegate
    int numberOfItemsInCarousel(CarouselView *carousel) override;
    QWidget *viewForItemAt(CarouselView *carousel, int index, QWidget *reusing) override;
    void carouselCurrentItemIndexDidChange(CarouselView *carousel) override;
    void carouselDidSelectItemAtIndex(CarouselView *carousel, int index) override;
    qreal valueForOption(CarouselView *carousel, CarouselOption option, qreal defaultValue) override;

    // CollectionViewDataSource
    int numberOfItemsInSection(CollectionView *view, int section) override;
    CollectionViewCell *cellForItemAt(CollectionView *view, const IndexPath &indexPath) override;

    // The screen is portrait only; a desktop window does not turn, so this is what the
    // screen reports, not what the window does.
    bool shouldAutorotate() const { return false; }

protected:
    void viewWillAppear() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildView();
    void showAttention(const QString &message);
    void reloadCarousel(CarouselView *carousel);
    void buildColorRow(const QSet<qint64> &colorIdentifiers, std::optional<qint64> marked);
    void buildSizeRows(const QSet<qint64> &sizeIdentifiers);
    QWidget *makeSizeRow(const Textile::Size &size, const std::optional<QHash<qint64, quint64>> &units);
    QWidget *formatCard(int index, QWidget *reusing);

    // Set while a carousel reloads: the carousel settling on an item then is no choice.
    int m_reloading = 0;
    // The units field typed into since it was last read.
    QPointer<QLineEdit> m_editedField;
    // The picture being dragged and where the drag began (global coordinates).
    QPointer<QWidget> m_draggedPicture;
    QPoint m_dragStart;
    bool m_dragMoved = false;
};
