#pragma once

#include "app/kit/CollectionView.h"
#include "model/catalogue/ActivationsInformation.h"
#include "model/orders/ActivationOrder.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QMap>
#include <QPointer>

#include <optional>

class ActivationsSendViewController;
class QLabel;
class QPushButton;
class QTextEdit;

// The elements of the chosen activation: the user keeps or drops the optional ones
// (the mandatory ones stay chosen), is told when the quota of this kind is used up,
// may read the activation's detail document, and goes on to the event form. What the
// event form had typed comes back here at its unwind and goes to the next form opened,
// so nothing is lost going back and forth.
class ActivationElementsSelectionViewController : public ViewController,
                                                  public CollectionViewDataSource,
                                                  public CollectionViewDelegate {
    Q_OBJECT
public:
    using Activation = ActivationsInformation::Definition::ActivationInformation;
    using Item = Activation::Item;
    inline static const QString showSendSceneIdentifier = QStringLiteral("showSendSceneIdentifier");
    inline static const QString showDetailSceneIdentifier = QStringLiteral("showDetailSceneIdentifier");
    inline static const QString unwindSegueIdentifier = QStringLiteral("UnwindSegueIdentifier");
    inline static const QString imageCellIdentifier = QStringLiteral("ImageCollectionViewCellIdentifier");

    explicit ActivationElementsSelectionViewController(QWidget *parent = nullptr);

    QPointer<QLabel> selectedBackgroundImageView;
    QPointer<CollectionView> imagesCollectionView;
    QPointer<CollectionView> itemsCollectionView;
    QPointer<QTextEdit> informationLabel;
    QPointer<QPushButton> detailButton;
    QPointer<QPushButton> backButton;
    QPointer<QPushButton> nextButton;

    std::optional<ActivationsInformation::Definition> selectedBrandActivation;
    std::optional<Activation> selectedActivation;
    // One flag per element of the activation, in its order; made when the view loads.
    std::optional<QList<bool>> selectedItems;
    // What the event form held when it last came back.
    std::optional<ActivationOrder> extraOrderInformation;
    QMap<qint64, QString> attributesToSend;
    bool isDateBlocked = false;

    void goToPreviousSceneWithWarning();
    void goToNextScene();
    // The event form's unwind: takes back its order, typed values and day lock.
    void unwindToDataView(ActivationsSendViewController *source);
    // The elements whose flag is set, in catalogue order.
    QList<Item> chosenItems() const;

    int numberOfItemsInSection(CollectionView *view, int section) override;
    CollectionViewCell *cellForItemAt(CollectionView *view, const IndexPath &indexPath) override;
    void didSelectItemAt(CollectionView *view, const IndexPath &indexPath) override;
    bool shouldDeselectItemAt(CollectionView *view, const IndexPath &indexPath) override;
    void didDeselectItemAt(CollectionView *view, const IndexPath &indexPath) override;

    // The screen does not turn on a tablet; the desktop window never does, so nothing in
    // the app asks.
    bool shouldAutorotate() const { return false; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutCollections();
    void setFlag(const IndexPath &indexPath, bool chosen);
    void selectFlaggedItems();
    std::optional<QColor> activationColor() const;
};
