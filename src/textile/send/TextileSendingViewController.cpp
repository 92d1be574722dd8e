/*
 * Shows the textile cart with a summary above it and forwards the three buttons to the hand-over,
 * which calls back into showVeil, showPlacedOrder and showPreview. Each appearance copies the cart
 * from the shared editing state into items; the table and the summary are both drawn from that
 * copy, so it has to be set before either is refreshed. Deleting a row changes the shared state
 * first and the copy after it. A preview travels through previewURL, which is stored before the
 * segue that reads it.
 */
#include "textile/send/TextileSendingViewController.h"

#include "app/launch/AppDelegate.h"
#include "app/preview/WebPreviewViewController.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/VeilView.h"
#include "session/AppSingleton.h"
#include "session/PostScriptFonts.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/Storyboard.h"
#include "textile/send/TextileCartItemTableViewCell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Portrait as the application delegate's orientation mask and as the device orientation.
constexpr int portraitMask = 2;
constexpr int portraitOrientation = 1;
}

// The hand-over keeps company with the screen it reports to: it receives a reference to it and is
// owned by it. It is created before buildView runs, when the widget pointers are still null.
TextileSendingViewController::TextileSendingViewController(QWidget *parent)
    : FormKeyboardViewController(parent),
      OrderHandOverAlerts(this),
      handOver(std::make_unique<TextileOrderHandOver>(*this))
{
    setObjectName(QStringLiteral("TextileSendingViewController"));
    SharedStyle::applyDarkScreen(this);
    buildView();
    // showPreview performs this segue by the same identifier, so it has to be registered before
    // any preview can be shown.
    registerSegue(previewSegueIdentifier, SegueKind::Present, Storyboard::mainName(),
                  QStringLiteral("WebPreviewViewController"));
}

TextileSendingViewController::~TextileSendingViewController() = default;

void TextileSendingViewController::buildView()
{
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);

    auto *summary = new QHBoxLayout;
    brandImage = new QLabel(content);
    brandImage->setObjectName(QStringLiteral("brandImage"));
    brandImage->setFixedSize(120, 120);
    brandImage->setScaledContents(true);
    summary->addWidget(brandImage);
    auto *texts = new QVBoxLayout;
    showingTextLabel = new QLabel(content);
    showingTextLabel->setObjectName(QStringLiteral("showingTextLabel"));
    QFont sample = showingTextLabel->font();
    sample.setPointSize(24);
    showingTextLabel->setFont(sample);
    showingTextLabel->setWordWrap(true);
    addedElementsLabel = new QLabel(content);
    addedElementsLabel->setObjectName(QStringLiteral("addedElementsLabel"));
    texts->addWidget(showingTextLabel);
    texts->addWidget(addedElementsLabel);
    texts->addStretch(1);
    summary->addLayout(texts, 1);
    layout->addLayout(summary);

    tableView = new TableView(content);
    tableView->setObjectName(QStringLiteral("tableView"));
    // Two kinds of cell share the table: garment rows, and a placeholder with its own identifier
    // so that the two are never reused for each other.
    tableView->registerCell<TextileCartItemTableViewCell>(TextileCartItemTableViewCell::reuseIdentifier());
    tableView->registerCell(emptyCellIdentifier, [] {
        auto *cell = new TableViewCell;
        cell->textLabel()->setText(QStringLiteral("No hay prendas en el carrito."));
        cell->textLabel()->setAlignment(Qt::AlignCenter);
        return cell;
    });
    tableView->dataSource = this;
    layout->addWidget(tableView, 1);

    auto *actions = new QHBoxLayout;
    previewButton = new QPushButton(QStringLiteral("Previsualizar"), content);
    previewButton->setObjectName(QStringLiteral("previewButton"));
    saveButton = new QPushButton(QStringLiteral("Guardar como"), content);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    makeOrderButton = new QPushButton(QStringLiteral("Realizar pedido"), content);
    SharedStyle::primaryButton(makeOrderButton);
    makeOrderButton->setObjectName(QStringLiteral("makeOrderButton"));
    actions->addWidget(previewButton);
    actions->addWidget(saveButton);
    actions->addStretch(1);
    actions->addWidget(makeOrderButton);
    layout->addLayout(actions);

    veilView = VeilView::install(this, content);

    connect(makeOrderButton, &QPushButton::clicked, this, [this] { makeOrderOnServerAction(); });
    connect(previewButton, &QPushButton::clicked, this, [this] { previewOrderAction(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { storeOrderOnDiskAction(); });
}

// --- appearance and the cart ---------------------------------------------------------

void TextileSendingViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    // The lock is taken on each appearance because viewWillDisappear releases it. The reload that
    // follows picks up whatever other screens changed in the cart meanwhile.
    lockOrientation(portraitMask, portraitOrientation);
    reloadFromEditingState();
}

void TextileSendingViewController::viewWillDisappear()
{
    FormKeyboardViewController::viewWillDisappear();
    // The lock is this screen's: every orientation again once it has gone.
    if (AppDelegate *delegate = AppDelegate::shared())
        delegate->orientationLock = AppDelegate::allOrientations;
}

// After the first call items always holds a list, possibly empty. It is this screen's own copy, so
// a later change to the shared state shows only after another reload.
void TextileSendingViewController::reloadFromEditingState()
{
    // A cart the catalogue can no longer describe shows as an empty one; the state keeps it.
    items = TextileIntermediateData::shared()->cartItems().value_or(QList<TextileIntermediateData::CartItem>());
    tableView->reloadData();
    updateSummary();
}

// Refreshes the brand picture, the sample of the customized text and the totals. It reads the rows
// from items but the brand, text and typography from the shared state, so items must be up to date
// when it is called.
void TextileSendingViewController::updateSummary()
{
    const auto state = TextileIntermediateData::shared();
    std::optional<HashedResource> picture;
    // The brand's picture is looked up only for a cart with rows; an empty cart shows none, even
    // if a brand is still selected.
    if (hasRows()) {
        if (const auto brand = state->selectedBrand()) {
            if (const auto &catalogue = AppSingleton::shared().applicationInformation) {
                for (const Product &product : catalogue->products) {
                    if (product.id == *brand) {
                        picture = product.image;
                        break;
                    }
                }
            }
        }
    }
    // Clearing first removes the previous brand's picture, so it can't linger when the new one is
    // absent or still loading.
    brandImage->clear();
    ImageLoading::setImage(brandImage, picture ? ImageResource{picture->cacheKey, picture->downloadURL} : ImageResource{});

    showingTextLabel->setText(state->customizedText.value_or(QString()));
    if (state->customizedText) {
        // The sample is drawn in the chosen typography at the label's current point size, which
        // buildView set to 24. If the typography isn't in the catalogue or its font can't be made,
        // the label keeps the font it has.
        if (const auto fontId = state->selectedTypography(); fontId && TextileIntermediateData::catalogue()) {
            for (const Textile::Typography &typography : TextileIntermediateData::catalogue()->typographies) {
                if (typography.identifier != *fontId)
                    continue;
                if (const auto font = PostScriptFonts::font(typography.postScriptName,
                                                            showingTextLabel->font().pointSizeF()))
                    showingTextLabel->setFont(*font);
                break;
            }
        }
    }

    // Rows count as references and quantities as units; sizeLines only decides whether the text
    // appears. One garment with 2 of one size and 3 of another, plus a second with 5 of a single
    // size, makes 3 size lines and reads "Referencias: 2 unidades: 10".
    int sizeLines = 0;
    quint64 units = 0;
    if (items) {
        for (const auto &row : *items) {
            sizeLines += int(row.sizes.size());
            for (const auto &size : row.sizes)
                units += size.quantity;
        }
    }
    addedElementsLabel->setText(sizeLines > 0 ? QStringLiteral("Referencias: ") + QString::number(items->size())
                                                    + QStringLiteral(" unidades: ") + QString::number(units)
                                              : QString());
}

// An empty cart still reports one row, which cellForRowAt fills with the placeholder; three cart
// items report three rows.
int TextileSendingViewController::numberOfRowsInSection(TableView *, int)
{
    return hasRows() ? int(items->size()) : 1;
}

TableViewCell *TextileSendingViewController::cellForRowAt(TableView *table, const IndexPath &indexPath)
{
    if (!hasRows())
        return table->dequeueReusableCell(emptyCellIdentifier, indexPath);
    auto *cell = qobject_cast<TextileCartItemTableViewCell *>(
        table->dequeueReusableCell(TextileCartItemTableViewCell::reuseIdentifier(), indexPath));
    if (!cell)
        return nullptr;
    // The item has to be set before configureCell, since a reused cell still holds the one from
    // its earlier row. value() gives a default item instead of failing if the row is out of range.
    cell->shoppingCartItem = items->value(indexPath.row);
    cell->configureCell();
    return cell;
}

// Keeps the placeholder from being offered for deletion, as it stands for no cart line.
bool TextileSendingViewController::canEditRowAt(TableView *, const IndexPath &)
{
    return hasRows();
}

void TextileSendingViewController::commitDeleteForRowAt(TableView *table, const IndexPath &indexPath)
{
    // The placeholder sits at row 0 while items is empty, so the row count alone doesn't prove
    // that there is an item to delete.
    if (!hasRows() || indexPath.row < 0 || indexPath.row >= items->size())
        return;
    // The article is copied, so it stays valid whatever happens to the list. If the state doesn't
    // remove the line, the method stops before touching items, and the table goes on showing what
    // the state holds.
    const Textile::Item article = items->at(indexPath.row).item;
    if (!TextileIntermediateData::shared()->removeLine(TextileIntermediateData::uniqueItem(article)))
        return;
    // The row goes (or the placeholder takes its place when it was the last) and the
    // counts follow at once.
    items->removeAt(indexPath.row);
    table->reloadData();
    updateSummary();
}

// --- handing the order over -----------------------------------------------------------------

void TextileSendingViewController::showVeil(bool shown)
{
    VeilView::setShown(veilView, shown);
}

QWidget *TextileSendingViewController::failureVeil() const
{
    return veilView;
}

// Only the caption changes; the button stays connected to the same action, so a further click goes
// to the hand-over again.
void TextileSendingViewController::showPlacedOrder(const QUrl &url)
{
    orderURL = url;
    makeOrderButton->setText(QStringLiteral("Ver pedido"));
}

// prepareForSegue reads previewURL while the segue is being performed, so the address must be
// stored first.
void TextileSendingViewController::showPreview(const QUrl &url)
{
    previewURL = url;
    performSegue(previewSegueIdentifier, this);
}

void TextileSendingViewController::makeOrderOnServerAction()
{
    handOver->placeOrder();
}

void TextileSendingViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    FormKeyboardViewController::prepareForSegue(segue, sender);
    // Other segues pass through with the base handling alone. Only the preview's destination is
    // given the stored address, and only if it is the expected kind of screen.
    if (segue.identifier != previewSegueIdentifier)
        return;
    if (auto *preview = qobject_cast<WebPreviewViewController *>(segue.destination))
        preview->setPreviewUrl(previewURL);
}
