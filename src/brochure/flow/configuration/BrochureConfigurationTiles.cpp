// The configuration form's print-format, blackboard and orientation cards, the logo and
// the online-menu preview.
#include "brochure/flow/configuration/BrochureConfigurationViewController.h"

#include "app/preview/WebPreviewViewController.h"
#include "app/shared/PhotoPicker.h"
#include "brochure/flow/tiles/TileAppearance.h"
#include "session/NetworkManager.h"
#include "model/orders/CustomerLogo.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>

#include <algorithm>

namespace {

// Builds one card and appends it to a row. The identifier and both images are set before
// updateAppearance(), so the first paint already uses them. An absent second text leaves that
// label as the tile's constructor made it, while an empty string overwrites it. The row is shown
// again here because buildOrientationTiles() hides its rows before refilling them. The caller
// still has to set the delegate on the returned tile.
template <class Tile>
Tile *makeTile(QWidget *row, const QString &first, const std::optional<QString> &second, qint64 identifier,
               const HashedResource &selected, const HashedResource &unselected)
{
    auto *tile = new Tile(row);
    tile->elementFirstLabel->setText(first);
    if (second)
        tile->elementSecondLabel->setText(*second);
    tile->identifier = identifier;
    tile->imageSelected = selected;
    tile->imageUnselected = unselected;
    tile->updateAppearance();
    TileAppearance::addArrangedSubview(row, tile);
    row->setHidden(false);
    return tile;
}

}

// Offers the catalogue's print formats whose id is also listed in the brochure type's parameters,
// in catalogue order: with formats 1, 2, 3 and the ids 3 and 1, the cards are 1 and then 3. A
// missing brochure, missing parameters or a missing id list all count as nothing offered.
void BrochureConfigurationViewController::buildMenuFormatPrintTiles()
{
    TileAppearance::removeArrangedSubviews(menuFormatPrintElementsRowStack);
    QList<Brochures::MenuFormatPrint> offered;
    if (brochure && brochureTypeParameters && brochureTypeParameters->menuFormatPrintIds) {
        for (const auto &format : brochure->menuFormatPrints) {
            if (brochureTypeParameters->menuFormatPrintIds->contains(format.id))
                offered.append(format);
        }
    }
    // The result is kept in a member because updatePaperDependentViews() shows the pane again when
    // paper is switched on. Without this flag it would bring back a pane that has a title and no
    // cards.
    showMenuFormatPrint = !offered.isEmpty();
    if (!showMenuFormatPrint) {
        menuFormatPrintPaneStackView->setHidden(true);
        return;
    }
    for (const auto &format : offered) {
        auto *tile = makeTile<SelectableMenuFormatPrint>(menuFormatPrintElementsRowStack, format.name,
                                                         format.description.value_or(QString()), format.id,
                                                         format.imageSelected, format.imageUnselected);
        tile->delegate = this;
    }
}

// Appends to the row without emptying it, so the caller must clear it first, as viewDidLoad()
// does. Run twice without that, it would show each format type twice.
void BrochureConfigurationViewController::buildFormatTypeTiles()
{
    if (!brochure)
        return;
    for (const auto &type : brochure->blackboardFormatTypes) {
        auto *tile = makeTile<SelectableFormatType>(blackboardFormatTypeElementsRowStack, type.name, std::nullopt,
                                                    type.id, type.imageSelected, type.imageUnselected);
        tile->delegate = this;
    }
}

bool BrochureConfigurationViewController::selectMenuFormatPrint(qint64 identifier)
{
    const auto current = order();
    return current && current->selectMenuFormatPrint(identifier);
}

// An empty result means there is no order to ask, or that the order itself gave no answer. Callers
// must keep that apart from false.
std::optional<bool> BrochureConfigurationViewController::isMenuFormatPrintSelected(qint64 identifier) const
{
    const auto current = order();
    return current ? current->isMenuFormatPrintSelected(identifier) : std::nullopt;
}

// Returns false and leaves the cards and picker alone when there is no order. Otherwise the order
// is told about the new format type last, so the two rebuilding calls get the identifier as an
// argument instead of reading it from the order.
bool BrochureConfigurationViewController::selectBlackboardFormatType(qint64 identifier)
{
    const auto current = order();
    if (!current)
        return false;
    // A new format type always drops the chosen orientation and blackboard type.
    current->selectedFormatIdentifier = std::nullopt;
    // The orientation has to be cleared before this call, because the new cards are painted from
    // selectedFormatIdentifier and the old choice could otherwise still show as selected.
    buildOrientationTiles(identifier);
    current->selectedBlackboardTypeIdentifier = std::nullopt;
    // In the same way, the picker looks for selectedBlackboardTypeIdentifier while it reloads, so
    // a value left over from the previous format type could be selected again.
    reloadBlackboardTypePicker(identifier);
    return current->selectBlackboardFormatType(identifier);
}

std::optional<bool> BrochureConfigurationViewController::isBlackboardFormatTypeSelected(qint64 identifier) const
{
    const auto current = order();
    return current ? current->isBlackboardFormatTypeSelected(identifier) : std::nullopt;
}

bool BrochureConfigurationViewController::selectBlackboardFormat(qint64 identifier)
{
    const auto current = order();
    return current && current->selectBlackboardFormat(identifier);
}

// Keeps blackboardTypesFilter and the picker's rows in parallel: row n of the picker is
// blackboardTypesFilter[n], so both must be refilled together. No format type, or one the
// catalogue does not hold, leaves both empty.
void BrochureConfigurationViewController::reloadBlackboardTypePicker(std::optional<qint64> formatTypeId)
{
    blackboardTypesFilter.clear();
    if (brochure && formatTypeId) {
        const auto &types = brochure->blackboardFormatTypes;
        const auto found = std::find_if(types.begin(), types.end(), [&](const auto &t) { return t.id == *formatTypeId; });
        if (found != types.end()) {
            for (const auto &type : brochure->blackboardTypes) {
                if (found->types.contains(type.id))
                    blackboardTypesFilter.append(type);
            }
        }
    }
    QStringList names;
    for (const auto &type : blackboardTypesFilter)
        names.append(type.name);
    blackboardTypePicker->clear();
    blackboardTypePicker->addItems(names);
    const auto current = order();
    // Filling an emptied combo box makes its first row current. If the order has no blackboard
    // type, or one outside the filter, that first row stays displayed although the order has not
    // been given it.
    if (current && current->selectedBlackboardTypeIdentifier) {
        for (int row = 0; row < blackboardTypesFilter.size(); ++row) {
            if (blackboardTypesFilter[row].id == *current->selectedBlackboardTypeIdentifier) {
                blackboardTypePicker->setCurrentIndex(row);
                break;
            }
        }
    }
}

// Both rows start out empty and hidden, and makeTile() shows a row once it receives a card, so a
// row without matching formats takes no space. For format type 5, formats of types 5, 5 and 7 give
// two cards, each placed by its own isInFirstRow().
void BrochureConfigurationViewController::buildOrientationTiles(std::optional<qint64> formatTypeId)
{
    for (QWidget *row : {orientationElementsRow1Stack, orientationElementsRow2Stack}) {
        TileAppearance::removeArrangedSubviews(row);
        row->setHidden(true);
    }
    if (!brochure || !formatTypeId)
        return;
    for (const auto &format : brochure->blackboardFormats) {
        if (format.typeId != *formatTypeId)
            continue;
        QWidget *row = format.isInFirstRow() ? orientationElementsRow1Stack : orientationElementsRow2Stack;
        auto *tile = makeTile<SelectableFormat>(row, format.name, format.description, format.id, format.imageSelected,
                                                format.imageUnselected);
        tile->delegate = this;
    }
    for (QWidget *row : {orientationElementsRow1Stack, orientationElementsRow2Stack}) {
        for (SelectableFormat *tile : TileAppearance::tilesOf<SelectableFormat>(row))
            paintOrientationTile(tile);
    }
}

// Derives the selected look from the order and not from the tile's earlier state. The check for an
// identifier matters: two empty optionals compare equal, so without it a tile with no identifier
// would look selected whenever the order has no orientation. A tile whose format is not in the
// catalogue keeps its present look.
void BrochureConfigurationViewController::paintOrientationTile(SelectableFormat *tile) const
{
    if (!brochure || !tile->identifier)
        return;
    const auto &formats = brochure->blackboardFormats;
    if (std::none_of(formats.begin(), formats.end(), [&](const auto &f) { return f.id == *tile->identifier; }))
        return;
    const auto current = order();
    tile->isSelected = current && current->selectedFormatIdentifier == tile->identifier;
    tile->updateAppearance();
}

// Repaints the other cards from the order instead of switching them off, so the order must already
// hold the new choice. Called earlier, it would paint the previous card as selected again. The
// card passed in is left untouched.
void BrochureConfigurationViewController::deselectOtherBlackboardFormats(SelectableFormat *selected)
{
    for (QWidget *row : {orientationElementsRow1Stack, orientationElementsRow2Stack}) {
        for (SelectableFormat *tile : TileAppearance::tilesOf<SelectableFormat>(row)) {
            if (tile != selected)
                paintOrientationTile(tile);
        }
    }
}

// The caption follows the attach button: while it is hidden the text just names the logo, and
// while it is visible the text invites adding one.
void BrochureConfigurationViewController::showLogoControls(bool imageHidden, bool attachHidden, bool removeHidden)
{
    imageLogo->setHidden(imageHidden);
    removeImageLogoButton->setHidden(removeHidden);
    attachLogoImageButton->setHidden(attachHidden);
    attachLogoLabel->setText(attachHidden ? QStringLiteral("Logotipo") : QStringLiteral("Añadir logotipo"));
}

// The label shows a scaled copy, while the full-size picture travels in the label's logoImage
// property, which logoPicture() reads back. An 800 by 400 picture is drawn at 160 by 80 but is
// still returned at 800 by 400. An absent or null picture clears both, so the two never disagree.
void BrochureConfigurationViewController::setLogoPicture(const std::optional<QImage> &picture)
{
    if (picture && !picture->isNull()) {
        imageLogo->setPixmap(QPixmap::fromImage(*picture).scaled(imageLogo->size(), Qt::KeepAspectRatio,
                                                                  Qt::SmoothTransformation));
        imageLogo->setProperty("logoImage", QVariant::fromValue(*picture));
    } else {
        imageLogo->clear();
        imageLogo->setProperty("logoImage", QVariant());
    }
}

// The notice depends on the stored text and not on whether a picture came out of it, so a missing
// logo and an unreadable one can be told apart.
void BrochureConfigurationViewController::showLogoOf(const std::optional<QString> &logoText)
{
    std::optional<QImage> logo;
    if (logoText && !logoText->isEmpty())
        logo = customerLogoImage(*logoText);
    setLogoPicture(logo);
    unreadableLogoLabel->setVisible(isUnreadableCustomerLogo(logoText));
}

// Returns a null image when no logo is set. settleDependentViews() relies on this to choose
// between the attach and remove controls.
QImage BrochureConfigurationViewController::logoPicture() const
{
    const QVariant picture = imageLogo->property("logoImage");
    return picture.canConvert<QImage>() ? picture.value<QImage>() : QImage();
}

void BrochureConfigurationViewController::searchLogoInGallery()
{
    // The device's pictures are its files: the picker is a file dialog, made once.
    if (!m_imagePicker)
        m_imagePicker = PhotoPicker::makeDialog(
            this, QStringLiteral("Logotipo"), [this](const QImage &picture) { imagePickerDidFinishPicking(picture); },
            [this] { imagePickerDidCancel(); });
    PhotoPicker::present(m_imagePicker);
}

void BrochureConfigurationViewController::imagePickerDidFinishPicking(const QImage &picture)
{
    if (m_imagePicker)
        m_imagePicker->hide();
    // A null picture leaves the present logo and the order as they were.
    if (picture.isNull())
        return;
    // What was typed lives only in the form until the form is left: store it with the
    // new logo first, or showing the order again would bring back the fields as they
    // were (on a new order: empty, and without the logo).
    setLogoPicture(picture);
    unreadableLogoLabel->hide();
    saveSelectionsToOrder();
    restoreSelectionsFromOrder();
    // The restore may change the logo and the switches, so the views that depend on them are
    // settled only afterwards, as in viewWillAppear().
    settleDependentViews();
}

void BrochureConfigurationViewController::imagePickerDidCancel()
{
    if (m_imagePicker)
        m_imagePicker->hide();
}

// Clears the logo in the order as well as on screen, so that the order does not keep a logo the
// form no longer shows. Without customer information there is nothing stored to clear and just the
// form changes.
void BrochureConfigurationViewController::removeImageButonAction()
{
    const auto current = order();
    if (current && current->customerInformation)
        current->customerInformation->imageLogo = std::nullopt;
    setLogoPicture(std::nullopt);
    unreadableLogoLabel->hide();
    showLogoControls(true, false, true);
}

// Gives no address while the customer code is empty. Without a login, or with one lacking an
// identifier or token, x and t are still sent, with empty values.
std::optional<QUrl> BrochureConfigurationViewController::previewAddress() const
{
    const QString code = customerBlock->orvoTextField->text();
    if (code.isEmpty())
        return std::nullopt;
    const NetworkManager::Endpoints &endpoints = NetworkManager::shared().endpoints();
    QUrl url(endpoints.address(QStringLiteral("menuMantelOnline")));
    const LoginResult *login = session.loginResult();
    const QString user = login && login->userIdentifier ? QString::number(*login->userIdentifier) : QString();
    const QString token = login && login->userToken ? *login->userToken : QString();
    // Each value goes fully percent-encoded, so a typed code can neither end its own
    // parameter nor add another one.
    const auto encoded = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    QUrlQuery query;
    // The encoding turns a typed A&B into A%26B, so it stays one value of h.
    query.addQueryItem(QStringLiteral("x"), encoded(user));
    query.addQueryItem(QStringLiteral("t"), encoded(token));
    query.addQueryItem(QStringLiteral("h"), encoded(code));
    // setQuery() replaces any query the endpoint address may already carry, so x, t and h are the
    // whole query.
    url.setQuery(query);
    return url;
}

// Stops an empty code here, before any screen opens. The address itself is built later, in
// prepareForSegue().
void BrochureConfigurationViewController::previewAction()
{
    if (customerBlock->orvoTextField->text().isEmpty()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atencion"),
                                   QStringLiteral("Has de informar de un código cliente."), QStringLiteral("Ok"));
        return;
    }
    performSegue(previewSegueIdentifier, this);
}

// Hands the destination its data before it is shown: the search starts from the code and name now
// in the form and reports back to this controller as its delegate, and the preview gets its
// address. A destination of another type is passed over by the casts.
void BrochureConfigurationViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    FormKeyboardViewController::prepareForSegue(segue, sender);
    if (segue.identifier == customerSearchIdentifier) {
        if (auto *search = qobject_cast<CustomerSearchViewController *>(segue.destination)) {
            search->delegate = this;
            search->codeCustomer = customerBlock->orvoTextField->text();
            search->nameCustomer = customerBlock->establishmentNameTextField->text();
        }
    }
    if (segue.identifier == previewSegueIdentifier) {
        if (auto *preview = qobject_cast<WebPreviewViewController *>(segue.destination))
            preview->setPreviewUrl(previewAddress());
    }
}
