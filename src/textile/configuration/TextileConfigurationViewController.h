#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/kit/CollectionView.h"
#include "app/shared/CustomerBlock.h"
#include "app/shared/CustomerSearchViewController.h"
#include "textile/TextileScenes.h"
#include "model/catalogue/Textile.h"

#include <QList>
#include <QPointer>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class RoundedUITextField;
class VeilView;

// The first section of a textile order: the point of sale and its contact (typed, picked
// in the customer search or partly from the device's location), the text to print and
// its font. It keeps nothing of its own: it fills itself from the shared editing state
// whenever it is about to be shown and writes itself back whenever it disappears.
class TextileConfigurationViewController : public FormKeyboardViewController,
                                          public TextileSectionScreen,
                                          public CustomerSearchViewControllerDelegate,
                                          public CollectionViewDataSource,
                                          public CollectionViewDelegate {
    Q_OBJECT
public:
    explicit TextileConfigurationViewController(QWidget *parent = nullptr);
    ~TextileConfigurationViewController() override;

    // The point of sale: the customer code with its search, the establishment and, where
    // the form asks for them, the contact and the address.
    QPointer<CustomerBlock> customerBlock;
    QPointer<RoundedUITextField> customTextTextField;
    QPointer<CollectionView> fontCollectionView;
    // The font grid's height, set so that every font shows without scrolling.
    qreal fontCollectionViewHeightConstraint = 0;
    QPointer<VeilView> veilView;

    void fillForm();
    void storeForm();
    void selectTypographyCell();
    void presentCustomerSearch();
    void didSelectCustomer(qint64 customerId) override;
    bool textFieldShouldReturn(QLineEdit *field);

    void reloadFromEditingState() override { fillForm(); }

    // The catalogue's fonts in the grid's order (by position, ties in catalogue order).
    QList<Textile::Typography> typographies() const;

    int numberOfItemsInSection(CollectionView *view, int section) override;
    CollectionViewCell *cellForItemAt(CollectionView *view, const IndexPath &indexPath) override;
    void didSelectItemAt(CollectionView *view, const IndexPath &indexPath) override;

    // The screen does not turn on a tablet; the desktop window never does, so nothing in
    // the app asks.
    bool shouldAutorotate() const { return false; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutFontCollection();
    void customTextChanged();

    bool m_filling = false;
};
