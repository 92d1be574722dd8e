#pragma once

#include "app/kit/CollectionView.h"
#include "model/catalogue/HashedResource.h"
#include "model/catalogue/SellingSheet.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;
class QVariantAnimation;
class SnappingCollectionViewLayout;

// One style of the carousel: its picture on a button, which opens the picture whole.
class ImageCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit ImageCell(QWidget *parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("imageCellId"); }

    // Shows `image` filling the cell; the index becomes the button's tag.
    void configure(const HashedResource &image, std::optional<int> index);

    QPointer<QPushButton> imageView;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// The editor's first page: the catalogue's selling-sheet styles, one at a time, with
// their place ("2/5") and arrows. The style on screen when the page is left becomes
// the sheet's style. The close button leaves the editor without keeping anything.
class StyleSelectorOrderSheet : public ViewController, public CollectionViewDataSource {
    Q_OBJECT
public:
    explicit StyleSelectorOrderSheet(QWidget *parent = nullptr);

    static QString storyboardIdentifier() { return QStringLiteral("carouselController"); }
    static QString previewSegue() { return QStringLiteral("previewStyle"); }

    QPointer<QLabel> imagenCount;
    QPointer<QPushButton> rightButton;
    QPointer<QPushButton> leftButton;
    QPointer<QPushButton> closeButton;
    QPointer<CollectionView> collectionImage;
    std::optional<HashedResource> imageToPreview;

    // The catalogue's styles by position (equal positions in catalogue order), and their
    // pictures; made anew on each use.
    static QList<SellingSheet::Style> sortedStyles();
    static QList<HashedResource> styleImages();

    // The style the carousel rests on, if any.
    std::optional<int> currentIndex() const;
    void updatePageControls();
    void showNextStyle();
    void showPreviousStyle();
    void previewStyle(QPushButton *sender);
    // Brings item `index` on screen; the label and arrows follow when it gets there.
    void scrollToStyle(int index, bool animated);

    void rightButtonAction();
    void leftButtonAction();
    void doPreviewCell(QPushButton *sender);
    void dismissButtonOrderList();

    int numberOfItemsInSection(CollectionView *view, int section) override;
    CollectionViewCell *cellForItemAt(CollectionView *view, const IndexPath &indexPath) override;

protected:
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SnappingCollectionViewLayout *layout() const;
    void fitItemsToCarousel();

    QPointer<QVariantAnimation> m_scroll;
    std::optional<int> m_pendingIndex;
    int m_scrollTarget = 0;
};
