/*
 * Shows the summary of the brochure order being edited and hands that order over for placing,
 * preview or saving as a draft. The catalogue data is taken once in viewDidLoad, while
 * viewWillAppear reads the shared BrochureIntermediateData again on each visit and refills the
 * pictures, the text columns and their red warnings. The columns exist twice, in place and in a
 * panel, and the window's shape decides how the user reaches them. The buttons end any editing and
 * pass the request to handOver; showVeil, showPlacedOrder and showPreview bring its progress and
 * results to the screen.
 */
#include "brochure/flow/send/BrochureSendViewController.h"

#include "app/preview/WebPreviewViewController.h"
#include "app/kit/FittedPictureLabel.h"
#include "app/kit/SharedImages.h"
#include "app/kit/SharedStyle.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "core/base/AppFormatter.h"
#include "core/base/AppNotifications.h"
#include "session/AppSingleton.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/Storyboard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString previewSegue = QStringLiteral("previewSegueIdentifier");
// The app's own picture shown where no style has been chosen.
const QString noStyleImageName = QStringLiteral("ImagenSinEstilo");

ImageResource cacheResource(const HashedResource &resource)
{
    return ImageResource{resource.cacheKey, resource.downloadURL};
}

// A missing count is written as 0, so callers that want a "sin especificar" warning must test for
// the value themselves.
QString number(std::optional<qint64> value)
{
    return AppFormatter::shared().integerFormatter.string(double(value.value_or(0)));
}

bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// Adds one row to what the label already holds. A label must therefore be emptied before it is
// refilled, or a second visit to the screen would repeat its rows.
void append(QLabel *label, const QString &line, bool lineFeed = true)
{
    label->setText(label->text() + line + (lineFeed ? QStringLiteral("\n") : QString()));
}

// Gives nothing both when no section is open and when the open one is not a brochure, so callers
// need only one test before using the kind.
std::optional<BrochureType> openBrochureType()
{
    const auto &section = AppSingleton::shared().actualSection;
    if (!section || section->kind() != SectionIdentifier::Case::Brochure)
        return std::nullopt;
    return section->brochureType();
}

QLabel *makeLabel(QWidget *parent, const QString &name, QLayout *layout)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

// A picture shown whole inside its box, whatever size the server's picture
// comes in, so a large one never stretches the summary.
// It takes its room from the layout like any label, from a larger hint.
class SummaryPicture : public FittedPictureLabel {
public:
    explicit SummaryPicture(QWidget *parent) : FittedPictureLabel(parent)
    {
        // Preferred in both directions lets the layout shrink the picture from its 160 pixel hint
        // down to 48, or stretch it when there is room.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return QSize(160, 160); }
    QSize minimumSizeHint() const override { return QSize(48, 48); }
};

QLabel *makeImageView(QWidget *parent, const QString &name, QLayout *layout)
{
    auto *view = new SummaryPicture(parent);
    view->setObjectName(name);
    layout->addWidget(view);
    return view;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &title, QLayout *layout)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}
}

// The hand-over object receives a reference to this screen before buildView has run, so the
// widgets do not exist yet while it is being constructed.
BrochureSendViewController::BrochureSendViewController(QWidget *parent)
    : FormKeyboardViewController(parent),
      OrderHandOverAlerts(this),
      handOver(std::make_unique<BrochureOrderHandOver>(*this))
{
    setObjectName(QStringLiteral("BrochureSendViewController"));
    SharedStyle::applyDarkScreen(this);
    buildView();
    registerSegue(previewSegue, SegueKind::Present, Storyboard::mainName(), QStringLiteral("WebPreviewViewController"));
}

BrochureSendViewController::~BrochureSendViewController()
{
    // A screen that goes with its request under way leaves no veil over the menu.
    if (m_veilShown)
        AppNotification::postVisibilityVeilView(false);
}

void BrochureSendViewController::buildView()
{
    // Widgets get their parent on creation and are destroyed with it; the member pointers only
    // refer to them. The order of the calls below is the order on the screen, from top to bottom.
    auto *layout = new QVBoxLayout(this);
    localNameLabel = makeLabel(this, QStringLiteral("localNameLabel"), layout);

    auto *images = new QHBoxLayout;
    layout->addLayout(images);
    styleImage = makeImageView(this, QStringLiteral("styleImage"), images);
    styleDigitalImage = makeImageView(this, QStringLiteral("styleDigitalImage"), images);
    firstBrandImage = makeImageView(this, QStringLiteral("firstBrandImage"), images);
    secondBrandImage = makeImageView(this, QStringLiteral("secondBrandImage"), images);
    thirdBrandImage = makeImageView(this, QStringLiteral("thirdBrandImage"), images);
    localLogoImage = makeImageView(this, QStringLiteral("localLogoImage"), images);
    logoLabel = makeLabel(this, QStringLiteral("logoLabel"), images);

    // Portrait shows the columns in place; landscape shows a button row that opens them
    // in the information panel.
    orderInfoDataStackView = new QWidget(this);
    auto *columns = new QHBoxLayout(orderInfoDataStackView);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    orderDataInfoLeft = makeLabel(orderInfoDataStackView, QStringLiteral("orderDataInfoLeft"), left);
    orderDataInfoLeftWarning = makeLabel(orderInfoDataStackView, QStringLiteral("orderDataInfoLeftWarning"), left);
    orderDataInfoLeftWarning->setStyleSheet(QStringLiteral("color: red;"));
    orderDataInfoRight = makeLabel(orderInfoDataStackView, QStringLiteral("orderDataInfoRight"), right);
    orderDataInfoRightWarning = makeLabel(orderInfoDataStackView, QStringLiteral("orderDataInfoRightWarning"), right);
    orderDataInfoRightWarning->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(orderInfoDataStackView);

    orderInfoBtnDataStackView = new QWidget(this);
    auto *infoRow = new QHBoxLayout(orderInfoBtnDataStackView);
    auto *infoButton = makeButton(orderInfoBtnDataStackView, QStringLiteral("infoOrderButton"),
                                  QStringLiteral("Datos del pedido"), infoRow);
    connect(infoButton, &QPushButton::clicked, this, [this] { infoOrderAction(); });
    layout->addWidget(orderInfoBtnDataStackView);

    panelInfoOrderView = new QWidget(this);
    panelInfoOrderView->setObjectName(QStringLiteral("panelInfoOrderView"));
    // Holds a second set of the four column labels: left texts in grid column 0, right texts in
    // column 1, each warning under its text. viewWillAppear copies the contents over, so nothing
    // is filled in here.
    auto *panel = new QGridLayout(panelInfoOrderView);
    orderDataInfoLeftPopup = new QLabel(panelInfoOrderView);
    orderDataInfoLeftPopupWarning = new QLabel(panelInfoOrderView);
    orderDataInfoRightPopup = new QLabel(panelInfoOrderView);
    orderDataInfoRightPopupWarning = new QLabel(panelInfoOrderView);
    panel->addWidget(orderDataInfoLeftPopup, 0, 0);
    panel->addWidget(orderDataInfoLeftPopupWarning, 1, 0);
    panel->addWidget(orderDataInfoRightPopup, 0, 1);
    panel->addWidget(orderDataInfoRightPopupWarning, 1, 1);
    auto *closeInfo = new QPushButton(QStringLiteral("Cerrar"), panelInfoOrderView);
    SharedStyle::backButton(closeInfo);
    closeInfo->setObjectName(QStringLiteral("closeInfoOrderButton"));
    connect(closeInfo, &QPushButton::clicked, this, [this] { closeInfoOrderAction(); });
    // The way out at the top right of the panel, as on every screen.
    panel->addWidget(closeInfo, 0, 2, Qt::AlignTop);
    // The panel starts closed; infoOrderAction and closeInfoOrderAction are the pair that shows
    // and hides it.
    panelInfoOrderView->hide();
    layout->addWidget(panelInfoOrderView);

    auto *supportLabel = new QLabel(QStringLiteral("Comentario para el equipo de soporte"), this);
    supportLabel->setObjectName(QStringLiteral("freeTextForSupportLabel"));
    layout->addWidget(supportLabel);
    freeTextForSupport = new QTextEdit(this);
    freeTextForSupport->setObjectName(QStringLiteral("freeTextForSupport"));
    freeTextForSupport->setPlaceholderText(QStringLiteral("Indicaciones sobre el logotipo o el pedido"));
    supportLabel->setBuddy(freeTextForSupport);
    // The cap keeps the comment box from taking the spare height, which goes to the stretch below
    // it and leaves the action buttons at the bottom.
    freeTextForSupport->setMaximumHeight(160);
    layout->addWidget(freeTextForSupport);
    layout->addStretch(1);

    auto *actions = new QHBoxLayout;
    layout->addLayout(actions);
    makeOrderButton = makeButton(this, QStringLiteral("makeOrderButton"), QStringLiteral("Realizar pedido con impresión"),
                                 actions);
    SharedStyle::primaryButton(makeOrderButton);
    printedVelmoButton = makeButton(this, QStringLiteral("printedVelmoButton"), QStringLiteral("?"), actions);
    // Built by hand because makeButton creates a plain QPushButton and this one is a
    // RoundedUIButton; the name and the place in the row are set the same way.
    buidOrderWithoutPrinted = new RoundedUIButton(QStringLiteral("Realizar pedido sin impresión"), this);
    SharedStyle::primaryButton(buidOrderWithoutPrinted);
    buidOrderWithoutPrinted->setObjectName(QStringLiteral("buidOrderWithoutPrinted"));
    actions->addWidget(buidOrderWithoutPrinted);
    printedMyselfButton = makeButton(this, QStringLiteral("printedMyselfButton"), QStringLiteral("?"), actions);
    previewButton = makeButton(this, QStringLiteral("previewButton"), QStringLiteral("Previsualizar"), actions);
    saveButton = makeButton(this, QStringLiteral("saveButton"), QStringLiteral("Guardar como"), actions);
    // Passing this as the context ends each connection when the screen is destroyed, so no lambda
    // runs with a dangling pointer.
    connect(makeOrderButton, &QPushButton::clicked, this, [this] { sendOrderAction(); });
    connect(buidOrderWithoutPrinted, &QPushButton::clicked, this, [this] { sendOrderMyselfAction(); });
    connect(printedVelmoButton, &QPushButton::clicked, this, [this] { showPrintedByBrewerHelp(); });
    connect(printedMyselfButton, &QPushButton::clicked, this, [this] { showPrintedMyselfHelp(); });
    connect(previewButton, &QPushButton::clicked, this, [this] { previewAction(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveOrderAction(); });
}

// --- set-up and summary ------------------------------------------------------------

void BrochureSendViewController::viewDidLoad()
{
    FormKeyboardViewController::viewDidLoad();
    // Without a catalogue these members stay unset, and the summary code tests each before reading
    // it. The screen then still opens, with names and pictures it cannot look up left out or
    // reported as missing.
    const auto &catalogue = AppSingleton::shared().applicationInformation;
    if (catalogue) {
        validations = catalogue->validations;
        brochure = catalogue->brochures;
        if (brochure) {
            brochureStylesInfo = brochure->styles;
            languagesList = brochure->languages;
            priceTypesList = brochure->prices;
        }
    }
    // With no brochure open there is no kind to adapt to, so the buttons keep the captions given
    // by buildView.
    const auto type = openBrochureType();
    if (!type)
        return;
    if (brochure)
        orderType = brochure->type(*type);
    // A kind the catalogue does not know leaves the parameters empty, which later code treats as
    // every optional feature being off.
    brochureTypeParameters = orderType ? orderType->parameters : std::nullopt;
    if (brochureTypeParameters)
        isSecondLanguageAlowed = brochureTypeParameters->multiLanguage;
    // The caption follows the kind: a video has nothing to print, so it does not mention printing,
    // and an encarte is ordered without it. The help button about printing is likewise hidden for
    // a video.
    if (*type == BrochureType::video)
        makeOrderButton->setText(QStringLiteral("Realizar pedido"));
    else if (*type == BrochureType::encarte)
        makeOrderButton->setText(QStringLiteral("Realizar pedido sin impresión"));
    else
        makeOrderButton->setText(QStringLiteral("Realizar pedido con impresión"));
    printedVelmoButton->setVisible(*type != BrochureType::video);
}

void BrochureSendViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    const auto order = BrochureIntermediateData::shared();
    // Dropped first, so that an order whose style was changed or removed since the last visit does
    // not keep the logos of the earlier style.
    styleLogosInfo.reset();
    if (const auto styleId = order->selectedStyle(); styleId && brochureStylesInfo && brochure) {
        for (const auto &style : *brochureStylesInfo) {
            if (style.id != *styleId)
                continue;
            // Collects the logos in the order the style lists them and skips identifiers the
            // catalogue lacks. A style listing 7, 3 and 9 in a catalogue with only logos 3 and 7
            // gives 7, then 3.
            QList<Brochures::Logo> logos;
            for (qint64 logoId : style.logotypeIdentifiers) {
                for (const auto &logo : brochure->logos) {
                    if (logo.id == logoId) {
                        logos.append(logo);
                        break;
                    }
                }
            }
            styleLogosInfo = logos;
            break;
        }
    }
    // Must come after styleLogosInfo is rebuilt, because showLogoPicture looks the brand pictures
    // up in that list.
    showOrderImages();
    fillEstablishmentColumn();
    fillCustomerColumn();

    // The panel labels are copies, so this has to run after both columns are filled. A row added
    // to a column later would not reach the panel until the next visit.
    const std::pair<QLabel *, QLabel *> pairs[] = {{orderDataInfoLeft, orderDataInfoLeftPopup},
                                                   {orderDataInfoLeftWarning, orderDataInfoLeftPopupWarning},
                                                   {orderDataInfoRight, orderDataInfoRightPopup},
                                                   {orderDataInfoRightWarning, orderDataInfoRightPopupWarning}};
    for (const auto &[label, popup] : pairs) {
        popup->setText(label->text());
        label->setHidden(label->text().isEmpty());
        // isHidden reads the flag just set on the label itself. isVisible would not do here: it is
        // also false while a parent is hidden, as the columns are in landscape, and the panel
        // would then come up empty.
        popup->setHidden(label->isHidden());
    }
    const auto &customer = order->customerInformation;
    // The text box is set on each visit, to an empty text if the order has no customer data or no
    // comment, so it reflects the shared order and not what was typed for an earlier one.
    freeTextForSupport->setPlainText(customer ? customer->commentImageLogo.value_or(QString()) : QString());
    applyPrintingChoices();
}

void BrochureSendViewController::applyPrintingChoices()
{
    // Ordering without printing is offered only if both the brochure kind and the general
    // validations allow it; when either is unknown the button and its help stay hidden.
    const bool offered = brochureTypeParameters && brochureTypeParameters->withPrinter && validations
                         && validations->withPrintedMyself;
    printedMyselfButton->setVisible(offered);
    buidOrderWithoutPrinted->setVisible(offered);
    if (offered)
        printedVelmoCenterConstant = -22.0;
}

void BrochureSendViewController::showStylePicture(QLabel *view, std::optional<qint64> styleId)
{
    // Cleared at once so the previous style's picture does not stand there while the new one
    // loads.
    view->clear();
    if (!styleId) {
        // The empty key also drops a picture of an earlier style still on its way.
        ImageLoading::setImage(view, ImageResource{}, SharedImages::named(noStyleImageName));
        return;
    }
    // A chosen style that the catalogue lacks leaves this empty, and the box stays blank. The "no
    // style" picture is kept for orders where nothing was chosen.
    std::optional<HashedResource> picture;
    if (brochureStylesInfo) {
        for (const auto &style : *brochureStylesInfo) {
            if (style.id == *styleId) {
                picture = style.firstImage;
                break;
            }
        }
    }
    ImageLoading::setImage(view, picture ? cacheResource(*picture) : ImageResource{});
}

// Searches only the logos of the selected paper style, not the whole catalogue, so a brand that
// does not belong to that style shows a blank box.
void BrochureSendViewController::showLogoPicture(QLabel *view, qint64 logoId)
{
    view->clear();
    std::optional<HashedResource> picture;
    if (styleLogosInfo) {
        for (const auto &logo : *styleLogosInfo) {
            if (logo.id == logoId) {
                picture = logo.image;
                break;
            }
        }
    }
    ImageLoading::setImage(view, picture ? cacheResource(*picture) : ImageResource{});
}

void BrochureSendViewController::showOrderImages()
{
    const auto order = BrochureIntermediateData::shared();
    // The digital style is loaded only when its box is shown, which avoids a download for a
    // picture nobody would see.
    styleDigitalImage->setVisible(order->includeDigitalBrochure);
    if (order->includeDigitalBrochure)
        showStylePicture(styleDigitalImage, order->selectedStyleDigital());

    // A kind that allows a digital PDF shows the paper style and brands even when no paper
    // brochure is ordered.
    const bool paper = order->includePaperBrochure || (brochureTypeParameters && brochureTypeParameters->allowDigitalPdf);
    styleImage->setVisible(paper);
    firstBrandImage->setVisible(paper);
    secondBrandImage->setVisible(paper);
    thirdBrandImage->setVisible(paper);
    if (paper) {
        showStylePicture(styleImage, order->selectedStyle());
        if (const auto logos = order->selectedLogos()) {
            showLogoPicture(firstBrandImage, logos->firstIdentifier);
            showLogoPicture(secondBrandImage, logos->secondIdentifier);
            showLogoPicture(thirdBrandImage, logos->thirdIdentifier);
        } else {
            // Overrides the visibility set above: with no brands chosen, three blank boxes would
            // only take room. The next visit sets it afresh.
            firstBrandImage->hide();
            secondBrandImage->hide();
            thirdBrandImage->hide();
        }
    }

    const auto &customer = order->customerInformation;
    if (!customer || !customer->imageLogo) {
        localLogoImage->hide();
        logoLabel->setText(QStringLiteral("Sin logotipo"));
        return;
    }
    const QString &logo = *customer->imageLogo;
    // The picture is stored as text in the form of a data URL, where the Base64 part starts after
    // the first comma. From "data:image/png;base64,iVBO" only "iVBO" is decoded; a text without a
    // comma yields no picture.
    const qsizetype comma = logo.indexOf(QLatin1Char(','));
    QPixmap picture;
    if (comma >= 0) {
        // Strict decoding makes a damaged text fail as a whole, where the default would skip the
        // bad characters and pass on altered bytes.
        const auto decoded = QByteArray::fromBase64Encoding(logo.mid(comma + 1).toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && !decoded.decoded.isEmpty())
            picture.loadFromData(decoded.decoded);
    }
    // Reached with a null picture when there was no comma, the Base64 was bad or Qt could not read
    // the image; clearing removes the picture of an earlier visit.
    if (picture.isNull())
        localLogoImage->clear();
    else
        localLogoImage->setPixmap(picture);
}

void BrochureSendViewController::fillEstablishmentColumn()
{
    const auto order = BrochureIntermediateData::shared();
    // Both labels are emptied first because append only adds to them.
    orderDataInfoLeft->setText(QString());
    orderDataInfoLeftWarning->setText(QString());
    const auto &customer = order->customerInformation;
    if (customer && !customer->name.isEmpty()) {
        append(orderDataInfoLeft, customer->name);
        localNameLabel->setText(customer->name);
        localNameLabel->setStyleSheet(QString());
    } else {
        // A missing name is reported twice, in the heading and among the warnings. The style sheet
        // is set in both branches so the red goes away once a name has been entered.
        localNameLabel->setText(QStringLiteral("Nombre del local no especificado"));
        localNameLabel->setStyleSheet(QStringLiteral("color: red;"));
        append(orderDataInfoLeftWarning, QStringLiteral("Nombre del local no especificado"));
    }
    if (customer) {
        // These details are optional: the ones with text get a row, and the others are left out
        // without a warning.
        for (const auto *value : {&customer->localPhone, &customer->url, &customer->facebook, &customer->twitter,
                                  &customer->instagram}) {
            if (hasText(*value))
                append(orderDataInfoLeft, **value);
        }
    }
    // What follows depends on the brochure kind, so without an open brochure the column ends with
    // the customer's own details.
    if (!openBrochureType())
        return;
    if (customer && brochureTypeParameters) {
        const std::optional<QString> *texts[] = {&customer->freeText1, &customer->freeText2, &customer->freeText3};
        // The catalogue sets how many free texts the kind uses, but the array holds three.
        // Clamping keeps the index valid: a value of 5 reads three texts, and -1 reads none.
        const qint64 count = std::clamp<qint64>(brochureTypeParameters->freeTextNumberOfFields, 0, 3);
        for (qint64 i = 0; i < count; ++i) {
            if (*texts[i])
                append(orderDataInfoLeft, **texts[i]);
        }
    }
    if (brochureTypeParameters && brochureTypeParameters->allowOrderSheet) {
        // Points into the catalogue's list and is used straight away, so nothing is copied. It
        // stays null both when no sheet is chosen and when the chosen one is not in the catalogue,
        // and the two cases read the same in the summary.
        const Brochures::OrderSheet *sheet = nullptr;
        if (const auto id = order->selectedOrderSheet(); id && brochure) {
            for (const auto &entry : brochure->orderSheets) {
                if (entry.id == *id) {
                    sheet = &entry;
                    break;
                }
            }
        }
        append(orderDataInfoLeft, sheet ? QStringLiteral("Comandero: ") + sheet->name + QStringLiteral(" (")
                                              + sheet->reference + QLatin1Char(')')
                                        : QStringLiteral("Comandero: no seleccionado"));
    }
    if (brochureTypeParameters && brochureTypeParameters->withPennantBrand) {
        // Resolved in the same way as the order sheet: a pennant the catalogue does not list is
        // shown as not selected.
        const Brochures::PennantBrand *pennant = nullptr;
        if (const auto id = order->selectedPennantBrand(); id && brochure) {
            for (const auto &entry : brochure->pennantBrands) {
                if (entry.id == *id) {
                    pennant = &entry;
                    break;
                }
            }
        }
        append(orderDataInfoLeft, pennant ? QStringLiteral("Banderín de marca: ") + pennant->name + QLatin1Char(' ')
                                          : QStringLiteral("Banderín de marca: no seleccionado"));
    }
}

void BrochureSendViewController::fillCustomerColumn()
{
    const auto order = BrochureIntermediateData::shared();
    orderDataInfoRight->setText(QString());
    orderDataInfoRightWarning->setText(QString());
    const auto &customer = order->customerInformation;
    // Each row pairs a value with the warning to show in its absence. Without customer data the
    // pointers are null and all three warnings appear; otherwise they refer to the shared order,
    // which must stay unchanged during the loop.
    const std::pair<const std::optional<QString> *, QString> contactRows[] = {
        {customer ? &customer->contact : nullptr, QStringLiteral("Nombre del cliente sin especificar")},
        {customer ? &customer->email : nullptr, QStringLiteral("Email del cliente sin especificar")},
        {customer ? &customer->telephone : nullptr, QStringLiteral("Teléfono de contacto del cliente sin especificar")}};
    for (const auto &[value, missing] : contactRows) {
        if (value && hasText(*value))
            append(orderDataInfoRight, **value);
        else
            append(orderDataInfoRightWarning, missing);
    }

    // Returns nothing when the catalogue has no language list or lacks the identifier, so a caller
    // cannot tell an unknown language from an absent list.
    auto languageName = [this](qint64 id) -> std::optional<QString> {
        if (languagesList) {
            for (const auto &language : *languagesList) {
                if (language.id == id)
                    return language.name;
            }
        }
        return std::nullopt;
    };
    const auto languages = order->selectedLanguages();
    // The main language is required, so one that is missing or cannot be resolved gives a warning.
    // A second language is optional and is left out quietly in that case.
    const auto mainName = languages ? languageName(languages->main) : std::nullopt;
    if (mainName)
        append(orderDataInfoRight, *mainName);
    else
        append(orderDataInfoRightWarning, QStringLiteral("Idioma principal sin especificar"));
    if (languages && languages->secondary) {
        if (const auto name = languageName(*languages->secondary))
            append(orderDataInfoRight, *name);
    }

    // With neither paper nor digital ordered there is nothing to count, so one general warning
    // replaces the separate rows.
    if (!order->includePaperBrochure && !order->includeDigitalBrochure) {
        append(orderDataInfoRightWarning, QStringLiteral("Nº de unidades sin especificar"));
    } else {
        const auto &counts = order->selectedNumberOfBrochures;
        // The counts are used only once languages have been chosen too. Counts without a choice of
        // languages are reported as not specified.
        const bool numbersSet = order->selectedLanguageIdentifiers && counts;
        if (order->includePaperBrochure) {
            if (numbersSet)
                append(orderDataInfoRight, QStringLiteral("Nº de cartas: ") + number(counts->main));
            else
                append(orderDataInfoRightWarning, QStringLiteral("Nº de cartas sin especificar"));
            // The count for the second price appears only if the kind prints one, the order has
            // one and the catalogue knows its name. For a price named "Terraza" with a count of 20
            // the row reads "Nº de cartas de Terraza: 20"; with no count, the same caption goes to
            // the warnings.
            if (brochureTypeParameters && brochureTypeParameters->printSecondPrice && priceTypesList) {
                if (const auto second = order->selectedSecondPriceType()) {
                    for (const auto &price : *priceTypesList) {
                        if (price.id != *second)
                            continue;
                        if (numbersSet && counts->secondary)
                            append(orderDataInfoRight, QStringLiteral("Nº de cartas de ") + price.name
                                                           + QStringLiteral(": ") + number(counts->secondary));
                        else
                            append(orderDataInfoRightWarning,
                                   QStringLiteral("Nº de cartas de ") + price.name + QStringLiteral(" sin especificar"));
                        break;
                    }
                }
            }
        }
        if (order->printDigitalBrochure) {
            // The type decides which quantities matter: 1 has separate table and door stickers, 2
            // and 3 have a single count each. An unset type counts as 0 and, like an unknown one,
            // adds no row. A quantity that is not set prints as 0, not as a warning.
            switch (order->selectedBrandQrType().value_or(0)) {
            case 1:
                append(orderDataInfoRight, QStringLiteral("Nº vinilos mesa: ") + number(order->selectedQuantityQr));
                append(orderDataInfoRight,
                       QStringLiteral("Nº vinilos puerta: ") + number(order->selectedQuantityQrCircular));
                break;
            case 2:
                append(orderDataInfoRight, QStringLiteral("Nº tacos de madera: ") + number(order->selectedQuantityQrTaco));
                break;
            case 3:
                append(orderDataInfoRight,
                       QStringLiteral("Nº tacos de metacrilato: ") + number(order->selectedQuantityQrMeta));
                break;
            default:
                break;
            }
        }
    }
    // The last row of the column, so it is added without a line feed.
    if (brochureTypeParameters && brochureTypeParameters->withPennants && order->withPennant)
        append(orderDataInfoRight, QStringLiteral("Pedido con banderines"), false);
}

void BrochureSendViewController::showPrintedMyselfHelp()
{
    showMessage(QStringLiteral("Información"), validations ? validations->printedMyselfHelptext : QString());
}

void BrochureSendViewController::showPrintedByBrewerHelp()
{
    QString text;
    // For a kind without a printer this button explains the same thing as the one for printing it
    // oneself. Without validations the message opens with an empty text.
    if (validations)
        text = brochureTypeParameters && brochureTypeParameters->withPrinter ? validations->printedVelmoHelptext
                                                                              : validations->printedMyselfHelptext;
    showMessage(QStringLiteral("Información"), text);
}

void BrochureSendViewController::infoOrderAction()
{
    panelInfoOrderView->show();
}

void BrochureSendViewController::closeInfoOrderAction()
{
    panelInfoOrderView->hide();
}

void BrochureSendViewController::textViewDidEndEditing(QWidget *textView)
{
    FormKeyboardViewController::textViewDidEndEditing(textView);
    if (textView != freeTextForSupport)
        return;
    // Writes the comment into the shared order, where viewWillAppear reads it back. The comment is
    // part of the customer data, so it is stored only when the order has that data.
    auto order = BrochureIntermediateData::shared();
    if (order->customerInformation)
        order->customerInformation->commentImageLogo = freeTextForSupport->toPlainText();
}

void BrochureSendViewController::updateLayoutForOrientation()
{
    // The window's shape stands for the device's orientation.
    const QWidget *frame = window() ? window() : this;
    // A square window counts as portrait. The two calls below take opposite values, so either the
    // columns or the button that opens them is on show, not both.
    const bool landscape = frame->width() > frame->height();
    orderInfoDataStackView->setHidden(landscape);
    orderInfoBtnDataStackView->setHidden(!landscape);
}

void BrochureSendViewController::resizeEvent(QResizeEvent *event)
{
    // Qt sends a resize event before a widget is first shown, so the choice between columns and
    // button is already made when the screen appears.
    FormKeyboardViewController::resizeEvent(event);
    updateLayoutForOrientation();
}

// --- handing the order over --------------------------------------------------------

void BrochureSendViewController::endEditing()
{
    // Taking the focus away lets a field that reacts to losing it finish before the order is read.
    // focusWidget gives null when no child has had the focus, and then there is nothing to do.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

void BrochureSendViewController::placeOrder(bool printedMyself)
{
    // Editing ends before the hand-over starts, here as in previewAction and askDraftName, so that
    // what was just typed can still reach the order.
    endEditing();
    handOver->placeOrder(printedMyself);
}

void BrochureSendViewController::previewAction()
{
    endEditing();
    // A preview goes through the same hand-over object as a real order, told apart by its request
    // type; its address comes back through showPreview.
    handOver->validateOrder(OrderRequestType::sendPreview);
}

void BrochureSendViewController::askDraftName()
{
    endEditing();
    handOver->askDraftName();
}

void BrochureSendViewController::showVeil(bool shown)
{
    // The veil is the brochure menu's, which covers this screen too.
    m_veilShown = shown;
    AppNotification::postVisibilityVeilView(shown);
}

void BrochureSendViewController::showPlacedOrder(const QUrl &url)
{
    // Once the order is placed there is no printing choice left, so those buttons go, the offset
    // set by applyPrintingChoices returns to 0 and the main button offers the placed order
    // instead.
    buidOrderWithoutPrinted->hide();
    printedMyselfButton->hide();
    printedVelmoButton->hide();
    printedVelmoCenterConstant = 0.0;
    orderURL = url;
    makeOrderButton->setText(QStringLiteral("Ver pedido"));
}

void BrochureSendViewController::showPreview(const QUrl &url)
{
    // Stored before the segue is performed, because prepareForSegue reads previewURL to hand it to
    // the web screen.
    previewURL = url;
    performSegue(previewSegue, this);
}

void BrochureSendViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    FormKeyboardViewController::prepareForSegue(segue, sender);
    if (segue.identifier != previewSegue)
        return;
    // The cast gives null if the destination is some other screen, and the address is then not
    // passed on.
    if (auto *preview = qobject_cast<WebPreviewViewController *>(segue.destination))
        preview->setPreviewUrl(previewURL);
}
