#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/shared/OrderHandOverAlerts.h"
#include "app/kit/SharedViews.h"
#include "brochure/handover/BrochureOrderHandOver.h"
#include "model/catalogue/Brochures.h"
#include "model/catalogue/Validations.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTextEdit;

// The last section of a brochure order: the summary of what the order holds, with the
// missing data listed apart, and the buttons that hand it over: placing it (printed by
// the brewer or by the customer), previewing the server's document, and saving it as a
// named draft synchronised with the server. The hand-over decides (BrochureOrderHandOver);
// the screen shows what it reports.
class BrochureSendViewController : public FormKeyboardViewController, public OrderHandOverAlerts {
    Q_OBJECT
public:
    explicit BrochureSendViewController(QWidget *parent = nullptr);
    ~BrochureSendViewController() override;

    QPointer<QLabel> localNameLabel;
    QPointer<QLabel> styleImage;
    QPointer<QLabel> styleDigitalImage;
    QPointer<QLabel> firstBrandImage;
    QPointer<QLabel> secondBrandImage;
    QPointer<QLabel> thirdBrandImage;
    QPointer<QLabel> localLogoImage;
    QPointer<QLabel> logoLabel;
    QPointer<QLabel> orderDataInfoLeft;
    QPointer<QLabel> orderDataInfoLeftPopup;
    QPointer<QLabel> orderDataInfoLeftWarning;
    QPointer<QLabel> orderDataInfoLeftPopupWarning;
    QPointer<QLabel> orderDataInfoRight;
    QPointer<QLabel> orderDataInfoRightPopup;
    QPointer<QLabel> orderDataInfoRightWarning;
    QPointer<QLabel> orderDataInfoRightPopupWarning;
    QPointer<QTextEdit> freeTextForSupport;
    QPointer<QPushButton> makeOrderButton;
    QPointer<QWidget> orderInfoDataStackView;
    QPointer<QWidget> orderInfoBtnDataStackView;
    QPointer<QWidget> panelInfoOrderView;
    QPointer<RoundedUIButton> buidOrderWithoutPrinted;
    QPointer<QPushButton> printedMyselfButton;
    QPointer<QPushButton> printedVelmoButton;
    QPointer<QPushButton> previewButton;
    QPointer<QPushButton> saveButton;
    // The horizontal offset of the brewer-printed help button (its centring constraint).
    double printedVelmoCenterConstant = 0.0;

    std::optional<QList<Brochures::Style>> brochureStylesInfo;
    std::optional<QList<Brochures::Logo>> styleLogosInfo;
    std::optional<QList<Brochures::Language>> languagesList;
    std::optional<QList<Brochures::Price>> priceTypesList;
    std::optional<QUrl> previewURL;
    std::optional<QUrl> orderURL;
    std::optional<Brochures> brochure;
    std::optional<bool> isSecondLanguageAlowed;
    std::optional<Brochures::Type::Parameters> brochureTypeParameters;
    std::optional<Validations> validations;
    std::optional<Brochures::Type> orderType;

    void showOrderImages();
    void fillEstablishmentColumn();
    void fillCustomerColumn();
    void showPrintedMyselfHelp();
    void showPrintedByBrewerHelp();
    void askDraftName();
    void placeOrder(bool printedMyself);
    void updateLayoutForOrientation();

    void sendOrderAction() { placeOrder(false); }
    void sendOrderMyselfAction() { placeOrder(true); }
    void previewAction();
    void saveOrderAction() { askDraftName(); }
    void infoOrderAction();
    void closeInfoOrderAction();
    // The end of editing of the support comment keeps it with the customer.
    void textViewDidEndEditing(QWidget *textView) override;

    // The order's hand-over, which reports here what the screen shows.
    const std::unique_ptr<BrochureOrderHandOver> handOver;

    void showVeil(bool shown) override;
    void showPlacedOrder(const QUrl &orderURL) override;
    void showPreview(const QUrl &previewURL) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void resizeEvent(QResizeEvent *event) override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    void buildView();
    void endEditing();
    // The menu's veil was asked for by this screen and not yet taken away.
    bool m_veilShown = false;
    void applyPrintingChoices();
    // A style's first picture (or the no-style picture without a choice) and a chosen
    // logo's picture, through the image cache; an identifier not in the catalogue shows none.
    void showStylePicture(QLabel *view, std::optional<qint64> styleId);
    void showLogoPicture(QLabel *view, qint64 logoId);
};
