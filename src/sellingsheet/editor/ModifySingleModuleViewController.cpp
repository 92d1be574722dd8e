/*
 * Edits one module of a selling sheet: one or two bottles picked on carousels, a box count for
 * each, a price and a reference. The controls are filled from module when the page appears, and
 * typing or turning a carousel recomputes the price per bottle. Saving reads the controls again
 * and, when they pass, replaces module and unwinds, handing the result to the modules page on the
 * way. Both carousels index into productList, so its order must match what they show.
 */
#include "sellingsheet/editor/ModifySingleModuleViewController.h"

#include "sellingsheet/editor/ModulesManagementController.h"
#include "sellingsheet/editor/PageViewController.h"
#include "sellingsheet/editor/SellingSheetCatalogue.h"

#include "app/kit/DimmingEffect.h"
#include "app/kit/FittedPictureLabel.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedStyle.h"
#include "core/base/AppFormatter.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ViewTags.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {
// The bottles stand on a ring, the chosen one in front and its neighbours faded.
const SharedStyle::CarouselArrangement bottleCarousel = SharedStyle::halfRing(false, 1.0, -0.01);
// One data source and delegate serves both carousels; the tag tells which pair of labels to
// update.
constexpr int leftCarouselTag = 1;
constexpr int rightCarouselTag = 2;
constexpr qreal disabledAlpha = 0.6;

void setAlpha(QWidget *view, qreal alpha)
{
    DimmingEffect::setAlpha(view, alpha);
}

QLabel *captionLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}
}

// Judges the whole text a field would hold after the edit. Empty text passes so that a field can
// be cleared, and saving refuses it later for the box counts and the price. An unknown tag refuses
// every change.
bool ModifySingleModuleViewController::acceptsText(int tag, const QString &newText)
{
    switch (tag) {
    case leftBoxesTag:
    case rightBoxesTag:
        return newText.isEmpty() || boxCount(newText).has_value();
    case priceTag:
        return newText.isEmpty() || AppFormatter::shared().numberFormatter.number(newText).has_value();
    case referenceTag:
        return true;
    default:
        return false;
    }
}

// Both readings must succeed: the formatter decides what counts as a number, and toLongLong gives
// the exact value and catches overflow. So "12" gives 12, while a row of twenty nines gives
// nothing. Zero is a valid result here; callers that need a positive count check for it.
std::optional<qint64> ModifySingleModuleViewController::boxCount(const QString &text)
{
    const std::optional<double> value = AppFormatter::shared().integerFormatter.number(text);
    if (!value)
        return std::nullopt;
    // The formatter reads any length of digits; the module keeps its boxes in 64 bits.
    bool fits = false;
    const qint64 count = text.trimmed().toLongLong(&fits);
    if (!fits)
        return std::nullopt;
    return count;
}

// Loads the lists before the carousels ask for their items. The switch gets its check mark before
// its signal is connected, so secondaryElementsActivationAction does not run on a half-built page.
ModifySingleModuleViewController::ModifySingleModuleViewController(QWidget *parent)
    : FormKeyboardViewController(parent)
{
    setObjectName(storyboardIdentifier());
    SharedStyle::applyDarkScreen(this);
    brandList = SellingSheetCatalogue::sortedBrands();
    productList = SellingSheetCatalogue::formatsByPosition();

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(32, 16, 32, 16);
    auto *top = new QHBoxLayout;
    closeButton = new QPushButton(QStringLiteral("Cerrar"), this);
    SharedStyle::backButton(closeButton);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    moduleTitleLabel = new QLabel(this);
    moduleTitleLabel->setObjectName(QStringLiteral("moduleTitleLabel"));
    moduleTitleLabel->setAlignment(Qt::AlignCenter);
    SharedStyle::heading(moduleTitleLabel);
    top->addWidget(moduleTitleLabel, 1);
    saveButton = new QPushButton(QStringLiteral("Guardar"), this);
    SharedStyle::primaryButton(saveButton);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    top->addWidget(saveButton);
    // The way out at the top right, as on every screen.
    top->addWidget(closeButton);
    page->addLayout(top);

    const auto field = [this](const char *name, int tag, const QString &placeholder) {
        auto *edit = new RoundedUITextField(this);
        edit->setObjectName(QLatin1String(name));
        edit->setPlaceholderText(placeholder);
        edit->setMinimumHeight(SharedStyle::fingerSize);
        ViewTags::setTag(edit, tag);
        edit->setShouldChangeText([tag](const QString &newText) { return acceptsText(tag, newText); });
        // textEdited comes from the user's typing and not from setText, so code that fills the
        // fields has to call updatePricePerBottle itself, as showModule does.
        connect(edit, &QLineEdit::textEdited, this, [this] { updatePricePerBottle(); });
        connect(edit, &QLineEdit::returnPressed, edit, [edit] { edit->clearFocus(); });
        return edit;
    };
    const auto carousel = [this](const char *name, int tag) {
        auto *view = new CarouselView(this);
        view->setObjectName(QLatin1String(name));
        ViewTags::setTag(view, tag);
        view->setMinimumHeight(180);
        bottleCarousel.applyTo(view);
        view->dataSource = this;
        view->delegate = this;
        return view;
    };

    auto *bottles = new QGridLayout;
    leftBottleCarousel = carousel("leftBottleCarousel", leftCarouselTag);
    leftBottleBrandLabel = captionLabel(this, "leftBottleBrandLabel");
    leftBottleFormatLabel = captionLabel(this, "leftBottleFormatLabel");
    leftBottleBoxNumber = field("leftBottleBoxNumber", leftBoxesTag, QStringLiteral("Cajas"));
    rightBottleCarousel = carousel("rightBottleCarousel", rightCarouselTag);
    rightBottleBrandLabel = captionLabel(this, "rightBottleBrandLabel");
    rightBottleFormatLabel = captionLabel(this, "rightBottleFormatLabel");
    rightBottleBoxNumber = field("rightBottleBoxNumber", rightBoxesTag, QStringLiteral("Cajas"));
    bottles->addWidget(new QLabel(QStringLiteral("Primera botella"), this), 0, 0, Qt::AlignCenter);
    auto *secondHeader = new QHBoxLayout;
    secondaryBottleSwitch = new QCheckBox(QStringLiteral("Segunda botella"), this);
    secondaryBottleSwitch->setObjectName(QStringLiteral("secondaryBottleSwitch"));
    secondaryBottleSwitch->setChecked(true);
    secondHeader->addWidget(secondaryBottleSwitch, 0, Qt::AlignCenter);
    bottles->addLayout(secondHeader, 0, 1);
    bottles->addWidget(leftBottleCarousel, 1, 0);
    bottles->addWidget(rightBottleCarousel, 1, 1);
    bottles->addWidget(leftBottleBrandLabel, 2, 0);
    bottles->addWidget(rightBottleBrandLabel, 2, 1);
    bottles->addWidget(leftBottleFormatLabel, 3, 0);
    bottles->addWidget(rightBottleFormatLabel, 3, 1);
    bottles->addWidget(leftBottleBoxNumber, 4, 0);
    bottles->addWidget(rightBottleBoxNumber, 4, 1);
    page->addLayout(bottles, 1);
    // The switch is left out of this list: it must stay usable to bring the second bottle back.
    viewsToDisable = {rightBottleCarousel.data(), rightBottleBrandLabel.data(), rightBottleFormatLabel.data(),
                      rightBottleBoxNumber.data()};

    auto *prices = new QGridLayout;
    modulePriceTextField = field("modulePriceTextField", priceTag, QStringLiteral("Precio del módulo"));
    pricePerBottleTextField = new RoundedUITextField(this);
    pricePerBottleTextField->setObjectName(QStringLiteral("pricePerBottleTextField"));
    pricePerBottleTextField->setMinimumHeight(SharedStyle::fingerSize);
    pricePerBottleTextField->setReadOnly(true);
    pricePerBottleTextField->setFocusPolicy(Qt::NoFocus);
    moduleReferenceTextField = field("moduleReferenceTextField", referenceTag, QStringLiteral("Referencia"));
    prices->addWidget(new QLabel(QStringLiteral("Precio del módulo"), this), 0, 0);
    prices->addWidget(modulePriceTextField, 0, 1);
    prices->addWidget(new QLabel(QStringLiteral("Precio por botella"), this), 1, 0);
    prices->addWidget(pricePerBottleTextField, 1, 1);
    prices->addWidget(new QLabel(QStringLiteral("Referencia"), this), 2, 0);
    prices->addWidget(moduleReferenceTextField, 2, 1);
    page->addLayout(prices);

    connect(saveButton, &QPushButton::clicked, this, &ModifySingleModuleViewController::saveChangesAndDismissAction);
    connect(closeButton, &QPushButton::clicked, this, &ModifySingleModuleViewController::dismissAction);
    connect(secondaryBottleSwitch, &QCheckBox::toggled, this,
            &ModifySingleModuleViewController::secondaryElementsActivationAction);
    // Comes last because a change of current item writes the labels and the price per bottle,
    // which are all created above.
    leftBottleCarousel->reloadData();
    rightBottleCarousel->reloadData();
}

int ModifySingleModuleViewController::numberOfItemsInCarousel(CarouselView *)
{
    return int(productList.size());
}

// The cast gives null both for no old view and for one of another type, and a new label is made in
// either case. An index outside the list returns the view without setting a picture.
QWidget *ModifySingleModuleViewController::viewForItemAt(CarouselView *carousel, int index, QWidget *reusing)
{
    auto *view = qobject_cast<QLabel *>(reusing);
    if (!view) {
        // Aspect-fit: the bottle whole inside its item.
        view = new FittedPictureLabel;
        view->setAlignment(Qt::AlignCenter);
        // An item takes a third of the width, 100 for a carousel of 300. The floor of 1 keeps the
        // size from being empty while the carousel has none.
        view->resize(qMax(1, carousel->width() / 3), qMax(1, carousel->height()));
    }
    if (index >= 0 && index < productList.size()) {
        const Product::ProductFormat &format = productList.at(index);
        // A format without an image still makes the call, with an empty resource, because a reused
        // view may have been given another format's picture.
        ImageLoading::setImage(view, format.image ? ImageResource{format.image->cacheKey, format.image->downloadURL}
                                                  : ImageResource{});
        view->setToolTip(format.icon);
    }
    return view;
}

qreal ModifySingleModuleViewController::valueForOption(CarouselView *, CarouselOption option, qreal defaultValue)
{
    return bottleCarousel.option(option, defaultValue);
}

void ModifySingleModuleViewController::carouselCurrentItemIndexDidChange(CarouselView *carousel)
{
    const int tag = ViewTags::tag(carousel);
    if (tag == leftCarouselTag)
        updateCarouselLabels(carousel, leftBottleBrandLabel, leftBottleFormatLabel);
    else if (tag == rightCarouselTag)
        updateCarouselLabels(carousel, rightBottleBrandLabel, rightBottleFormatLabel);
    // Either carousel affects the price, since the format brings both the bottles per box and
    // whether it is a bottle at all.
    updatePricePerBottle();
}

// Gives null for a missing carousel or an index outside productList, which covers an empty list.
// The pointer leads into productList and holds only while that list is unchanged.
const Product::ProductFormat *ModifySingleModuleViewController::currentFormat(const CarouselView *carousel) const
{
    const int index = carousel ? carousel->currentItemIndex() : -1;
    return index >= 0 && index < productList.size() ? &productList.at(index) : nullptr;
}

void ModifySingleModuleViewController::updateCarouselLabels(CarouselView *carousel, QLabel *brandLabel,
                                                            QLabel *formatLabel)
{
    const Product::ProductFormat *format = currentFormat(carousel);
    if (!format)
        return;
    // A box of 6 reads "6 x" and then the icon text; an unknown number of bottles shows as 0.
    formatLabel->setText(QStringLiteral("%1 x %2").arg(format->bottlesPerBox.value_or(0)).arg(format->icon));
    if (const auto brand = SellingSheetCatalogue::brandName(brandList, format->id))
        brandLabel->setText(*brand);
}

// Searches by id because the carousel knows only positions. The first match wins, and an id that
// is not in the list leaves the carousel where it is.
void ModifySingleModuleViewController::scrollToFormat(CarouselView *carousel, qint64 formatId)
{
    for (int index = 0; index < productList.size(); ++index) {
        if (productList.at(index).id == formatId) {
            carousel->scrollToItemAtIndex(index);
            return;
        }
    }
}

void ModifySingleModuleViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    // An identifier other than 0 names the module, then moduleNumber, then 0. With identifier 0
    // and moduleNumber 4 the title shows 4.
    const qint64 number = module && module->identifier != 0 ? module->identifier : moduleNumber.value_or(0);
    moduleTitleLabel->setText(QStringLiteral("Módulo %1").arg(number));
    showModule();
    // showModule updates the second bottle's look only when it turns the switch off, so this call
    // covers a switch that is still on.
    updateSecondaryBottleState();
}

void ModifySingleModuleViewController::showModule()
{
    const AppFormatter &formatter = AppFormatter::shared();
    if (module) {
        moduleReferenceTextField->setText(module->promotionCode.value_or(QString()));
        modulePriceTextField->setText(formatter.numberFormatter.string(module->price));
        scrollToFormat(leftBottleCarousel, module->productIdentifier1);
        leftBottleBoxNumber->setText(formatter.integerFormatter.string(double(module->productBox1)));
        // The second bottle counts only if productList has its format. The test for a value comes
        // first, which lets the lambda read productIdentifier2.
        const bool secondFound = module->productIdentifier2
                                 && std::any_of(productList.begin(), productList.end(),
                                                [this](const Product::ProductFormat &format) {
                                                    return format.id == *module->productIdentifier2;
                                                });
        if (secondFound && module->productBox2) {
            scrollToFormat(rightBottleCarousel, *module->productIdentifier2);
            rightBottleBoxNumber->setText(formatter.integerFormatter.string(double(*module->productBox2)));
        } else {
            // Blocking the signal keeps the change from recomputing the price while the page is
            // still being filled. The slot's other half, the look of the controls, is then done by
            // hand.
            const QSignalBlocker quiet(secondaryBottleSwitch);
            secondaryBottleSwitch->setChecked(false);
            updateSecondaryBottleState();
        }
    }
    updateCarouselLabels(leftBottleCarousel, leftBottleBrandLabel, leftBottleFormatLabel);
    updateCarouselLabels(rightBottleCarousel, rightBottleBrandLabel, rightBottleFormatLabel);
    updatePricePerBottle();
}

// The check box alone records whether there is a second bottle; this only brings the dependent
// views in line with it, so it can be called repeatedly.
void ModifySingleModuleViewController::updateSecondaryBottleState()
{
    const bool on = secondaryBottleSwitch->isChecked();
    for (const QPointer<QWidget> &view : std::as_const(viewsToDisable)) {
        if (!view)
            continue;
        view->setEnabled(on);
        setAlpha(view, on ? 1.0 : disabledAlpha);
    }
}

void ModifySingleModuleViewController::secondaryElementsActivationAction()
{
    updateSecondaryBottleState();
    updatePricePerBottle();
}

// Divides the module price by all its bottles: at a price of 120, 2 boxes of 6 and 1 box of 12
// make 24 bottles, which gives 5. A dash is shown when the price, the first box count or its
// bottles per box is missing, or the first format is not a bottle.
void ModifySingleModuleViewController::updatePricePerBottle()
{
    const NumberFormatter &numbers = AppFormatter::shared().numberFormatter;
    const auto show = [this](const QString &text) { pricePerBottleTextField->setText(text); };
    const std::optional<double> price = numbers.number(modulePriceTextField->text());
    const Product::ProductFormat *left = currentFormat(leftBottleCarousel);
    if (!price || !left || !left->isBottle || !left->bottlesPerBox)
        return show(QStringLiteral("-"));
    const std::optional<double> leftBoxes = numbers.number(leftBottleBoxNumber->text());
    if (!leftBoxes)
        return show(QStringLiteral("-"));
    double bottles = *leftBoxes * double(*left->bottlesPerBox);
    // A second count that cannot be read yet is left out, so the price covers the first bottle
    // alone meanwhile. A readable count of a format that is not a bottle gives a dash, as the sum
    // would no longer count bottles only.
    if (secondaryBottleSwitch->isChecked()) {
        const Product::ProductFormat *right = currentFormat(rightBottleCarousel);
        if (right && right->bottlesPerBox) {
            if (const std::optional<double> rightBoxes = numbers.number(rightBottleBoxNumber->text())) {
                if (!right->isBottle)
                    return show(QStringLiteral("-"));
                bottles += *rightBoxes * double(*right->bottlesPerBox);
            }
        }
    }
    // A count of 0 can be typed, and the division below needs at least some bottles.
    if (bottles == 0)
        return show(QStringLiteral("-"));
    show(numbers.string(*price / bottles));
}

// Collects the errors so that one alert shows them together, and replaces module only when there
// are none. The values are checked again here because the typing filter lets empty text and zero
// through.
void ModifySingleModuleViewController::saveChangesAndDismissAction()
{
    QStringList errors;
    const Product::ProductFormat *left = currentFormat(leftBottleCarousel);
    numberOfPrimaryBoxes = boxCount(leftBottleBoxNumber->text());
    if (!numberOfPrimaryBoxes || *numberOfPrimaryBoxes <= 0)
        errors.append(QStringLiteral("El número de cajas primario no es correcto."));
    if (secondaryBottleSwitch->isChecked()) {
        const Product::ProductFormat *right = currentFormat(rightBottleCarousel);
        secondaryBottleIdentifier = right ? std::optional<qint64>(right->id) : std::nullopt;
        numberOfSecondaryBoxes = boxCount(rightBottleBoxNumber->text());
        if (!numberOfSecondaryBoxes || *numberOfSecondaryBoxes <= 0)
            errors.append(QStringLiteral("El número de cajas secundario no es correcto."));
    } else {
        // Clears what an earlier failed attempt with the switch on may have left, so it does not
        // reach the built item.
        secondaryBottleIdentifier.reset();
        numberOfSecondaryBoxes.reset();
    }
    modulePrice = AppFormatter::shared().numberFormatter.number(modulePriceTextField->text());
    if (!modulePrice || *modulePrice <= 0)
        errors.append(QStringLiteral("El precio del módulo no es correcto."));
    // A missing first format shares its message with a bad box count, so it is added only when
    // there is no other error. Past the return below, left and the required values are therefore
    // present.
    if (!left && errors.isEmpty())
        errors.append(QStringLiteral("El número de cajas primario no es correcto."));
    if (!errors.isEmpty()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Información"),
                                   errors.join(QLatin1Char('\n')), QStringLiteral("OK"));
        return;
    }
    SellingSheetOrder::Item built;
    // An existing module keeps its identifier; a new one takes identifierToUse, or 0 without one.
    built.identifier = module ? module->identifier : identifierToUse.value_or(0);
    built.promotionCode = moduleReferenceTextField->text();
    built.position = 0;
    built.productIdentifier1 = left->id;
    built.productBox1 = *numberOfPrimaryBoxes;
    built.productIdentifier2 = secondaryBottleIdentifier;
    built.productBox2 = numberOfSecondaryBoxes;
    built.price = *modulePrice;
    // Must come before performSegue, because prepareForSegue passes module on.
    module = built;
    performSegue(ModulesManagementController::unwindIdentifier(), this);
}

void ModifySingleModuleViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    FormKeyboardViewController::prepareForSegue(segue, sender);
    // The modules page sits inside the editor, which is where the unwind lands.
    ModulesManagementController *modules = qobject_cast<ModulesManagementController *>(segue.destination);
    if (!modules) {
        // Reached when the destination is not the modules page itself; its child pages are then
        // searched by type. If none matches, nothing is handed over.
        if (auto *pages = qobject_cast<PageViewController *>(segue.destination)) {
            for (ViewController *page : pages->viewControllers()) {
                if (auto *found = qobject_cast<ModulesManagementController *>(page))
                    modules = found;
            }
        }
    }
    if (modules)
        modules->modifyingModule = module;
}

// Only saving writes module, so leaving this way drops what was changed in the controls.
void ModifySingleModuleViewController::dismissAction()
{
    dismiss();
}
