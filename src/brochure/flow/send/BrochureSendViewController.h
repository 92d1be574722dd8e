#pragma once

#include "core/NetworkResponses.h"
#include "core/OrderRequestType.h"
#include "model/brochure/SaveBrochuresOrder.h"
#include "model/brochure/SaveBrochuresOrderResponse.h"
#include "model/catalogue/Brochures.h"
#include "model/catalogue/Validations.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTextEdit;

// The last section of a brochure order: the summary of what the order holds, with the
// missing data listed apart, and the ways to hand it over: placing it (printed by the
// brewer or by the customer), previewing the server's document, and saving it as a
// named draft synchronised with the server; offline a placing goes to the outbox and a
// save to the background uploader.
class BrochureSendViewController : public ViewController {
    Q_OBJECT
public:
    explicit BrochureSendViewController(QWidget *parent = nullptr);
    ~BrochureSendViewController() override;

    // What a save-and-sync does when the server cannot take it now: hand the order of
    // the editing state to the background uploader (OrderSyncManager::shared() unless
    // replaced; tests install a recorder). Null puts the shared uploader back.
    static void setPendingOrderSync(std::function<void()> sync);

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
    QPointer<QPushButton> buidOrderWithoutPrinted;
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
    void validateOrder(OrderRequestType requestType);
    void sendOrder(OrderRequestType requestType);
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
    void textViewDidEndEditing();

    void saveOrderInOutbox();
    void handleOrderResponse(const SaveBrochuresOrderResponse &response, OrderRequestType requestType,
                             SaveBrochuresOrder order);
    void handleOrderFailure(const NetworkError &error, const std::optional<QStringList> &messages,
                            const SaveBrochuresOrder &order, OrderRequestType requestType);
    void saveDraft(const QString &name);
    void overwriteDraft();

    // The draft-name filter: letters a-z and A-Z, digits and whitespace only.
    static bool allowsDraftName(const QString &text);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    void buildView();
    void endEditing();
    void showOneButtonAlert(const QString &title, const QString &message);
    void applyPrintingChoices();

    std::optional<SaveBrochuresOrder> m_draft;
};
