#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/shared/CustomerBlock.h"
#include "app/shared/CustomerSearchViewController.h"
#include "app/shared/OrderHandOverAlerts.h"
#include "app/kit/PickerView.h"
#include "app/kit/TableView.h"
#include "session/NetworkResponses.h"
#include "core/base/OrderRequestType.h"
#include "model/catalogue/Validations.h"
#include "model/orders/MenuPromotion.h"
#include "model/orders/PromotionOrder.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "promotion/entry/PromotionListEntry.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class InputViewTextField;
class PictureView;
class QCheckBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class RoundedUIButton;
class RoundedUITextField;
class PromotionOrderHandOver;
class VeilView;

// The order form of one poster promotion, presented by the picker's "carteleriaSegue".
// In order mode it places or previews a poster order; in menu mode it appends the
// promotion, with the values given, to the brochure being edited.
class PromotionViewController : public FormKeyboardViewController,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public PickerViewDataSource,
                                public PickerViewDelegate,
                                public CustomerSearchViewControllerDelegate,
                                public OrderHandOverAlerts {
    Q_OBJECT
public:
    static QString storyboardIdentifier() { return QStringLiteral("PromotionViewController"); }
    static QString promotionImageSegue() { return QStringLiteral("promotionImageSegue"); }
    static QString previewPromotionSegue() { return QStringLiteral("previewPromotionSegue"); }

    // The promotions of the brochure menu in progress, which menu mode puts its promotion
    // on. The brochure section keeps them and this section does not link it: the program
    // installs the source (installSectionLinks); without it nothing is put on a menu.
    using MenuPromotionsSource = std::function<std::shared_ptr<QList<MenuPromotion>>()>;
    static void setMenuPromotionsSource(MenuPromotionsSource source);

    // The catalogue attribute that stands for the point of sale's logo.
    static constexpr qint64 logoAttributeId = 8;
    // Row heights of the attribute table: a list row, a text or price row; an image row
    // is the logo block's height plus the text row's.
    static constexpr int listRowHeight = 114;
    static constexpr int textRowHeight = 68;

    explicit PromotionViewController(QWidget *parent = nullptr);
    ~PromotionViewController() override;

    // Set by the picker before the form is shown.
    std::optional<PromotionListEntry> promotionSelected;
    bool byMenuOrder = false;
    std::optional<MenuPromotion> menuPromotion;

    // Outlets.
    QPointer<VeilView> veloView;
    QPointer<QLabel> veloActivityIndicator;
    QPointer<QWidget> visualizationDaysView;
    QPointer<QLabel> promotionImageView;
    QPointer<PickerView> languagePickerView;
    QList<QPointer<RoundedUITextField>> emailTextFieldList;
    QPointer<TableView> formatTable;
    QPointer<TableView> attributeTable;
    int constraintHeightTableFormat = 0;
    int attributesConstrains = 0;
    QPointer<QWidget> imageLogoStackView;
    QPointer<QFrame> imageLogoView;
    QPointer<QPushButton> attachLogoImageButton;
    QPointer<QLabel> attachLogoLabel;
    QPointer<PictureView> imageLogo;
    QPointer<QPushButton> removeImageLogoButton;
    // The point of sale: the customer code with its search and the establishment.
    QPointer<CustomerBlock> customerBlock;
    QPointer<QWidget> vigenciaStackView;
    QPointer<QCheckBox> showMenuSwitch;
    QPointer<QPlainTextEdit> freeTextForSupport;
    QPointer<RoundedUIButton> configureDaysButton;
    QPointer<QLabel> messageConfigurationDaysLabel;
    QList<QPointer<QCheckBox>> showPromotionDaySwitches; // weekdays 1 to 7
    QPointer<QPushButton> closeConfigureDaysButton;
    QPointer<InputViewTextField> dateFromTextView;
    QPointer<InputViewTextField> dateToTextView;
    QPointer<QWidget> formatsStackView;
    QPointer<QWidget> languagesStackView;
    QPointer<QWidget> customerStackView;
    QPointer<QWidget> emailsStackView;
    QPointer<QWidget> commentStackView;
    QPointer<QWidget> sendStackView;
    QPointer<QWidget> appendStackview;
    QPointer<QPushButton> previewButton; // tag 0
    QPointer<QPushButton> sendButton;    // tag 1
    QPointer<QPushButton> appendButton;
    QPointer<QPushButton> exitButton;

    // State.
    // The promotions of the brochure menu the form last appended to.
    std::shared_ptr<QList<MenuPromotion>> menuPromotions;
    QMap<qint64, bool> switchValues;        // by the format's support type
    QMap<qint64, QString> attributesToSend; // by the attribute's id
    std::optional<QUrl> previewUrl;
    std::optional<OrderRequestType> requestType;
    std::optional<qint64> customerId;
    std::optional<Validations> validations;
    // Which picture the photo picker fills: the form's logo (no row) or the image of an
    // image-attribute row. The row is kept by its number, never by its cell's widgets: a
    // cell shows a row only while the row is in view, and another row's afterwards.
    struct ImageTarget {
        std::optional<int> attributeRow;
    };
    std::optional<ImageTarget> imageTarget;
    // The target's image view now: the logo's, the row's cell's, or null while the row
    // has no cell.
    QLabel *imageViewCurrent() const;
    // The pictures chosen for image-attribute rows, by row; a cell shows its row's.
    QHash<int, QImage> attributePictures;

    // The identifier a promotion newly put on `promotions` gets: one below the smallest
    // on the menu and never above -1, so it cannot repeat one still on the menu whatever
    // was deleted in between.
    static qint64 nextMenuPromotionIdentifier(const QList<MenuPromotion> &promotions);

    // Actions.
    void comprobateAndSendAction(QObject *sender);
    void appendByOrderAction();
    void exitButtonAction();
    void switchValueChanged(QCheckBox *sender);
    void searchCustomersAction();
    void changeValueCustomer();
    void searchLogoInGallery(QPushButton *sender);
    void removeImageButtonAction(QPushButton *sender);
    void clickShowMenuSwitch();
    void configureDays();
    void closeConfigureDays();
    void doneActionFrom();
    void cancelActionFrom();
    void doneActionTo();
    void cancelActionTo();
    void showPromotionImage();

    // Operations.
    bool extractLogoAttribute();
    void updateImageControls(bool imageHidden, bool attachHidden, bool removeHidden);
    QStringList formValidationErrors(bool isSend) const;
    void checkPriceAttribute(qint64 id, const QString &value, QStringList &errors) const;
    PromotionOrder makePromotionOrder(bool save) const;
    static QString formatDateForServer(const QString &text);
    // Hands `order` to the hand-over, with what the form's checks found it lacks
    // (formValidationErrors), which the hand-over tells before anything goes.
    void submitPromotionOrder(const PromotionOrder &order, const QStringList &errors = {});

    // The placing and preview of what the form built, which the form shows; it holds the
    // placing's key from the form's opening until an answer settles it.
    QPointer<PromotionOrderHandOver> handOver;
    void showVeil(bool shown) override;
    void showPlacedOrder(const QUrl &) override {}
    void showPreview(const QUrl &url) override;
    void loadPromotionImage();
    void lookUpCustomer(qint64 identifier);
    void configureDatePicker(InputViewTextField *field, void (PromotionViewController::*done)(),
                             void (PromotionViewController::*cancel)());
    QList<MenuPromotion::PromotionAttribute> makeMenuPromotionAttributes(const QMap<qint64, QString> &values) const;

    // The photo picker's answers: a picture (null for a file that holds none), or none.
    void imagePickerDidFinishPicking(const QImage &picture);
    void imagePickerDidCancel();
    QFileDialog *imagePicker() const { return m_imagePicker; }

    // Customer search.
    void didSelectCustomer(qint64 customerId) override;

    // Text fields.
    void textFieldDidBeginEditing(QLineEdit *field) override;
    void textFieldDidEndEditing(QLineEdit *field) override;
    bool textFieldShouldChangeText(QLineEdit *field, const QString &newText) const;
    bool textFieldShouldReturn(QLineEdit *field);

    // Tables.
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;
    std::optional<int> heightForRowAt(TableView *table, const IndexPath &indexPath) override;

    // Pickers.
    int numberOfComponents(PickerView *picker) override;
    int numberOfRowsInComponent(PickerView *picker, int component) override;
    QString titleForRow(PickerView *picker, int row, int component) override;
    QWidget *viewForRow(PickerView *picker, int row, int component, QWidget *reusing) override;
    void didSelectRow(PickerView *picker, int row, int component) override;

    // The image views of an image-attribute row.
    QLabel *imageOfRow(int row) const;

signals:
    // The promotion was put on (or changed on) the brochure's menu; the form is closing.
    void promotionAppended(const MenuPromotion &promotion);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QWidget *failureVeil() const override;

private:
    void buildCustomerBlock(QWidget *page, class QVBoxLayout *form);
    void buildLogoBlock(QWidget *page, class QVBoxLayout *form);
    void buildValidityBlock(QWidget *page, class QVBoxLayout *form);
    void buildWeekdayPanel(QWidget *screen);
    void endEditing();
    // Leaves the form the way it came.
    void leaveForm();
    bool isAttributeField(const QLineEdit *field) const;
    std::optional<Attribute> attributeOfRow(int row) const;
    std::optional<Attribute> attributeWithId(qint64 id) const;
    std::optional<QString> storedMenuValue(qint64 attributeId) const;
    void recordListValue(int attributeRow, int valueRow);

    QFileDialog *m_imagePicker = nullptr;
    QPointer<QLabel> m_titleLabel;
};
