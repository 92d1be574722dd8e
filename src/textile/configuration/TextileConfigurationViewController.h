#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/shared/CollectionView.h"
#include "app/shared/CustomerSearchViewController.h"
#include "textile/TextileScenes.h"
#include "model/catalogue/Textile.h"
#include "platform/location/LocationTypes.h"

#include <QList>
#include <QPointer>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class ReverseLocationManager;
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

    QPointer<RoundedUITextField> orvoTextField;
    QPointer<QLabel> orvoLabel;
    QPointer<QLabel> orvoAviseLabel;
    QPointer<RoundedUITextField> establishmentNameTextField;
    QPointer<RoundedUITextField> contactNameTextField;
    QPointer<RoundedUITextField> contactEmailTextField;
    QPointer<RoundedUITextField> contactTelephoneTextField;
    QPointer<RoundedUITextField> provinceTextField;
    QPointer<RoundedUITextField> municipalityTextField;
    QPointer<RoundedUITextField> postalCodeTextField;
    QPointer<RoundedUITextField> customTextTextField;
    QPointer<CollectionView> fontCollectionView;
    // The font grid's height, set so that every font shows without scrolling.
    qreal fontCollectionViewHeightConstraint = 0;
    QPointer<VeilView> veilView;
    QPointer<QPushButton> searchCustomersButton;
    QPointer<QPushButton> locateDeviceButton;

    ReverseLocationManager *locationManager();
    void fillForm();
    void storeForm();
    void selectTypographyCell();
    void presentCustomerSearch();
    void locateDevice();
    void didSelectCustomer(qint64 customerId) override;
    bool textFieldShouldReturn(QLineEdit *field);

    void reloadFromEditingState() override { fillForm(); }

    // The catalogue's fonts in the grid's order (by position, ties in catalogue order).
    QList<Textile::Typography> typographies() const;

    int numberOfItemsInSection(CollectionView *view, int section) override;
    CollectionViewCell *cellForItemAt(CollectionView *view, const IndexPath &indexPath) override;
    void didSelectItemAt(CollectionView *view, const IndexPath &indexPath) override;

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
    void handlePlacemark(const std::optional<Placemark> &placemark, const std::optional<LocationError> &error);

    QPointer<ReverseLocationManager> m_locationManager;
    bool m_filling = false;
};
