#pragma once

#include "app/kit/CarouselView.h"
#include "app/kit/CollectionView.h"
#include "app/shared/MenuPromotionPicker.h"
#include "model/orders/MenuPromotion.h"
#include "model/catalogue/Brochures.h"
#include "model/catalogue/Posters.h"
#include "model/catalogue/Product.h"
#include "platform/ui/ViewController.h"
#include "promotion/entry/PromotionListEntry.h"

#include <QList>
#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;

// The poster promotion picker: a grid of promotion pictures under two carousels, one of
// poster classifications and one of brands, that narrow it. Opened from the home screen it
// lists the poster catalogue (only the social-network promotions in that section); opened
// from a brochure's promotions list (byMenuOrder) it lists the brochure catalogue's
// promotions in the menu's language and hands the chosen one to the order form, which
// appends it to the menu; the picker then goes back to the brochure.
class PromotionStyleSelectorViewController : public ViewController,
                                             public CarouselDataSource,
                                             public CarouselDelegate,
                                             public CollectionViewDataSource,
                                             public CollectionViewDelegate,
                                             public MenuPromotionPicker {
    Q_OBJECT
public:
    static QString storyboardIdentifier() { return MenuPromotionPicker::storyboardIdentifier; }
    static inline const QString cellIdentifier = QStringLiteral("collectionViewCell");
    static inline const QString formSegue = QStringLiteral("carteleriaSegue");
    static inline const QString &backToBrochureSegue = MenuPromotionPicker::backToMenuSegue;

    explicit PromotionStyleSelectorViewController(QWidget *parent = nullptr);

    // --- Outlets ------------------------------------------------------------------------
    QPointer<CollectionView> collectionPromotionImages;
    QPointer<CarouselView> typeCarousel;
    QPointer<CarouselView> brandCarousel;
    QPointer<QLabel> titleLabel;
    QPointer<QLabel> velmoLabel;
    QPointer<QPushButton> velmoIconImage;
    // Says why the grid is empty (nothing offered, or nothing under the carousels' choice).
    QPointer<QLabel> emptyLabel;

    // --- Set by the opener --------------------------------------------------------------
    bool byMenuOrder = false;
    std::optional<MenuPromotion> menuPromotion;
    std::optional<Brochures::Language> languageSelected;
    QList<qint64> promotionSelectIds;
    QList<qint64> menuBrandSelectIds;

    // --- State --------------------------------------------------------------------------
    std::optional<QList<Posters::Classification>> classifications;
    std::optional<QList<Product>> brandList;
    bool openEditPromotion = true;
    QList<PromotionListEntry> visiblePromotions;
    QList<PromotionListEntry> visiblePromotionsByPromotion;
    QList<PromotionListEntry> visiblePromotionsByOrder;
    std::optional<QList<PromotionListEntry>> unfilteredPromotions;
    std::optional<PromotionListEntry> promotionSelected;

    // The entries of `promotions` by position; with a language only that language is kept
    // and promotions not offered in it are left out. Promotions without a default language
    // (no picture to list) are left out too.
    static QList<PromotionListEntry> entries(const QList<Posters::Promotion> &promotions,
                                             std::optional<qint64> onlyLanguageId = std::nullopt);

    // The brochure road: the picker lists the promotions of the menu's language for the
    // order form to put on the menu.
    void chooseForMenu(const Menu &menu) override;

    // Narrows the grid to what both carousels stand on.
    void filterPromotions();
    // The header button: leaves the picker.
    void velmoIconAction();

    // Carousels.
    int numberOfItemsInCarousel(CarouselView *carousel) override;
    QWidget *viewForItemAt(CarouselView *carousel, int index, QWidget *reusing) override;
    void carouselCurrentItemIndexDidChange(CarouselView *carousel) override;
    qreal valueForOption(CarouselView *carousel, CarouselOption option, qreal defaultValue) override;

    // Grid.
    int numberOfItemsInSection(CollectionView *view, int section) override;
    CollectionViewCell *cellForItemAt(CollectionView *view, const IndexPath &indexPath) override;
    void didSelectItemAt(CollectionView *view, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;
    // The grid's items follow the grid's own size, which its layout settles after the
    // screen's.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildView();
    void updateItemSize();
    void sizeCarouselItems(CarouselView *carousel);
    // The number of fixed items before the brands in the brand carousel.
    int fixedBrandItems() const { return byMenuOrder ? 2 : 1; }
};
