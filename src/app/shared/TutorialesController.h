#pragma once

#include "app/kit/CarouselView.h"
#include "app/kit/CellImageCarousel.h"
#include "app/kit/CollectionView.h"

#include "model/catalogue/ApplicationInformation.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

#include <QLabel>
#include <QPushButton>

// A thumbnail of the manuals grid.
class ManualCellImageCarousel : public CellImageCarousel {
    Q_OBJECT
public:
    explicit ManualCellImageCarousel(QWidget *parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("collectionViewCell"); }
};

// The user manuals of the catalogue: the types in a carousel at the top, the manuals of
// the centred type as a grid of thumbnails; a tapped one opens its page in the web
// preview. Works on the catalogue already loaded; asks the server nothing.
class TutorialesController : public ViewController,
                             public CollectionViewDataSource,
                             public CollectionViewDelegate,
                             public CarouselDataSource,
                             public CarouselDelegate {
    Q_OBJECT
public:
    static QString storyboardIdentifier() { return QStringLiteral("TutorialesController"); }
    inline static const QString previewSegueIdentifier = QStringLiteral("previewSegueIdentifier");
    // The web preview's scene, made when a manual opens.
    inline static const QString previewSceneIdentifier = QStringLiteral("WebPreviewViewController");

    explicit TutorialesController(QWidget *parent = nullptr);

    QPointer<CollectionView> collectionTutorialImages;
    QPointer<CarouselView> typeCarousel;
    QPointer<QPushButton> closeButton;
    std::optional<QList<ApplicationInformation::Manual>> manuales;
    std::optional<QList<ApplicationInformation::Manual>> unfilteredManuales;
    std::optional<QStringList> manualTypes;
    std::optional<ApplicationInformation::Manual> manualSelected;

    virtual void closeSceneAction();

    // How the app's main screen comes back (the app delegate's main navigation); set once
    // by the app.
    static std::function<void()> &showMainScreen();

    // Grid.
    int numberOfItemsInSection(CollectionView *view, int section) override;
    CollectionViewCell *cellForItemAt(CollectionView *view, const IndexPath &indexPath) override;
    void didSelectItemAt(CollectionView *view, const IndexPath &indexPath) override;
    // Carousel.
    int numberOfItemsInCarousel(CarouselView *carousel) override;
    QWidget *viewForItemAt(CarouselView *carousel, int index, QWidget *reusing) override;
    void carouselCurrentItemIndexDidChange(CarouselView *carousel) override;
    qreal valueForOption(CarouselView *carousel, CarouselOption option, qreal defaultValue) override;

    // Two columns and three rows fill the grid.
    void sizeGridItems();

protected:
    void viewDidLoad() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<ApplicationInformation::Manual> manualsOfType(const QString &type) const;
};
