#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/shared/BrandQrSection.h"
#include "app/kit/CarouselView.h"
#include "app/kit/PickerView.h"
#include "core/base/ApplicationKinds.h"
#include "session/NetworkResponses.h"
#include "model/catalogue/ApplicationInformation.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class RoundedUIButton;
class RoundedUITextView;

// A re-print of the brand QR units of one sent brochure order: the kind of QR support,
// the brand QR (a carousel of QR pictures per support), the units of each subtype the
// support offers and a comment. The server's answer shows, then "Continuar" goes back
// to the orders list.
class DemandBrandQrController : public FormKeyboardViewController {
    Q_OBJECT
public:
    static QString storyboardIdentifier() { return QStringLiteral("DemandBrandQrController"); }
    inline static const QString segueAllOrders = QStringLiteral("allOrdersByDemandQrSegueIdentifier");

    explicit DemandBrandQrController(QWidget *parent = nullptr);

    // --- outlets ---
    QPointer<QWidget> veloView;
    QPointer<QLabel> titleLabel;
    QPointer<PickerView> brandQrTypePicker;
    QPointer<QWidget> brandQrQuantityTableStack;
    QPointer<QLabel> brandQrQuantityTableLabel;
    QPointer<PickerView> brandQrQuantityTablePicker;
    QPointer<QWidget> brandQrQuantityDoorStack;
    QPointer<QLabel> brandQrQuantityDoorLabel;
    QPointer<PickerView> brandQrQuantityDoorPicker;
    QPointer<QWidget> brandQrQuantityTacoStack;
    QPointer<QLabel> brandQrQuantityTacoLabel;
    QPointer<PickerView> brandQrQuantityTacoPicker;
    QPointer<QWidget> brandQrQuantityMetaStack;
    QPointer<QLabel> brandQrQuantityMetaLabel;
    QPointer<PickerView> brandQrQuantityMetaPicker;
    QPointer<CarouselView> brandQrCarousel;
    QPointer<CarouselView> brandQrTacoCarousel;
    QPointer<CarouselView> brandQrMetaCarousel;
    QPointer<QLabel> brandQrCarouselLabel;
    QPointer<RoundedUITextView> commentText;
    QPointer<RoundedUIButton> sendDemandButton;
    QPointer<QPushButton> backButton;

    // --- the order, handed over by the orders screen ---
    qint64 orderId = 0;
    QString customerName;
    std::optional<qint64> brandQrId;
    std::optional<qint64> brandQrTypeId;
    int demandBrandQrWowTag = 0;

    // --- the last answer ---
    std::optional<qint64> orderStateId;
    std::optional<QString> orderStateName;
    bool canDemandQr = false;

    // --- the catalogue ---
    std::optional<BrochureType> brochureType;
    std::optional<Brochures::Type> infoBrochureType;
    std::optional<Brochures> brochure;
    std::optional<Validations> validations;
    QList<Brochures::BrandQr> unfilteredbrandQrs;

    // The QR type picker, the quantity rows and the carousels, with what they offer.
    BrandQrSection *qrSection = nullptr;

    virtual void sendDemand();
    virtual void resetForm();
    virtual void showQuantityControls(qint64 typeId, int mainIndex, int tacoIndex, int metaIndex);

    // The carousel a QR type's pictures are shown in (the table one for an unknown type).
    CarouselView *carouselForType(qint64 typeId) const;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    void buildView();
    void showVeil(bool shown);
    void demandAnswered(const DemandBrandQrErrorResponse &answer);
    void demandFailed(const NetworkError &error, const std::optional<QStringList> &messages);
    void refuseDemand(const QString &reason);

    // A demand is on its way: a second tap sends nothing until it answers.
    bool m_requestInFlight = false;
};
