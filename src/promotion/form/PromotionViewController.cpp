/*
 * Builds the poster promotion form in code and fits it to the promotion and to order or menu mode.
 * loadView creates the blocks whatever the mode; viewDidLoad then hides those that do not apply,
 * sizes the two tables from their row counts and reloads them. promotionSelected and byMenuOrder
 * must therefore be set before the view loads. The picture controls are switched through
 * imageTarget, which says whether the logo or an attribute row is meant. The full picture and the
 * web preview open through segues, and prepareForSegue hands each screen its data.
 */
#include "promotion/form/PromotionViewController.h"

#include "promotion/handover/PromotionOrderHandOver.h"

#include "promotion/form/InputViewTextField.h"
#include "promotion/form/PromotionFormCells.h"

#include "app/home/HomeShell.h"
#include "app/preview/WebPreviewViewController.h"
#include "app/kit/FittedPictureLabel.h"
#include "app/shared/RemoteImages.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/SharedViews.h"
#include "app/kit/VeilView.h"
#include "session/AppSingleton.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewTags.h"
#include "promotion/picker/PromotionImagePreviewViewController.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// The first tag of the form's own text inputs (the point of sale's, then the e-mails'),
// in their order of entry; the attribute fields carry their row instead, so these start
// well past any row.
constexpr int orvoTag = 1001;
// In pixels. viewDidLoad multiplies it by the number of formats to fix the table's height, so rows
// drawn taller than this would no longer all fit.
constexpr int formatRowHeight = 44;
// Monday comes first and there must be seven entries: buildWeekdayPanel reads indexes 0 to 6, and
// the position decides the number in each switch's object name.
const QStringList weekdayNames{QStringLiteral("Lunes"),   QStringLiteral("Martes"), QStringLiteral("Miércoles"),
                               QStringLiteral("Jueves"),  QStringLiteral("Viernes"), QStringLiteral("Sábado"),
                               QStringLiteral("Domingo")};

// The size is set in pixels, so it does not follow the point size of the application's font; the
// other properties of the label's font are kept.
QLabel *blockTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(17);
    label->setFont(font);
    return label;
}

// A block the form shows or hides as a whole, with its own vertical layout.
QWidget *makeBlock(QWidget *parent, const QString &name, QVBoxLayout **layout)
{
    // The block is only parented here, not placed: the caller fills it through the returned layout
    // and adds it to the form itself, which decides where it stands.
    auto *block = new QWidget(parent);
    block->setObjectName(name);
    *layout = new QVBoxLayout(block);
    (*layout)->setContentsMargins(0, 8, 0, 8);
    return block;
}
}

// Only wiring happens here; the widgets are made in loadView, so the outlets are still null when
// the constructor returns and must not be used by whoever sets the promotion.
PromotionViewController::PromotionViewController(QWidget *parent)
    : FormKeyboardViewController(parent), OrderHandOverAlerts(this)
{
    handOver = new PromotionOrderHandOver(*this, this);
    // Keeps the kind of the request last sent in requestType. With the form as context object, the
    // connection ends when the form is destroyed.
    connect(handOver, &PromotionOrderHandOver::requestSent, this,
            [this](OrderRequestType sent) { requestType = sent; });
    setObjectName(storyboardIdentifier());
    // It covers the picker, which then comes on screen again when the form closes and
    // can see whether a promotion went on the menu.
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    // The factories run when a segue needs its destination, so each showing can have a new screen.
    // The identifiers must be the ones prepareForSegue compares against, or the new screen gets no
    // data.
    registerSegue(previewPromotionSegue(), SegueKind::Present, [] { return new WebPreviewViewController; });
    registerSegue(promotionImageSegue(), SegueKind::Present, [] { return new PromotionImagePreviewViewController; });
}

PromotionViewController::~PromotionViewController() = default;

// --- the view ---------------------------------------------------------------------------

void PromotionViewController::loadView()
{
    SharedStyle::applyDarkScreen(this);
    auto *content = new QWidget(this);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 8, 24, 0);
    // Read once, here: a promotion set after the view has loaded would leave the title empty or
    // out of date.
    m_titleLabel = blockTitle(promotionSelected ? promotionSelected->promotionName : QString(), content);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    // The screen's title, drawn as every title of the app; the blocks' titles stay smaller.
    SharedStyle::heading(m_titleLabel);
    exitButton = new QPushButton(QStringLiteral("Cerrar"), content);
    SharedStyle::backButton(exitButton);
    exitButton->setObjectName(QStringLiteral("exitButton"));
    header->addWidget(m_titleLabel, 1);
    header->addWidget(exitButton);
    outer->addLayout(header);

    auto *scroll = new QScrollArea(content);
    // Lets the page follow the width of the viewport and take a new height from its layout as
    // blocks are shown or hidden; otherwise the page would keep its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scrollView = scroll;
    outer->addWidget(scroll, 1);
    auto *page = new QWidget(scroll);
    scroll->setWidget(page);
    auto *form = new QVBoxLayout(page);
    form->setContentsMargins(24, 8, 24, 24);

    // The promotion's picture beside its language and formats.
    auto *top = new QHBoxLayout;
    // The catalogue's picture is larger than its place here: shown whole, not cropped.
    promotionImageView = new FittedPictureLabel(page);
    promotionImageView->setObjectName(QStringLiteral("promotionImageView"));
    promotionImageView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    promotionImageView->setFixedSize(220, 300);
    promotionImageView->setAlignment(Qt::AlignCenter);
    promotionImageView->setScaledContents(false);
    promotionImageView->setCursor(Qt::PointingHandCursor);
    promotionImageView->setToolTip(QStringLiteral("Ver la imagen"));
    // A label has no clicked signal, so eventFilter watches this one and turns a left click on it
    // into showPromotionImage.
    promotionImageView->installEventFilter(this);
    top->addWidget(promotionImageView, 0, Qt::AlignTop);
    auto *topRight = new QVBoxLayout;
    // Shared by several blocks: each makeBlock call points it at the new block's layout, so a
    // block's widgets must be added before the next call.
    QVBoxLayout *blockLayout = nullptr;
    languagesStackView = makeBlock(page, QStringLiteral("languagesStackView"), &blockLayout);
    blockLayout->addWidget(blockTitle(QStringLiteral("Idioma"), languagesStackView));
    languagePickerView = new PickerView(languagesStackView);
    languagePickerView->setObjectName(QStringLiteral("languagePickerView"));
    languagePickerView->setFixedHeight(110);
    // The form is both source and delegate of the picker and of the two tables, so its callbacks
    // tell them apart by the pointer they receive. The data is asked for with the reloads at the
    // end of viewDidLoad.
    languagePickerView->dataSource = this;
    languagePickerView->delegate = this;
    blockLayout->addWidget(languagePickerView);
    topRight->addWidget(languagesStackView);
    formatsStackView = makeBlock(page, QStringLiteral("formatsStackView"), &blockLayout);
    blockLayout->addWidget(blockTitle(QStringLiteral("Formatos"), formatsStackView));
    formatTable = new TableView(formatsStackView);
    formatTable->setObjectName(QStringLiteral("formatTable"));
    formatTable->registerCell<FormatTableViewCell>(FormatTableViewCell::reuseIdentifier());
    formatTable->dataSource = this;
    formatTable->delegate = this;
    blockLayout->addWidget(formatTable);
    topRight->addWidget(formatsStackView);
    topRight->addStretch(1);
    top->addLayout(topRight, 1);
    form->addLayout(top);

    // This must run before the e-mail fields are made, because their tags are counted on from
    // customerBlock->nextTag(), which would otherwise go through a null pointer.
    buildCustomerBlock(page, form);
    buildLogoBlock(page, form);

    form->addWidget(blockTitle(QStringLiteral("Datos de la promoción"), page));
    attributeTable = new TableView(page);
    attributeTable->setObjectName(QStringLiteral("attributeTable"));
    // One cell class for each row kind that viewDidLoad counts: text, list and image. A new kind
    // needs a registration here as well as its own share of the table's height.
    attributeTable->registerCell<AttributesTableViewCell>(PromotionFormCells::attributeCell);
    attributeTable->registerCell<PickerAttributeTableViewCell>(PromotionFormCells::pickerAttributeCell);
    attributeTable->registerCell<ImageAttributeTableViewCell>(PromotionFormCells::imageAttributeCell);
    attributeTable->dataSource = this;
    attributeTable->delegate = this;
    form->addWidget(attributeTable);

    buildValidityBlock(page, form);

    emailsStackView = makeBlock(page, QStringLiteral("emailsStackView"), &blockLayout);
    blockLayout->addWidget(blockTitle(QStringLiteral("Emails"), emailsStackView));
    // The tags go on from the point of sale's fields, so the order of entry has no gap or repeat:
    // if nextTag() gives 1003, the three e-mails get 1003, 1004 and 1005. The object names count
    // from 1.
    for (int i = 0; i < 3; ++i) {
        RoundedUITextField *email =
            makeFormField(emailsStackView, QStringLiteral("emailTextField%1").arg(i + 1), customerBlock->nextTag() + i);
        email->setPlaceholderText(QStringLiteral("correo@ejemplo.com"));
        // Only a hint to the input method, such as an on-screen keyboard; it does not check the
        // text, so a malformed address can still be entered.
        email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        emailTextFieldList.append(email);
        blockLayout->addWidget(email);
    }
    form->addWidget(emailsStackView);

    commentStackView = makeBlock(page, QStringLiteral("commentStackView"), &blockLayout);
    blockLayout->addWidget(blockTitle(QStringLiteral("Comentarios"), commentStackView));
    freeTextForSupport = new QPlainTextEdit(commentStackView);
    freeTextForSupport->setObjectName(QStringLiteral("freeTextForSupport"));
    freeTextForSupport->setFixedHeight(90);
    blockLayout->addWidget(freeTextForSupport);
    form->addWidget(commentStackView);

    sendStackView = new QWidget(page);
    sendStackView->setObjectName(QStringLiteral("sendStackView"));
    auto *sendRow = new QHBoxLayout(sendStackView);
    previewButton = new RoundedUIButton(QStringLiteral("Previsualizar"), sendStackView);
    previewButton->setObjectName(QStringLiteral("previewButton"));
    // Both buttons call comprobateAndSendAction with themselves as sender; the tag, 0 for preview
    // and 1 for the order, tells them apart.
    ViewTags::setTag(previewButton, 0);
    sendButton = new RoundedUIButton(QStringLiteral("Realizar pedido"), sendStackView);
    SharedStyle::primaryButton(sendButton);
    sendButton->setObjectName(QStringLiteral("sendButton"));
    ViewTags::setTag(sendButton, 1);
    sendRow->addStretch(1);
    sendRow->addWidget(previewButton);
    sendRow->addWidget(sendButton);
    form->addWidget(sendStackView);

    appendStackview = new QWidget(page);
    appendStackview->setObjectName(QStringLiteral("appendStackview"));
    auto *appendRow = new QHBoxLayout(appendStackview);
    appendButton = new RoundedUIButton(QStringLiteral("Añadir a la carta"), appendStackview);
    appendButton->setObjectName(QStringLiteral("appendButton"));
    appendRow->addStretch(1);
    appendRow->addWidget(appendButton);
    form->addWidget(appendStackview);
    // Takes up the spare height, so that the blocks stay together at the top when many of them are
    // hidden.
    form->addStretch(1);

    // The veil is installed before the weekday panel is built, because the panel looks for a
    // stacked layout on the screen and has to lie above the veil.
    veloView = VeilView::install(this, content);
    // The first label found inside the veil; the pointer stays null if it has none.
    veloActivityIndicator = veloView->findChild<QLabel *>();
    buildWeekdayPanel(this);

    connect(exitButton, &QPushButton::clicked, this, &PromotionViewController::exitButtonAction);
    connect(previewButton, &QPushButton::clicked, this, [this] { comprobateAndSendAction(previewButton); });
    connect(sendButton, &QPushButton::clicked, this, [this] { comprobateAndSendAction(sendButton); });
    connect(appendButton, &QPushButton::clicked, this, &PromotionViewController::appendByOrderAction);
    // textEdited is sent only for the user's own typing, not for setText, so filling these fields
    // from code does not run changeValueCustomer and undo a customer just found.
    for (RoundedUITextField *field : {customerBlock->orvoTextField, customerBlock->establishmentNameTextField}) {
        connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
        // A code or name changed by hand no longer names the point of sale the lookup found.
        connect(field, &QLineEdit::textEdited, this, &PromotionViewController::changeValueCustomer);
    }
    // The lambda keeps a plain pointer to the field. That holds because the field is the sender:
    // once it is destroyed, its connection goes too and the lambda cannot run.
    for (const QPointer<RoundedUITextField> &email : std::as_const(emailTextFieldList))
        connect(email, &QLineEdit::returnPressed, this, [this, field = email.data()] { textFieldShouldReturn(field); });
}

// Sets customerBlock, which loadView uses afterwards for the e-mail tags and for connecting the
// code and name fields.
void PromotionViewController::buildCustomerBlock(QWidget *page, QVBoxLayout *form)
{
    QVBoxLayout *layout = nullptr;
    customerStackView = makeBlock(page, QStringLiteral("customerStackView"), &layout);
    layout->addWidget(blockTitle(QStringLiteral("Punto de venta"), customerStackView));
    // orvoTag is the first tag the block gives out; its nextTag() then tells where the form's
    // other fields may go on.
    customerBlock = new CustomerBlock(CustomerBlock::Fields::codeAndName, CustomerBlock::Arrangement::grid, orvoTag, customerStackView);
    customerBlock->establishmentNameLabel->setText(QStringLiteral("Nombre del establecimiento*"));
    layout->addWidget(customerBlock);
    form->addWidget(customerStackView);
    connect(customerBlock->searchCustomersButton, &QPushButton::clicked, this,
            &PromotionViewController::searchCustomersAction);
}

// Starts in the state without a picture: the attach button and its label are visible, the picture
// and the remove button hidden. updateImageControls later switches the two pairs against each
// other. The block's height also serves viewDidLoad as the measure for image rows.
void PromotionViewController::buildLogoBlock(QWidget *page, QVBoxLayout *form)
{
    QVBoxLayout *layout = nullptr;
    imageLogoStackView = makeBlock(page, QStringLiteral("imageLogoStackView"), &layout);
    layout->addWidget(blockTitle(QStringLiteral("Logotipo del establecimiento"), imageLogoStackView));
    auto *row = new QHBoxLayout;
    imageLogoView = new QFrame(imageLogoStackView);
    imageLogoView->setObjectName(QStringLiteral("imageLogoView"));
    imageLogoView->setFixedSize(160, 90);
    imageLogoView->setFrameShape(QFrame::StyledPanel);
    auto *frame = new QVBoxLayout(imageLogoView);
    frame->setContentsMargins(0, 0, 0, 0);
    imageLogo = new PictureView(imageLogoView);
    imageLogo->setObjectName(QStringLiteral("imageLogo"));
    imageLogo->hide();
    frame->addWidget(imageLogo);
    attachLogoImageButton = new QPushButton(QStringLiteral("Adjuntar"), imageLogoStackView);
    attachLogoImageButton->setObjectName(QStringLiteral("attachLogoImageButton"));
    attachLogoLabel = new QLabel(QStringLiteral("Adjunta el logotipo del establecimiento"), imageLogoStackView);
    attachLogoLabel->setObjectName(QStringLiteral("attachLogoLabel"));
    removeImageLogoButton = new QPushButton(QStringLiteral("Quitar"), imageLogoStackView);
    removeImageLogoButton->setObjectName(QStringLiteral("removeImageLogoButton"));
    removeImageLogoButton->hide();
    row->addWidget(imageLogoView);
    row->addWidget(attachLogoImageButton);
    row->addWidget(attachLogoLabel);
    row->addWidget(removeImageLogoButton);
    row->addStretch(1);
    layout->addLayout(row);
    form->addWidget(imageLogoStackView);
    // The button goes along as sender, since the same two actions take a button as argument and so
    // can serve the image rows too.
    connect(attachLogoImageButton, &QPushButton::clicked, this, [this] { searchLogoInGallery(attachLogoImageButton); });
    connect(removeImageLogoButton, &QPushButton::clicked, this,
            [this] { removeImageButtonAction(removeImageLogoButton); });
}

// Built for every promotion, but viewDidLoad shows it only for one with showMenuOnline, and only
// then gives the two date fields their pickers.
void PromotionViewController::buildValidityBlock(QWidget *page, QVBoxLayout *form)
{
    QVBoxLayout *layout = nullptr;
    vigenciaStackView = makeBlock(page, QStringLiteral("vigenciaStackView"), &layout);
    layout->addWidget(blockTitle(QStringLiteral("Carta online"), vigenciaStackView));
    auto *grid = new QGridLayout;
    showMenuSwitch = new QCheckBox(QStringLiteral("Mostrar en la carta"), vigenciaStackView);
    showMenuSwitch->setObjectName(QStringLiteral("showMenuSwitch"));
    grid->addWidget(showMenuSwitch, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Desde"), vigenciaStackView), 1, 0);
    dateFromTextView = new InputViewTextField(vigenciaStackView);
    dateFromTextView->setObjectName(QStringLiteral("dateFromTextView"));
    dateFromTextView->setMinimumHeight(SharedStyle::fingerSize);
    dateFromTextView->setPlaceholderText(QStringLiteral("dd-mm-aaaa"));
    grid->addWidget(dateFromTextView, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hasta"), vigenciaStackView), 2, 0);
    dateToTextView = new InputViewTextField(vigenciaStackView);
    dateToTextView->setObjectName(QStringLiteral("dateToTextView"));
    dateToTextView->setMinimumHeight(SharedStyle::fingerSize);
    dateToTextView->setPlaceholderText(QStringLiteral("dd-mm-aaaa"));
    grid->addWidget(dateToTextView, 2, 1);
    configureDaysButton = new RoundedUIButton(QStringLiteral("Configurar días"), vigenciaStackView);
    configureDaysButton->setObjectName(QStringLiteral("configureDaysButton"));
    grid->addWidget(configureDaysButton, 3, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    form->addWidget(vigenciaStackView);
    // toggled is sent only when the state changes, so the initial state reaches
    // clickShowMenuSwitch through the direct call in viewDidLoad instead.
    connect(showMenuSwitch, &QCheckBox::toggled, this, &PromotionViewController::clickShowMenuSwitch);
    connect(configureDaysButton, &QPushButton::clicked, this, &PromotionViewController::configureDays);
}

void PromotionViewController::buildWeekdayPanel(QWidget *screen)
{
    // A layer above the veil: the veil dims the form, the panel stands in its middle.
    visualizationDaysView = new QWidget(screen);
    visualizationDaysView->setObjectName(QStringLiteral("visualizationDaysView"));
    // The outer widget is the whole layer and the grid centres the fixed-width panel in it, so the
    // panel stays in the middle when the screen is resized.
    auto *centre = new QGridLayout(visualizationDaysView);
    auto *panel = new QFrame(visualizationDaysView);
    panel->setObjectName(QStringLiteral("weekdayPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    SharedStyle::panel(panel);
    panel->setFixedWidth(460);
    centre->addWidget(panel, 0, 0, Qt::AlignCenter);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 20, 20, 20);
    messageConfigurationDaysLabel = new QLabel(panel);
    messageConfigurationDaysLabel->setObjectName(QStringLiteral("messageConfigurationDaysLabel"));
    messageConfigurationDaysLabel->setWordWrap(true);
    closeConfigureDaysButton = new QPushButton(QStringLiteral("Cerrar"), panel);
    SharedStyle::backButton(closeConfigureDaysButton);
    closeConfigureDaysButton->setObjectName(QStringLiteral("closeConfigureDaysButton"));
    // The way out at the top right of the panel, as on every screen.
    auto *top = new QHBoxLayout;
    top->addWidget(messageConfigurationDaysLabel, 1);
    top->addWidget(closeConfigureDaysButton, 0, Qt::AlignTop);
    layout->addLayout(top);
    // The list keeps weekday order, so index and day number differ by one: day 0 is "Lunes", named
    // showPromotionDay1Switch, and day 6 is "Domingo", named showPromotionDay7Switch.
    for (int day = 0; day < 7; ++day) {
        auto *daySwitch = new QCheckBox(weekdayNames.at(day), panel);
        daySwitch->setObjectName(QStringLiteral("showPromotionDay%1Switch").arg(day + 1));
        showPromotionDaySwitches.append(daySwitch);
        layout->addWidget(daySwitch);
    }
    // Joins the screen's stack so that the layer shares the area of the form. With another kind of
    // layout it stays a plain child of the screen, which no layout sizes.
    if (auto *stack = qobject_cast<QStackedLayout *>(screen->layout()))
        stack->addWidget(visualizationDaysView);
    visualizationDaysView->hide();
    connect(closeConfigureDaysButton, &QPushButton::clicked, this, &PromotionViewController::closeConfigureDays);
}

// --- set-up -----------------------------------------------------------------------------

void PromotionViewController::viewDidLoad()
{
    FormKeyboardViewController::viewDidLoad();
    const AppSingleton &session = AppSingleton::shared();
    // The form takes its own copy of the validations, so a later change in the session does not
    // alter them while the form is open. Without application information there are none, and the
    // message below is shown without its hour.
    validations = session.applicationInformation ? std::optional<Validations>(session.applicationInformation->validations)
                                                 : std::nullopt;
    veloView->hide();
    visualizationDaysView->hide();
    messageConfigurationDaysLabel->setText(
        QStringLiteral("Días en los que se mostrará la promoción (para adaptarnos al horario de hostelería los días "
                       "empiezan y terminan a las ")
        + (validations ? validations->promotionHourDayInit : QString()) + QStringLiteral(" de la mañana)"));

    // This has to come before the attributes are counted and the table is reloaded: the call also
    // takes the logo out of the attribute list, so that it gets its own block and not a table row
    // as well.
    imageLogoStackView->setVisible(extractLogoAttribute());
    const qsizetype formats = promotionSelected ? promotionSelected->formatos.size() : 0;
    // Three formats give 3 * 44 = 132, to which the next line adds the frame at top and bottom so
    // that it does not cut into the rows. Without a promotion only the frame remains.
    constraintHeightTableFormat = formatRowHeight * int(formats);
    formatTable->setFixedHeight(constraintHeightTableFormat + 2 * formatTable->frameWidth());

    // Rows are counted by kind because each kind has its own height, and the table is given the
    // height of all its rows, leaving the scrolling to the page.
    int lists = 0;
    int images = 0;
    int texts = 0;
    if (promotionSelected) {
        for (const Attribute &attribute : std::as_const(promotionSelected->attributes)) {
            switch (attribute.rowKind()) {
            case Attribute::RowKind::picker:
                ++lists;
                break;
            case Attribute::RowKind::image:
                ++images;
                break;
            case Attribute::RowKind::text:
                ++texts;
                break;
            }
        }
    }

    const bool validity = promotionSelected && promotionSelected->showMenuOnline;
    vigenciaStackView->setVisible(validity);
    if (validity) {
        configureDatePicker(dateFromTextView, &PromotionViewController::doneActionFrom,
                            &PromotionViewController::cancelActionFrom);
        configureDatePicker(dateToTextView, &PromotionViewController::doneActionTo,
                            &PromotionViewController::cancelActionTo);
    }
    // The dates and weekdays follow the switch from the start, not only after a tap.
    clickShowMenuSwitch();

    // A login answer without the two flags reads them as off.
    const std::optional<LoginResult> &login = session.loginResult;
    // A null pointer stands for no login answer. Otherwise the block receives a pointer to the
    // session's own result, not to a copy.
    customerBlock->applyCustomerCodeRules(login ? &*login : nullptr, QStringLiteral("cartas"));

    // An image row shows the same controls as the logo block, so its height is measured there and
    // not fixed as a constant. The size hint can be read even if the block itself is hidden.
    const int logoBlockHeight = imageLogoStackView->sizeHint().height();
    // Two list rows and one text row give 2 * 114 + 68 = 296. One image row more, with a logo
    // block 150 high, adds 150 + 68 and makes 514.
    attributesConstrains = listRowHeight * lists + textRowHeight * texts + (logoBlockHeight + textRowHeight) * images;
    attributeTable->setFixedHeight(attributesConstrains + 2 * attributeTable->frameWidth());

    // Menu mode keeps the header, the picture, the attribute table and the append button. This
    // must follow the setVisible calls above, which could otherwise bring the logo or validity
    // block back.
    if (byMenuOrder) {
        for (QWidget *block : QList<QWidget *>{formatsStackView.data(), languagesStackView.data(), customerStackView.data(),
                               imageLogoStackView.data(), vigenciaStackView.data(), emailsStackView.data(),
                               commentStackView.data(), sendStackView.data()})
            block->hide();
    }
    appendStackview->setVisible(byMenuOrder);

    // The reloads come last, when the logo is out of the attributes and the validations are set,
    // so that the rows are built from the final data.
    languagePickerView->reloadAllComponents();
    formatTable->reloadData();
    attributeTable->reloadData();
}

void PromotionViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    // The screen also appears again after another one has covered it, so the controls of the
    // current target are set anew from what it holds. A row is judged by attributePictures, since
    // its cell may be out of view; the logo by the picture in its view.
    if (imageTarget) {
        const bool holds = imageTarget->attributeRow
                               ? !attributePictures.value(*imageTarget->attributeRow).isNull()
                               : !pictureIn(imageLogo).isNull();
        // With a picture the call is (false, true, false): picture and remove button shown, attach
        // controls hidden. Without one all three are reversed.
        updateImageControls(!holds, holds, !holds);
    }
    loadPromotionImage();
}

// Removes the logo attribute from the promotion and tells whether there was one. It changes
// promotionSelected, so a second call returns false even for a promotion that had a logo; the
// answer has to be used the first time.
bool PromotionViewController::extractLogoAttribute()
{
    if (!promotionSelected)
        return false;
    QList<Attribute> kept;
    for (const Attribute &attribute : std::as_const(promotionSelected->attributes)) {
        if (attribute.id != logoAttributeId)
            kept.append(attribute);
    }
    // A shorter list means that something was taken out: of five attributes, one with
    // logoAttributeId leaves four, and the result is true. An empty list gives false.
    const bool hadLogo = kept.size() < promotionSelected->attributes.size();
    promotionSelected->attributes = kept;
    return hadLogo;
}

void PromotionViewController::loadPromotionImage()
{
    if (promotionSelected)
        RemoteImages::setImage(promotionImageView, promotionSelected->image);
}

// The arguments say what is hidden, not what is shown. Nothing happens without a target; a target
// without a row means the form's logo, and one with a row means the cell now showing that row.
void PromotionViewController::updateImageControls(bool imageHidden, bool attachHidden, bool removeHidden)
{
    if (!imageTarget)
        return;
    if (!imageTarget->attributeRow) {
        imageLogo->setHidden(imageHidden);
        attachLogoImageButton->setHidden(attachHidden);
        attachLogoLabel->setHidden(attachHidden);
        removeImageLogoButton->setHidden(removeHidden);
        return;
    }
    // A row out of view has no controls; its cell is drawn from the model when it returns.
    auto *cell = qobject_cast<ImageAttributeTableViewCell *>(
        attributeTable->cellForRowAt(IndexPath{0, *imageTarget->attributeRow}));
    if (!cell)
        return;
    cell->imageLogo->setHidden(imageHidden);
    cell->attachLogoImageButton->setHidden(attachHidden);
    cell->attachLogoLabel->setHidden(attachHidden);
    cell->removeImageLogoButton->setHidden(removeHidden);
}

// Returns null without a target or while the target's row has no cell. Ask for it again each time:
// a cell kept from an earlier call may show another row by now.
QLabel *PromotionViewController::imageViewCurrent() const
{
    if (!imageTarget)
        return nullptr;
    return imageTarget->attributeRow ? imageOfRow(*imageTarget->attributeRow) : imageLogo.data();
}

// --- segues -----------------------------------------------------------------------------

void PromotionViewController::showPromotionImage()
{
    // Without a promotion there is no picture to open, so the tap does nothing. The segue makes
    // the viewer, and prepareForSegue fills it in.
    if (promotionSelected)
        performSegue(promotionImageSegue(), promotionImageView);
}

void PromotionViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    FormKeyboardViewController::prepareForSegue(segue, sender);
    if (segue.identifier == promotionImageSegue()) {
        if (auto *viewer = qobject_cast<PromotionImagePreviewViewController *>(segue.destination))
            viewer->imageToShow = promotionSelected ? std::optional<HashedResource>(promotionSelected->image)
                                                    : std::nullopt;
    } else if (segue.identifier == previewPromotionSegue()) {
        // The address is handed over once and then cleared, so that a later preview cannot open
        // with the address of an earlier one. previewUrl must be set before the segue is
        // performed.
        if (auto *preview = qobject_cast<WebPreviewViewController *>(segue.destination)) {
            preview->setPreviewUrl(previewUrl);
            previewUrl = std::nullopt;
        }
    }
}

bool PromotionViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on release, as a button does: a press that is dragged off the picture and let go
    // outside opens nothing. The event still goes on to the base class, so its own filtering keeps
    // working.
    if (watched == promotionImageView && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && promotionImageView->rect().contains(mouse->position().toPoint()))
            showPromotionImage();
    }
    return FormKeyboardViewController::eventFilter(watched, event);
}

void PromotionViewController::exitButtonAction()
{
    leaveForm();
}

// Pops only when the form is the top screen, since popping otherwise would remove a different one.
// If it is neither presented nor on top, nothing happens.
void PromotionViewController::leaveForm()
{
    // Presented by the picker; should a picker ever push the form instead, leaving it
    // must still work.
    if (presentingViewController())
        dismiss();
    else if (NavigationController *navigation = navigationController(); navigation && navigation->topViewController() == this)
        navigation->popViewController();
}
