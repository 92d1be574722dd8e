/*
 * Builds the form for configuring a brochure order and keeps its dependent fields in step with the
 * catalogue and the order. loadView() creates and connects the widgets, and must run before
 * viewDidLoad(), which hides, removes or fills them for the brochure type of the session's current
 * section. At each appearance the form is restored from the order and settleDependentViews() then
 * adjusts whatever depends on the restored values. Clicks on the paper and digital switches go
 * through updatePaperDependentViews() and updateDigitalOptions(), which writes the digital choices
 * back to the order. The order is fetched anew each time and may be null, in which case those
 * writes are skipped.
 */
#include "brochure/flow/configuration/BrochureConfigurationViewController.h"

#include "app/preview/WebPreviewViewController.h"
#include "app/kit/SharedStyle.h"
#include "brochure/flow/tiles/TileAppearance.h"
#include "core/base/AppNotifications.h"
#include "session/NetworkManager.h"
#include "model/catalogue/ByPosition.h"
#include "model/orders/CustomerLogo.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

// Shown by updateDigitalOptions() when paper and digital are both requested and the type has
// printable digital material. It quotes the caption of digitalBrochureDemandLabel, so a change to
// that caption has to be made here too.
const QString BrochureConfigurationViewController::messageToShowDemand = QStringLiteral(
    "Has solicitado carta impresa en papel y carta digital con impresión de QRs.\n"
    "Al pulsar 'Aceptar' confirmas que quieres recibir los materiales imprimibles de ambos formatos "
    "(carta en papel y Qrs impresos).\n"
    "Si únicamente quieres la carta impresa, desmarca la opción 'Solicitar impresión de Carta y QRs' "
    "(marcada por defecto).");

namespace {

// The new row belongs to its parent but is in no layout yet; the caller must add it to one. The
// margins are zero so that nested rows line up with the fields around them. The casts are needed
// because the two layout types have no common type the conditional operator could find by itself.
QWidget *makeRow(QWidget *parent, const QString &name, bool vertical = false)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    QBoxLayout *layout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(row))
                                  : static_cast<QBoxLayout *>(new QHBoxLayout(row));
    layout->setContentsMargins(0, 0, 0, 0);
    return row;
}

// The lists hold guarded pointers, which turn null when Qt deletes the widget, so views that are
// already gone are skipped.
void setHiddenAll(const QList<QPointer<QWidget>> &views, bool hidden)
{
    for (const QPointer<QWidget> &view : views) {
        if (view)
            view->setHidden(hidden);
    }
}

// Sets both the real enabled state and the alpha property that carries the dimming, so a control
// that looks inactive also refuses clicks. A null view is accepted.
void setEnabledLook(QWidget *view, bool on, double offAlpha)
{
    if (!view)
        return;
    view->setEnabled(on);
    view->setProperty("alpha", on ? 1.0 : offAlpha);
}

}

// The order is stored as a function and not as a pointer, so the form follows whatever order
// shared() returns at the time of each call instead of holding on to the one that existed at
// construction.
BrochureConfigurationViewController::BrochureConfigurationViewController(QWidget *parent)
    : FormKeyboardViewController(parent),
      session(BrochureCatalogueSource::session()),
      orderSource([] { return BrochureIntermediateData::shared(); })
{
    SharedStyle::applyDarkScreen(this);
    registerSegue(previewSegueIdentifier, SegueKind::Present, [] { return new WebPreviewViewController; });
    registerSegue(customerSearchIdentifier, SegueKind::Present, [] { return new CustomerSearchViewController; });
}

BrochureConfigurationViewController::~BrochureConfigurationViewController() = default;

// Returns null when no source is set or the source has no order, so callers must test it. They
// keep the returned pointer in a local variable, which holds the order alive for the length of
// their work.
std::shared_ptr<BrochureIntermediateData> BrochureConfigurationViewController::order() const
{
    return orderSource ? orderSource() : nullptr;
}

// Creates the widgets for all brochure types alike, with the catalogue's pickers still empty. The
// lists of hideable views gathered on the way are what viewDidLoad() later uses to hide or delete
// the parts a type does not offer.
void BrochureConfigurationViewController::loadView()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    scrollView = m_scroll;
    outer->addWidget(m_scroll);
    auto *content = new QWidget(m_scroll);
    m_scroll->setWidget(content);
    auto *form = new QVBoxLayout(content);

    // The collection receives the whole row, not the field, so hiding an entry takes its caption
    // along. The field must already have its object name, since the row's name is derived from it.
    auto labelled = [&](const QString &text, QWidget *field, QList<QPointer<QWidget>> *collection = nullptr) {
        auto *row = makeRow(content, field->objectName() + QStringLiteral("Row"));
        auto *label = new QLabel(text, row);
        // One caption width for every row, so the fields line up.
        label->setMinimumWidth(SharedStyle::formCaptionWidth);
        row->layout()->addWidget(label);
        row->layout()->addWidget(field);
        form->addWidget(row);
        if (collection)
            collection->append(row);
        return row;
    };

    // The point of sale: code, establishment, contact and address.
    customerBlock = new CustomerBlock(CustomerBlock::Fields::withContactAndAddress, CustomerBlock::Arrangement::stacked, 1, content);
    // The device is located under the menu's veil.
    customerBlock->showWaiting = [](bool waiting) { AppNotification::postVisibilityVeilView(waiting); };
    customerBlock->locationFailure = CustomerBlock::LocationFailure::offerRetry;
    form->addWidget(customerBlock);
    // Tags carry on from the customer block and rise by one with each field made below. If
    // nextTag() gave 6, localPhoneTextField would get 6 and webSiteTextField 7. A new field
    // belongs at its place on screen, with the next tag++.
    int tag = customerBlock->nextTag();

    localPhoneTextField = makeFormField(content, QStringLiteral("localPhoneTextField"), tag++);
    labelled(QStringLiteral("Teléfono del local"), localPhoneTextField, &socialMediaHideableViews);
    webSiteTextField = makeFormField(content, QStringLiteral("webSiteTextField"), tag++);
    labelled(QStringLiteral("Web"), webSiteTextField, &socialMediaHideableViews);
    facebookTextField = makeFormField(content, QStringLiteral("facebookTextField"), tag++);
    labelled(QStringLiteral("Facebook"), facebookTextField, &socialMediaHideableViews);
    twitterTextField = makeFormField(content, QStringLiteral("twitterTextField"), tag++);
    labelled(QStringLiteral("Twitter"), twitterTextField, &socialMediaHideableViews);
    instagramTextField = makeFormField(content, QStringLiteral("instagramTextField"), tag++);
    labelled(QStringLiteral("Instagram"), instagramTextField, &socialMediaHideableViews);

    firstLanguagePicker = new QComboBox(content);
    firstLanguagePicker->setObjectName(QStringLiteral("firstLanguagePicker"));
    labelled(QStringLiteral("Idioma"), firstLanguagePicker);
    secondLanguagePicker = new QComboBox(content);
    secondLanguagePicker->setObjectName(QStringLiteral("secondLanguagePicker"));
    labelled(QStringLiteral("Segundo idioma"), secondLanguagePicker, &secondLanguageHideableView);

    // One caption serves all three free-text fields, so it goes into the same list and disappears
    // with them. Its text depends on the brochure type and is set in viewDidLoad().
    freeTextLabel = new QLabel(content);
    form->addWidget(freeTextLabel);
    freeTextHideableView.append(freeTextLabel);
    firstFreeTextField = makeFormField(content, QStringLiteral("firstFreeTextField"), tag++);
    secondFreeTextField = makeFormField(content, QStringLiteral("secondFreeTextField"), tag++);
    thirdFreeTextField = makeFormField(content, QStringLiteral("thirdFreeTextField"), tag++);
    for (QLineEdit *field : {firstFreeTextField, secondFreeTextField, thirdFreeTextField}) {
        form->addWidget(field);
        freeTextHideableView.append(field);
    }

    auto *priceRow = makeRow(content, QStringLiteral("secondPriceRow"));
    secondPriceTextIsSelectedSwitch = new QCheckBox(QStringLiteral("Segundo precio"), priceRow);
    priceTypePicker = new QComboBox(priceRow);
    priceTypePicker->setObjectName(QStringLiteral("priceTypePicker"));
    priceRow->layout()->addWidget(secondPriceTextIsSelectedSwitch);
    priceRow->layout()->addWidget(priceTypePicker);
    form->addWidget(priceRow);
    // Collecting the row is enough: the checkbox and the picker are its children, so they are
    // hidden or deleted together with it.
    secondPriceHideableViews.append(priceRow);

    auto *logoRow = makeRow(content, QStringLiteral("logoRow"));
    attachLogoLabel = new QLabel(logoRow);
    attachLogoImageButton = new QPushButton(QStringLiteral("Adjuntar"), logoRow);
    imageLogo = new QLabel(logoRow);
    // setLogoPicture() scales to this size. The label's own content scaling stays off because it
    // would stretch the picture to the full square and lose its proportions.
    imageLogo->setFixedSize(160, 160);
    imageLogo->setScaledContents(false);
    imageLogo->setAlignment(Qt::AlignCenter);
    removeImageLogoButton = new QPushButton(QStringLiteral("Eliminar"), logoRow);
    for (QWidget *view : std::initializer_list<QWidget *>{attachLogoLabel, attachLogoImageButton, imageLogo, removeImageLogoButton})
        logoRow->layout()->addWidget(view);
    form->addWidget(logoRow);
    unreadableLogoLabel = new QLabel(QString::fromUtf16(unreadableCustomerLogoText), content);
    unreadableLogoLabel->setObjectName(QStringLiteral("unreadableLogoLabel"));
    unreadableLogoLabel->setWordWrap(true);
    unreadableLogoLabel->hide();
    form->addWidget(unreadableLogoLabel);

    menuFormatPrintPaneStackView = makeRow(content, QStringLiteral("menuFormatPrintPaneStackView"), true);
    menuFormatPrintPaneStackView->layout()->addWidget(new QLabel(QStringLiteral("Formato de impresión"), menuFormatPrintPaneStackView));
    menuFormatPrintElementsRowStack = makeRow(menuFormatPrintPaneStackView, QStringLiteral("menuFormatPrintElementsRowStack"));
    menuFormatPrintPaneStackView->layout()->addWidget(menuFormatPrintElementsRowStack);
    form->addWidget(menuFormatPrintPaneStackView);

    blackboardFormatTypeElementsRowStack = makeRow(content, QStringLiteral("blackboardFormatTypeElementsRowStack"));
    form->addWidget(blackboardFormatTypeElementsRowStack);

    orientationPaneStackView = makeRow(content, QStringLiteral("orientationPaneStackView"), true);
    orientationElementsRow1Stack = makeRow(orientationPaneStackView, QStringLiteral("orientationElementsRow1Stack"));
    orientationElementsRow2Stack = makeRow(orientationPaneStackView, QStringLiteral("orientationElementsRow2Stack"));
    orientationPaneStackView->layout()->addWidget(orientationElementsRow1Stack);
    orientationPaneStackView->layout()->addWidget(orientationElementsRow2Stack);
    form->addWidget(orientationPaneStackView);

    digitalBrochureStackView = makeRow(content, QStringLiteral("digitalBrochureStackView"));
    digitalBrochureLabel = new QLabel(QStringLiteral("Solicitar Carta Digital"), digitalBrochureStackView);
    digitalBrochureSwitch = new QCheckBox(digitalBrochureStackView);
    digitalBrochureStackView->layout()->addWidget(digitalBrochureLabel);
    digitalBrochureStackView->layout()->addWidget(digitalBrochureSwitch);
    form->addWidget(digitalBrochureStackView);
    digitalBrouchureDemandStackView = makeRow(content, QStringLiteral("digitalBrouchureDemandStackView"));
    digitalBrochureDemandLabel = new QLabel(QStringLiteral("Solicitar impresión de Carta y QRs"), digitalBrouchureDemandStackView);
    digitalBrochureDemandSwitch = new QCheckBox(digitalBrouchureDemandStackView);
    digitalBrouchureDemandStackView->layout()->addWidget(digitalBrochureDemandLabel);
    digitalBrouchureDemandStackView->layout()->addWidget(digitalBrochureDemandSwitch);
    form->addWidget(digitalBrouchureDemandStackView);

    paperBrochureStackView = makeRow(content, QStringLiteral("paperBrochureStackView"));
    papeBrochureLabel = new QLabel(paperBrochureStackView);
    paperBrochureSwitch = new QCheckBox(paperBrochureStackView);
    paperBrochureStackView->layout()->addWidget(papeBrochureLabel);
    paperBrochureStackView->layout()->addWidget(paperBrochureSwitch);
    form->addWidget(paperBrochureStackView);

    inclideQRStackView = makeRow(content, QStringLiteral("inclideQRStackView"), true);
    includeQRSwitch = new QCheckBox(QStringLiteral("Incluir QR"), inclideQRStackView);
    messageQrSupportLabel = new QLabel(inclideQRStackView);
    messageQrSupportLabel->setWordWrap(true);
    inclideQRStackView->layout()->addWidget(includeQRSwitch);
    inclideQRStackView->layout()->addWidget(messageQrSupportLabel);
    form->addWidget(inclideQRStackView);

    menuFormatVisualizeStackView = makeRow(content, QStringLiteral("menuFormatVisualizeStackView"));
    menuFormatVisualizePicker = new QComboBox(menuFormatVisualizeStackView);
    menuFormatVisualizeStackView->layout()->addWidget(new QLabel(QStringLiteral("Formato de carta"), menuFormatVisualizeStackView));
    menuFormatVisualizeStackView->layout()->addWidget(menuFormatVisualizePicker);
    form->addWidget(menuFormatVisualizeStackView);
    menuWineFormatVisualizeStackView = makeRow(content, QStringLiteral("menuWineFormatVisualizeStackView"));
    menuWineFormatVisualizePicker = new QComboBox(menuWineFormatVisualizeStackView);
    menuWineFormatVisualizeStackView->layout()->addWidget(new QLabel(QStringLiteral("Formato de carta de vinos"), menuWineFormatVisualizeStackView));
    menuWineFormatVisualizeStackView->layout()->addWidget(menuWineFormatVisualizePicker);
    form->addWidget(menuWineFormatVisualizeStackView);

    blackboardTypePicker = new QComboBox(content);
    blackboardTypePicker->setObjectName(QStringLiteral("blackboardTypePicker"));
    // Adding the picker to this layout makes the orientation pane its parent, so it sits below the
    // two card rows and vanishes whenever the pane is hidden.
    orientationPaneStackView->layout()->addWidget(blackboardTypePicker);

    previewButton = new QPushButton(QStringLiteral("Previsualizar carta online"), content);
    form->addWidget(previewButton);
    // Takes up the spare height, so the rows stay together at the top when the window is taller
    // than the form.
    form->addStretch(1);

    // The search covers the whole content tree, including fields nested inside the customer block.
    // It has to come after the last field is created, or later ones would not react to the return
    // key.
    for (RoundedUITextField *field : content->findChildren<RoundedUITextField *>())
        connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });

    // The switches are connected through clicked and not toggled, because setChecked() does not
    // emit clicked. The update methods below set these boxes from code, and with toggled they
    // would call themselves again and could repeat the alert.
    connect(secondPriceTextIsSelectedSwitch, &QCheckBox::clicked, this, [this] { isSecondPriceAllowed(); });
    connect(paperBrochureSwitch, &QCheckBox::clicked, this, [this] { switchPaperBrochure(); });
    connect(digitalBrochureSwitch, &QCheckBox::clicked, this, [this] { switchDigitalBrochure(); });
    connect(digitalBrochureDemandSwitch, &QCheckBox::clicked, this, [this] { switchDigitalBrochureDemand(); });
    connect(attachLogoImageButton, &QPushButton::clicked, this, [this] { searchLogoInGallery(); });
    connect(removeImageLogoButton, &QPushButton::clicked, this, [this] { removeImageButonAction(); });
    connect(previewButton, &QPushButton::clicked, this, [this] { previewAction(); });
    connect(customerBlock->searchCustomersButton, &QPushButton::clicked, this,
            [this] { performSegue(customerSearchIdentifier, this); });
}

// Empty both when the session has no current section and when the section has no brochure type;
// callers treat the two cases the same way.
std::optional<BrochureType> BrochureConfigurationViewController::sectionBrochureType() const
{
    const auto section = session.actualSection();
    return section ? section->brochureType() : std::nullopt;
}

// An empty type compares unequal to chalkboard, so having no section simply gives false.
bool BrochureConfigurationViewController::isBlackboardKind() const
{
    return sectionBrochureType() == BrochureType::chalkboard;
}

// Refilling makes the first row current, so an earlier selection is lost and has to be restored
// afterwards. The styling belongs to the individual items and goes with them on clear(), which is
// why it is applied again each time.
void BrochureConfigurationViewController::fillPicker(QComboBox *picker, const QStringList &titles)
{
    picker->clear();
    picker->addItems(titles);
    // The rows look like the app's other pickers: Montserrat 17, white, centred.
    const QFont font = SharedStyle::pickerRowFont();
    for (int row = 0; row < picker->count(); ++row) {
        picker->setItemData(row, font, Qt::FontRole);
        picker->setItemData(row, QColor(Qt::white), Qt::ForegroundRole);
        picker->setItemData(row, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    }
}

// Adapts the freshly built form to the catalogue and the brochure type. Without a type, or without
// parameters for it, the form keeps the shape loadView() gave it and just the pickers are filled.
// Selections are not set from the order here; viewWillAppear() does that once the pickers have
// their rows.
void BrochureConfigurationViewController::viewDidLoad()
{
    const ApplicationInformation *catalogue = session.applicationInformation();
    if (catalogue) {
        validations = catalogue->validations;
        brochure = catalogue->brochures;
    }
    if (brochure)
        languagesBrochuresList = sortedByPosition(brochure->languages);

    const std::optional<BrochureType> kind = sectionBrochureType();
    const auto parameters = (kind && brochure) ? brochure->parameters(*kind) : std::nullopt;
    if (kind && parameters) {
        const qint64 kindIdentifier = rawValue(*kind);
        // Called for its side effect as well, since it also records the answer in
        // isSecondPriceTypeInputAllowed.
        const bool secondPrice = secondPriceAllowed(*kind);
        if (languagesBrochuresList) {
            QList<Brochures::Language> offered;
            for (const auto &language : *languagesBrochuresList) {
                // Keeps a language when one of its order types is the current kind. With kind 2, a
                // language listed for 1 and 2 stays and one listed for 1 alone is dropped. The
                // sorted order is preserved.
                if (std::any_of(language.orderTypes.begin(), language.orderTypes.end(),
                                [&](const auto &type) { return type.id == kindIdentifier; }))
                    offered.append(language);
            }
            languagesBrochuresList = offered;
        }
        if (!secondPrice) {
            // Gone for the screen's life, not merely hidden: later appearances never bring it back.
            for (const QPointer<QWidget> &view : secondPriceHideableViews) {
                if (view)
                    view->deleteLater();
            }
            // deleteLater() frees the row only once the event loop runs again, so the pointers to
            // its two children are dropped at once. The picker filling below and
            // isSecondPriceAllowed() test them for null.
            secondPriceHideableViews.clear();
            secondPriceTextIsSelectedSwitch = nullptr;
            priceTypePicker = nullptr;
        }
        setHiddenAll(socialMediaHideableViews, !parameters->isRRSSAvailable);
        setHiddenAll(secondLanguageHideableView, !parameters->multiLanguage);
        showFreeTextFields(parameters->freeTextNumberOfFields);
        // Has to be set before buildMenuFormatPrintTiles() runs at the end of this block, because
        // that method takes the permitted print formats from here.
        brochureTypeParameters = parameters;
        withDigitalMenu = parameters->allowSelectDigitalBrochure;
        allowSelectingPaperBrochure = parameters->allowNotSelectPaperBrouchure;
        digitalBrochureStackView->setHidden(!parameters->allowSelectDigitalBrochure);
        digitalBrouchureDemandStackView->setHidden(!parameters->allowSelectDigitalBrochure);
        // Where the type has no digital material the user cannot click this switch, but code can
        // still check it, as updateDigitalOptions() does.
        setEnabledLook(digitalBrochureDemandSwitch, parameters->withDigitalMenuMaterial, 0.5);
        TileAppearance::removeArrangedSubviews(blackboardFormatTypeElementsRowStack);
        blackboardFormatTypeElementsRowStack->setHidden(*kind != BrochureType::chalkboard);
        if (*kind == BrochureType::chalkboard)
            buildFormatTypeTiles();
        menuFormatVisualizeStackView->setHidden(!parameters->withMenuFormat);
        menuWineFormatVisualizeStackView->setHidden(!parameters->withMenuFormatWine);
        freeTextLabel->setText(*kind == BrochureType::chalkboard || *kind == BrochureType::mantel
                                   ? QStringLiteral("Texto libre (se mostrará debajo del título)")
                                   : QStringLiteral("Texto Libre (esta información se mostrará en la contraportada)"));
        papeBrochureLabel->setText(QStringLiteral("Solicitar ") + (*kind == BrochureType::video
                                                                       ? QStringLiteral("Carta en formato Vídeo")
                                                                       : QStringLiteral("Carta Impresa en papel")));
        // A minimum quantity of zero removes the paper row and the whole orientation pane,
        // including the blackboard type picker inside it.
        paperBrochureStackView->setHidden(parameters->minimumOrderQuantity == 0);
        orientationPaneStackView->setHidden(parameters->minimumOrderQuantity == 0);
        // Where paper cannot be declined the box starts out checked, so that later reads of it see
        // paper as requested.
        if (!parameters->allowNotSelectPaperBrouchure)
            paperBrochureSwitch->setChecked(true);

        customerBlock->applyCustomerCodeRules(session.loginResult(), QStringLiteral("cartas"));
        inclideQRStackView->setHidden(*kind != BrochureType::mantel);
        if (validations)
            messageQrSupportLabel->setText(validations->manteleriaSupportText);
        buildMenuFormatPrintTiles();
    }

    // The pickers' rows, from the lists as the catalogue stores them.
    QStringList languageNames;
    for (const auto &language : languagesBrochuresList.value_or(QList<Brochures::Language>()))
        languageNames.append(language.name);
    fillPicker(firstLanguagePicker, languageNames);
    // The second picker has an extra first row for no selection, so its rows are shifted by one:
    // row 3 there is languagesBrochuresList[2], which is row 2 in the first picker. Code that
    // turns a row into a language must allow for this.
    fillPicker(secondLanguagePicker, QStringList{QStringLiteral("Sin selección")} + languageNames);
    if (brochure) {
        QStringList names;
        // The picker is null when the type allows no second price. Its rows, like those of the two
        // format pickers below, follow the catalogue's list, so a row number is also an index into
        // that list.
        if (priceTypePicker) {
            for (const auto &price : brochure->prices)
                names.append(price.name);
            fillPicker(priceTypePicker, names);
        }
        names.clear();
        for (const auto &format : brochure->menuFormatVisualize)
            names.append(format.name);
        fillPicker(menuFormatVisualizePicker, names);
        names.clear();
        for (const auto &format : brochure->menuWineFormatVisualize)
            names.append(format.name);
        fillPicker(menuWineFormatVisualizePicker, names);
    }
}

void BrochureConfigurationViewController::viewWillAppear()
{
    restoreSelectionsFromOrder();
    settleDependentViews();

    // The upload-menu notice shows once per order, not at every appearance.
    const auto current = order();
    if (current && !current->showMessageOptionUploadMenu && brochureTypeParameters
        && brochureTypeParameters->withOptionUploadMenu) {
        // The mark is kept in the order and not in this screen, so a newly created controller for
        // the same order stays quiet too.
        current->showMessageOptionUploadMenu = true;
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Información"),
                                   brochureTypeParameters->messageOptionUploadMenu.value_or(QString()));
    }
}

// Must follow the restore, because updateDigitalOptions() copies the switches into the order: run
// earlier, it would replace the order's digital choices with whatever the form happened to show.
// Passing false for recompute keeps the restored print request as it is and avoids raising the
// alert on each appearance.
void BrochureConfigurationViewController::settleDependentViews()
{
    const bool hasLogo = !logoPicture().isNull();
    if (hasLogo)
        showLogoControls(false, true, false);
    else
        showLogoControls(true, false, true);
    isSecondPriceAllowed();
    updatePaperDependentViews(paperBrochureSwitch->isChecked(), false);
    updateDigitalOptions(false);
}

bool BrochureConfigurationViewController::textFieldShouldReturn(QLineEdit *field)
{
    return Alerts::focusNextTextField(this, field);
}

// Counts of 1 and 2 hide the surplus fields but show none, so they rely on the fields still being
// as loadView() made them. With 1, the caption and the first field remain; with 2, the second
// field as well. A count outside 0 to 3 changes nothing.
void BrochureConfigurationViewController::showFreeTextFields(qint64 count)
{
    switch (count) {
    case 0:
        setHiddenAll(freeTextHideableView, true);
        break;
    case 1:
        secondFreeTextField->setHidden(true);
        thirdFreeTextField->setHidden(true);
        break;
    case 2:
        thirdFreeTextField->setHidden(true);
        break;
    case 3:
        setHiddenAll(freeTextHideableView, false);
        break;
    default:
        break;
    }
}

// The first catalogue entry for the type decides. A type that is not listed, or a missing
// brochure, counts as not allowed.
bool BrochureConfigurationViewController::secondPriceAllowed(BrochureType brochureType)
{
    bool allowed = false;
    if (brochure) {
        for (const auto &type : brochure->types) {
            if (type.id == brochureType) {
                allowed = type.isSecondBrochuresPriceAllowed;
                break;
            }
        }
    }
    isSecondPriceTypeInputAllowed = allowed;
    return allowed;
}

// Returns no answer, despite the name: it makes the price picker usable or dimmed according to its
// checkbox. It does nothing for types whose second-price row was deleted in viewDidLoad().
void BrochureConfigurationViewController::isSecondPriceAllowed()
{
    if (!priceTypePicker || !secondPriceTextIsSelectedSwitch)
        return;
    setEnabledLook(priceTypePicker, secondPriceTextIsSelectedSwitch->isChecked(), 0.7);
}

// Stores the choice in the order first, then asks for a recompute, because whether paper is wanted
// also decides how the print request for the digital brochure is set.
void BrochureConfigurationViewController::switchPaperBrochure()
{
    const bool on = paperBrochureSwitch->isChecked();
    if (const auto current = order()) {
        current->includePaperBrochure = on;
        current->includePaperBrochureTmp = on;
    }
    updatePaperDependentViews(on, true);
}

void BrochureConfigurationViewController::switchDigitalBrochure()
{
    updateDigitalOptions(true);
}

// Does not recompute, since that would derive this very switch again and undo the click the user
// has just made. The new value is merely stored.
void BrochureConfigurationViewController::switchDigitalBrochureDemand()
{
    updateDigitalOptions(false);
}

// Applies the paper choice to the orientation cards, the digital options and the print-format
// pane. With recompute set, the print request is derived again as well; without it, the current
// switches are just stored.
void BrochureConfigurationViewController::updatePaperDependentViews(bool paperOn, bool recompute)
{
    // Where paper cannot be declined, the box is checked before updateDigitalOptions() reads it
    // below, so the digital rules see paper as requested even though the control is hidden.
    if (!allowSelectingPaperBrochure) {
        paperBrochureStackView->setHidden(true);
        paperBrochureSwitch->setChecked(true);
        paperBrochureSwitch->setHidden(true);
    }
    for (QWidget *row : {orientationElementsRow1Stack, orientationElementsRow2Stack}) {
        // Without paper the cards are dimmed and disabled but stay in place, so the chosen
        // orientation is still visible and returns to use when paper is switched on again.
        for (QWidget *tile : TileAppearance::arrangedSubviews(row))
            setEnabledLook(tile, paperOn, 0.7);
    }
    updateDigitalOptions(recompute);
    if (showMenuFormatPrint)
        menuFormatPrintPaneStackView->setHidden(!paperOn);
}

// Derives the print request from the digital and paper switches when recompute is set, and in
// either case copies the digital switches to the order. Recompute is meant for a change of the
// paper or digital choice; a restore, or a click on the print request itself, passes false.
void BrochureConfigurationViewController::updateDigitalOptions(bool recompute)
{
    const bool material = brochureTypeParameters && brochureTypeParameters->withDigitalMenuMaterial;
    if (recompute) {
        // Both formats wanted: the print request becomes visible and starts out as the type's
        // material flag. With material it is checked and the notice explains how to decline it;
        // without material it is unchecked and, being disabled, stays out of the user's reach.
        if (digitalBrochureSwitch->isChecked() && paperBrochureSwitch->isChecked()) {
            digitalBrouchureDemandStackView->setHidden(false);
            digitalBrochureDemandSwitch->setChecked(material);
            if (material)
                Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Información"),
                                           messageToShowDemand);
        } else if (!digitalBrochureSwitch->isChecked()) {
            // Without a digital brochure there is nothing digital to print, so the request is
            // cleared as well as hidden. Otherwise a hidden tick would still reach the order
            // below.
            digitalBrouchureDemandStackView->setHidden(true);
            digitalBrochureDemandSwitch->setChecked(false);
        } else {
            // Digital without paper: the request is checked in any case. With material its row is
            // hidden, so the user cannot decline it; without material the row is visible but its
            // switch is disabled.
            digitalBrouchureDemandStackView->setHidden(material);
            digitalBrochureDemandSwitch->setChecked(true);
        }
    }
    // Comes last so that the order receives the values just derived. Each choice is written to its
    // field and to the Tmp twin together, and the two must stay equal here.
    if (const auto current = order()) {
        current->includeDigitalBrochure = digitalBrochureSwitch->isChecked();
        current->includeDigitalBrochureTmp = digitalBrochureSwitch->isChecked();
        current->printDigitalBrochure = digitalBrochureDemandSwitch->isChecked();
        current->printDigitalBrochureTmp = digitalBrochureDemandSwitch->isChecked();
    }
}
