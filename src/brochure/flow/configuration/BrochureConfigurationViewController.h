#pragma once

#include "brochure/flow/menu/SerializeAutoSave.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/tiles/SelectableFormat.h"
#include "brochure/flow/tiles/SelectableFormatType.h"
#include "brochure/flow/tiles/SelectableMenuFormatPrint.h"
#include "model/catalogue/Brochures.h"
#include "model/catalogue/Validations.h"
#include "app/shared/CustomerBlock.h"
#include "app/shared/CustomerSearchViewController.h"
#include "app/launch/FormKeyboardViewController.h"
#include "app/kit/RoundedUITextField.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// The first section of a brochure order: for whom the menu is made, its languages and
// price columns, paper, digital and printed-QR options, print format, blackboard format
// and orientation, and the establishment's logo. Which groups show is settled once, at
// loading, from the session's brochure kind; the form is put from the order at every
// appearance and read back into it when the menu leaves the section.
class BrochureConfigurationViewController : public FormKeyboardViewController,
                                            public CustomerSearchViewControllerDelegate,
                                            public SelectMenuFormatPrintDelegate,
                                            public SelectFormatTypeDelegate,
                                            public SelectFormatDelegate,
                                            public SerializeAutoSave {
    Q_OBJECT
public:
    static inline const QString sceneIdentifier = QStringLiteral("BrochureConfigurationViewController");
    static inline const QString previewSegueIdentifier = QStringLiteral("previewSegueIdentifier");
    static inline const QString customerSearchIdentifier = QStringLiteral("customerSearchIdentifier");

    explicit BrochureConfigurationViewController(QWidget *parent = nullptr);
    ~BrochureConfigurationViewController() override;

    // What the screen reads of the session (catalogue, open section, login answer) and
    // the order it edits; the app's by default, set by a test before the view loads.
    BrochureCatalogueSource session;
    std::function<std::shared_ptr<BrochureIntermediateData>()> orderSource;

    // --- Outlets, by group ----------------------------------------------------------------
    // The point of sale: the customer code with its search, the establishment and, where
    // the form asks for them, the contact and the address.
    CustomerBlock *customerBlock = nullptr;
    RoundedUITextField *localPhoneTextField = nullptr;
    RoundedUITextField *webSiteTextField = nullptr;
    RoundedUITextField *facebookTextField = nullptr;
    RoundedUITextField *twitterTextField = nullptr;
    RoundedUITextField *instagramTextField = nullptr;
    QComboBox *firstLanguagePicker = nullptr;
    QComboBox *secondLanguagePicker = nullptr;
    QLabel *freeTextLabel = nullptr;
    RoundedUITextField *firstFreeTextField = nullptr;
    RoundedUITextField *secondFreeTextField = nullptr;
    RoundedUITextField *thirdFreeTextField = nullptr;
    QCheckBox *secondPriceTextIsSelectedSwitch = nullptr;
    QComboBox *priceTypePicker = nullptr;
    QPushButton *attachLogoImageButton = nullptr;
    QLabel *attachLogoLabel = nullptr;
    QLabel *imageLogo = nullptr;
    QPushButton *removeImageLogoButton = nullptr;
    // Says that the order's logo text gives no picture (hidden otherwise).
    QLabel *unreadableLogoLabel = nullptr;
    QList<QPointer<QWidget>> secondPriceHideableViews;
    QList<QPointer<QWidget>> socialMediaHideableViews;
    QList<QPointer<QWidget>> secondLanguageHideableView;
    QList<QPointer<QWidget>> freeTextHideableView;
    QWidget *menuFormatPrintPaneStackView = nullptr;
    QWidget *menuFormatPrintElementsRowStack = nullptr;
    QWidget *blackboardFormatTypeElementsRowStack = nullptr;
    QWidget *orientationPaneStackView = nullptr;
    QWidget *orientationElementsRow1Stack = nullptr;
    QWidget *orientationElementsRow2Stack = nullptr;
    QWidget *digitalBrochureStackView = nullptr;
    QWidget *digitalBrouchureDemandStackView = nullptr;
    QCheckBox *digitalBrochureSwitch = nullptr;
    QCheckBox *digitalBrochureDemandSwitch = nullptr;
    QLabel *digitalBrochureLabel = nullptr;
    QLabel *digitalBrochureDemandLabel = nullptr;
    QWidget *paperBrochureStackView = nullptr;
    QCheckBox *paperBrochureSwitch = nullptr;
    QLabel *papeBrochureLabel = nullptr;
    QWidget *inclideQRStackView = nullptr;
    QCheckBox *includeQRSwitch = nullptr;
    QLabel *messageQrSupportLabel = nullptr;
    QWidget *menuFormatVisualizeStackView = nullptr;
    QWidget *menuWineFormatVisualizeStackView = nullptr;
    QComboBox *menuFormatVisualizePicker = nullptr;
    QComboBox *menuWineFormatVisualizePicker = nullptr;
    QComboBox *blackboardTypePicker = nullptr;
    QPushButton *previewButton = nullptr;

    // --- State ----------------------------------------------------------------------------
    std::optional<Brochures> brochure;
    std::optional<QList<Brochures::Language>> languagesBrochuresList;
    std::optional<bool> isSecondPriceTypeInputAllowed;
    std::optional<Validations> validations;
    bool withDigitalMenu = false;
    bool allowSelectingPaperBrochure = false;
    std::optional<QList<qint64>> priorityBrandIdentifiers;
    std::optional<QList<qint64>> priorityProductIdentifiers;
    bool showMenuFormatPrint = false;
    std::optional<Brochures::Type::Parameters> brochureTypeParameters;
    QList<Brochures::BlackBoardType> blackboardTypesFilter;
    static const QString messageToShowDemand;

    // --- Operations -----------------------------------------------------------------------
    void showFreeTextFields(qint64 count);
    bool secondPriceAllowed(BrochureType brochureType);
    // Puts the order into the form; reads the form back into the order.
    void restoreSelectionsFromOrder();
    void saveSelectionsToOrder() override;
    void showLogoControls(bool imageHidden, bool attachHidden, bool removeHidden);
    void reloadBlackboardTypePicker(std::optional<qint64> formatTypeId);
    void buildOrientationTiles(std::optional<qint64> formatTypeId);
    void deselectOtherBlackboardFormats(SelectableFormat *tile) override;
    void updatePaperDependentViews(bool paperOn, bool recompute);
    void updateDigitalOptions(bool recompute);

    // Actions.
    void isSecondPriceAllowed();
    void switchPaperBrochure();
    void switchDigitalBrochure();
    void switchDigitalBrochureDemand();
    void searchLogoInGallery();
    void removeImageButonAction();
    void previewAction();
    // The return key: on to the field tagged next, or the keyboard closes after the last.
    bool textFieldShouldReturn(QLineEdit *field);
    // The customer chosen in the customer search: looked up and copied into the form.
    void didSelectCustomer(qint64 identifier) override;

    // The logo picker's answers; a null image stands for an item that is no picture.
    void imagePickerDidFinishPicking(const QImage &picture);
    void imagePickerDidCancel();
    QFileDialog *imagePicker() const { return m_imagePicker; }

    // The online menu page of the customer code typed, or none without a code.
    std::optional<QUrl> previewAddress() const;

    // The tiles' questions (the order answers them).
    bool selectMenuFormatPrint(qint64 identifier) override;
    std::optional<bool> isMenuFormatPrintSelected(qint64 identifier) const override;
    QWidget *menuFormatPrintRow() const override { return menuFormatPrintElementsRowStack; }
    bool selectBlackboardFormatType(qint64 identifier) override;
    std::optional<bool> isBlackboardFormatTypeSelected(qint64 identifier) const override;
    QWidget *blackboardFormatTypeRow() const override { return blackboardFormatTypeElementsRowStack; }
    bool selectBlackboardFormat(qint64 identifier) override;

    std::shared_ptr<BrochureIntermediateData> order() const;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    bool isBlackboardKind() const;
    std::optional<BrochureType> sectionBrochureType() const;
    void fillPicker(QComboBox *picker, const QStringList &titles);
    void buildMenuFormatPrintTiles();
    void buildFormatTypeTiles();
    void paintOrientationTile(SelectableFormat *tile) const;
    void settleDependentViews();
    void fillFromCustomer(const Customer &customer);
    // Shows the logo (kept whole beside the scaled copy the label shows), or none.
    void setLogoPicture(const std::optional<QImage> &picture);
    // The logo of a logo text, saying so beside the logo when the text gives no picture.
    void showLogoOf(const std::optional<QString> &logoText);
    QImage logoPicture() const;

    QScrollArea *m_scroll = nullptr;
    QFileDialog *m_imagePicker = nullptr;
};
