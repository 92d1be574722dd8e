/*
 * Lists the modules of the selling sheet being edited and lets the user add, edit, reorder and
 * delete them before saving the sheet as a draft. The page works on its own list, taken from the
 * shared sheet on load, put in order and renumbered, and copied back when the page leaves the
 * screen or is saved. Adding or editing first notes the module concerned, then opens the module
 * editor by segue; the unwind reads those notes to tell an append from a replacement. The table
 * stays in step by changing the list and its rows together, with one placeholder row standing in
 * for an empty list.
 */
#include "sellingsheet/editor/ModulesManagementController.h"

#include "sellingsheet/editing/StyleSingleton.h"
#include "sellingsheet/editor/ModifySingleModuleViewController.h"
#include "sellingsheet/editor/SellingSheetCatalogue.h"
#include "sellingsheet/model/SellingSheetValidation.h"

#include "app/kit/SharedStyle.h"
#include "core/base/AppFormatter.h"
#include "core/base/OrderKey.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/Storyboard.h"
#include "storage/StoredOrderTypes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr auto draftFolder = OrderDiskManager::DirectoryName::draft;

// The cell for one bottle: its picture and its "boxes - brand format" line.
QWidget *bottleColumn(QWidget *parent, QPointer<QLabel> &image, QPointer<QLabel> &content, const char *imageName,
                      const char *contentName)
{
    // The labels are handed back through the QPointer references, so the cell's own members point
    // at them while the column owns them as children.
    auto *column = new QWidget(parent);
    auto *layout = new QHBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    image = new QLabel(column);
    image->setObjectName(QLatin1String(imageName));
    image->setFixedSize(48, 48);
    image->setScaledContents(true);
    layout->addWidget(image);
    content = new QLabel(column);
    content->setObjectName(QLatin1String(contentName));
    content->setWordWrap(true);
    layout->addWidget(content, 1);
    return column;
}

// A format without a picture still sets an empty resource, so a reused row does not keep the
// picture of an earlier module.
void showFormatImage(QLabel *view, const Product::ProductFormat &format)
{
    ImageLoading::setImage(view, format.image ? ImageResource{format.image->cacheKey, format.image->downloadURL}
                                              : ImageResource{});
}
}

SingleModuleTableViewCell::SingleModuleTableViewCell(QWidget *parent) : TableViewCell(parent)
{
    auto *row = qobject_cast<QHBoxLayout *>(layout());
    // The base cell's own text label is not used here; the columns below are added to the same row
    // layout.
    textLabel()->hide();
    row->setSpacing(12);
    // The reorder handle sits on the trailing edge.
    row->setContentsMargins(16, 8, 56, 8);
    moduleNumberLabel = new QLabel(this);
    moduleNumberLabel->setObjectName(QStringLiteral("moduleNumberLabel"));
    moduleNumberLabel->setMinimumWidth(80);
    row->addWidget(moduleNumberLabel);
    row->addWidget(bottleColumn(this, firstBottleImageView, firstBottleContentLabel, "firstBottleImageView",
                                "firstBottleContentLabel"),
                   2);
    // Keeping the whole column as one widget lets setModule hide the second bottle's picture and
    // text together.
    secondBottleStack = bottleColumn(this, secondBottleImageView, secondBottleContentLabel, "secondBottleImageView",
                                     "secondBottleContentLabel");
    secondBottleStack->setObjectName(QStringLiteral("secondBottleStack"));
    row->addWidget(secondBottleStack, 2);
    modulePriceLabel = new QLabel(this);
    modulePriceLabel->setObjectName(QStringLiteral("modulePriceLabel"));
    modulePriceLabel->setMinimumWidth(90);
    modulePriceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(modulePriceLabel);
    bottlePriceLabel = new QLabel(this);
    bottlePriceLabel->setObjectName(QStringLiteral("bottlePriceLabel"));
    bottlePriceLabel->setMinimumWidth(90);
    bottlePriceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bottlePriceLabel->setToolTip(QStringLiteral("Precio por botella"));
    row->addWidget(bottlePriceLabel);
    editButton = new UIButtonIndexPath(QStringLiteral("Editar"), this);
    editButton->setObjectName(QStringLiteral("editButton"));
    row->addWidget(editButton);
    deleteButton = new UIButtonIndexPath(QStringLiteral("Borrar"), this);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    row->addWidget(deleteButton);
    setMinimumHeight(68);
}

// Looks the module's formats up in the catalogue, fills both bottle columns and adds up the
// bottles to get the price of one. A format the catalogue no longer has leaves its column without
// text or picture.
void SingleModuleTableViewCell::setModule(const std::optional<SellingSheetOrder::Item> &module)
{
    m_module = module;
    if (!module)
        return;
    // editModuleAction reads this tag to find the module, so it has to follow the row each time
    // the cell is reused.
    editButton->setProperty("tag", module->identifier);
    moduleNumberLabel->setText(module->promotionCode.value_or(QString()));

    const QList<Product> brands = SellingSheetCatalogue::sortedBrands();
    const QList<Product::ProductFormat> formats = SellingSheetCatalogue::sheetFormats(brands);
    // The pointer returned points into the local formats list, so it must not be kept after
    // setModule ends.
    const auto findFormat = [&formats](qint64 id) -> const Product::ProductFormat * {
        const auto found = std::find_if(formats.begin(), formats.end(),
                                        [id](const Product::ProductFormat &format) { return format.id == id; });
        return found == formats.end() ? nullptr : &*found;
    };
    const auto content = [&brands](qint64 boxes, const Product::ProductFormat &format) {
        return QStringLiteral("%1 - %2 %3")
            .arg(boxes)
            .arg(SellingSheetCatalogue::brandName(brands, format.id).value_or(QString()), format.icon);
    };

    // Total bottles in the module, where 0 means it cannot be worked out. With 2 boxes of 6 and 1
    // box of 6 it reaches 12 and then 18, so a module priced at 90 shows 5 per bottle.
    qint64 bottles = 0;
    // A reused row shows nothing of the module it showed before.
    firstBottleContentLabel->clear();
    ImageLoading::setImage(firstBottleImageView.data(), ImageResource{});
    if (const Product::ProductFormat *first = findFormat(module->productIdentifier1)) {
        showFormatImage(firstBottleImageView, *first);
        firstBottleContentLabel->setText(content(module->productBox1, *first));
        if (first->isBottle && first->bottlesPerBox)
            bottles = module->productBox1 * *first->bottlesPerBox;
    }
    const Product::ProductFormat *second =
        module->productIdentifier2 ? findFormat(*module->productIdentifier2) : nullptr;
    secondBottleContentLabel->clear();
    if (second) {
        showFormatImage(secondBottleImageView, *second);
        if (module->productBox2) {
            secondBottleContentLabel->setText(content(*module->productBox2, *second));
            // A total that is already unknown stays unknown: counting only the second bottle would
            // give too high a price per bottle. For the same reason a second format that is not a
            // bottle, or has no box size, sets the total back to 0.
            if (bottles != 0) {
                if (second->isBottle && second->bottlesPerBox)
                    bottles += *module->productBox2 * *second->bottlesPerBox;
                else
                    bottles = 0;
            }
        }
    }
    // Set on every fill in both directions, because a reused row may have hidden the column for a
    // module with one bottle.
    secondBottleStack->setVisible(second != nullptr);
    secondBottleImageView->setVisible(second != nullptr);

    const NumberFormatter &currency = AppFormatter::shared().currencyFormatter;
    modulePriceLabel->setText(currency.string(module->price));
    // The dash also keeps the division from running with zero bottles.
    bottlePriceLabel->setText(bottles == 0 ? QStringLiteral("-") : currency.string(module->price / double(bottles)));
}

// Builds the page, registers both kinds of cell and sets up the segue and its unwind. The clock
// starts as the system time and can be replaced before saving.
ModulesManagementController::ModulesManagementController(QWidget *parent)
    : ViewController(parent), currentDate([] { return QDateTime::currentDateTime(); })
{
    setObjectName(storyboardIdentifier());
    SharedStyle::applyDarkScreen(this);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(24, 16, 24, 8);
    auto *top = new QHBoxLayout;
    newModuleButton = new QPushButton(QStringLiteral("Nuevo módulo"), this);
    newModuleButton->setObjectName(QStringLiteral("newModuleButton"));
    top->addWidget(newModuleButton);
    auto *heading = new QLabel(QStringLiteral("Módulos"), this);
    heading->setAlignment(Qt::AlignCenter);
    SharedStyle::heading(heading);
    top->addWidget(heading, 1);
    saveButton = new QPushButton(QStringLiteral("Guardar"), this);
    SharedStyle::primaryButton(saveButton);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    top->addWidget(saveButton);
    page->addLayout(top);

    modulesListTableView = new TableView(this);
    modulesListTableView->setObjectName(QStringLiteral("modulesListTableView"));
    // The buttons are connected once, when the cell is made, since a reused cell keeps its
    // connections. The tag and the row are therefore read at the time of the click, not captured
    // here.
    modulesListTableView->registerCell(SingleModuleTableViewCell::reuseIdentifier(), [this] {
        auto *cell = new SingleModuleTableViewCell;
        connect(cell->editButton, &QPushButton::clicked, this, [this, cell] { editModuleAction(cell->editButton); });
        connect(cell->deleteButton, &QPushButton::clicked, this, [this, cell] { deleteModuleAt(cell->indexPath().row); });
        return cell;
    });
    modulesListTableView->registerCell(emptyCellIdentifier(), [] {
        auto *cell = new TableViewCell;
        cell->textLabel()->setText(QStringLiteral("La hoja no tiene módulos"));
        cell->textLabel()->setAlignment(Qt::AlignCenter);
        cell->textLabel()->setEnabled(false);
        return cell;
    });
    modulesListTableView->dataSource = this;
    modulesListTableView->delegate = this;
    page->addWidget(modulesListTableView, 1);

    connect(newModuleButton, &QPushButton::clicked, this, &ModulesManagementController::newModuleAction);
    connect(saveButton, &QPushButton::clicked, this, &ModulesManagementController::comprobateAndSaveOrder);
    registerSegue(moduleSegue(), SegueKind::Present, Storyboard::mainName(),
                  QStringLiteral("ModifySingleModuleViewController"));
    registerUnwindAction(unwindIdentifier(), [this](const StoryboardSegue &segue) { unwindToModuleManagement(segue); });
}

// Gives the list for changing, making an empty one first if there is none. The reference points
// into modulesList, so replacing that optional while holding it is not allowed.
QList<SellingSheetOrder::Item> &ModulesManagementController::modules()
{
    if (!modulesList)
        modulesList = QList<SellingSheetOrder::Item>();
    return *modulesList;
}

void ModulesManagementController::viewDidLoad()
{
    ViewController::viewDidLoad();
    order = StyleSingleton::shared().editingOrder;
    if (order) {
        QList<SellingSheetOrder::Item> items = order->items;
        // A stable sort keeps modules with equal positions in the order the sheet had them.
        std::stable_sort(items.begin(), items.end(),
                         [](const SellingSheetOrder::Item &a, const SellingSheetOrder::Item &b) {
                             return a.position < b.position;
                         });
        // Identifiers become 1 to n and positions 0 to n-1, so every identifier is unique while
        // the page is open. Stored positions 4, 7 and 7 become identifiers 1, 2, 3 with positions
        // 0, 1, 2.
        for (int index = 0; index < items.size(); ++index) {
            items[index].identifier = index + 1;
            items[index].position = index;
        }
        modulesList = items;
    }
    modulesListTableView->setEditing(true, true);
    modulesListTableView->reloadData();
}

void ModulesManagementController::viewWillAppear()
{
    ViewController::viewWillAppear();
    // The module editor comes back to the screen that presented it, which is the editor
    // around this page; the editor hands the unwind on to this page.
    QPointer<ModulesManagementController> self(this);
    for (ViewController *outer = parentViewController(); outer; outer = outer->parentViewController()) {
        outer->registerUnwindAction(unwindIdentifier(), [self](const StoryboardSegue &segue) {
            if (self)
                self->unwindToModuleManagement(segue);
        });
    }
}

void ModulesManagementController::viewWillDisappear()
{
    ViewController::viewWillDisappear();
    // The sheet's items are replaced only when there is both a sheet and a list; a list never made
    // must not wipe the stored modules.
    auto &sheet = StyleSingleton::shared().editingOrder;
    if (sheet && modulesList)
        sheet->items = *modulesList;
}

qint64 ModulesManagementController::nextModuleIdentifier() const
{
    // One above the highest identifier in use, not the count plus one: with 1 and 3 left after a
    // deletion the result is 4, where the count would give 3 again. An empty list gives 1.
    qint64 largest = 0;
    if (modulesList) {
        for (const SellingSheetOrder::Item &module : *modulesList)
            largest = qMax(largest, module.identifier);
    }
    return largest + 1;
}

void ModulesManagementController::newModuleAction()
{
    // Both notes must be empty before the segue: prepareForSegue then sets up a new module, and
    // the unwind appends instead of replacing.
    modifyingModuleIdentifier.reset();
    modifyingModule.reset();
    identifierToUse = nextModuleIdentifier();
    performSegue(moduleSegue(), newModuleButton);
}

void ModulesManagementController::editModuleAction(UIButtonIndexPath *sender)
{
    if (!sender)
        return;
    // A button without the tag reads as 0, which matches none of the identifiers given out here,
    // as they start at 1.
    const qint64 identifier = sender->property("tag").toLongLong();
    const QList<SellingSheetOrder::Item> &list = modules();
    const auto found = std::find_if(list.begin(), list.end(),
                                    [identifier](const SellingSheetOrder::Item &module) { return module.identifier == identifier; });
    if (found == list.end())
        return;
    // The identifier marks this as an edit and is what the unwind searches by, so the module is
    // found again without relying on its row.
    modifyingModuleIdentifier = identifier;
    modifyingModule = *found;
    identifierToUse = found->identifier;
    performSegue(moduleSegue(), sender);
}

void ModulesManagementController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    ViewController::prepareForSegue(segue, sender);
    if (segue.identifier != moduleSegue() || !segue.destination)
        return;
    auto *editor = qobject_cast<ModifySingleModuleViewController *>(segue.destination);
    if (!editor)
        return;
    // An edit hands over the whole module; a new one gets only its number and the identifier set
    // aside for it. With three modules in the list the new one is number 4.
    if (modifyingModuleIdentifier && modifyingModule) {
        editor->module = modifyingModule;
    } else {
        editor->moduleNumber = modules().size() + 1;
        editor->identifierToUse = identifierToUse;
    }
}

// Takes the result from modifyingModule and appends it or puts it in place of the edited one. If
// that is empty, as when a new module was not handed back, the list stays unchanged.
void ModulesManagementController::unwindToModuleManagement(const StoryboardSegue &)
{
    if (modifyingModule) {
        QList<SellingSheetOrder::Item> &list = modules();
        if (!modifyingModuleIdentifier) {
            SellingSheetOrder::Item added = *modifyingModule;
            qint64 largest = 0;
            for (const SellingSheetOrder::Item &module : std::as_const(list))
                largest = qMax(largest, module.position);
            // One past the highest position rather than the list's size, since deletions leave
            // gaps: positions 0 and 2 give 3, which keeps the new module last.
            added.position = list.isEmpty() ? 1 : largest + 1;
            list.append(added);
            // The first module takes the place of the placeholder row. The table had one row and
            // still has one, so the row is reloaded; an insertion would not match the row count.
            if (list.size() == 1) {
                modulesListTableView->reloadRows({IndexPath{0, 0}});
            } else {
                modulesListTableView->performBatchUpdates([this, &list] {
                    modulesListTableView->insertRows({IndexPath{0, int(list.size()) - 1}});
                });
            }
        } else {
            const qint64 identifier = *modifyingModuleIdentifier;
            const auto found = std::find_if(list.begin(), list.end(), [identifier](const SellingSheetOrder::Item &module) {
                return module.identifier == identifier;
            });
            if (found != list.end()) {
                // The place in the sheet belongs to this list, not to the module editor, so the
                // position is kept over whatever the edited copy carries.
                const qint64 position = found->position;
                *found = *modifyingModule;
                found->position = position;
                modulesListTableView->reloadRows({IndexPath{0, int(found - list.begin())}});
            }
        }
    }
    // Cleared after use, so that another unwind cannot add or replace the same module again.
    modifyingModuleIdentifier.reset();
    modifyingModule.reset();
}

int ModulesManagementController::numberOfRowsInSection(TableView *, int)
{
    if (!modulesList) {
        modulesList = QList<SellingSheetOrder::Item>();
        return 0;
    }
    // An empty list still counts one row, for the placeholder; the unwind and the deletion rely on
    // this when they change rows.
    return qMax(1, int(modulesList->size()));
}

TableViewCell *ModulesManagementController::cellForRowAt(TableView *table, const IndexPath &indexPath)
{
    const QList<SellingSheetOrder::Item> &list = modules();
    if (list.isEmpty() || indexPath.row >= list.size())
        return table->dequeueReusableCell(emptyCellIdentifier(), indexPath);
    auto *cell = qobject_cast<SingleModuleTableViewCell *>(
        table->dequeueReusableCell(SingleModuleTableViewCell::reuseIdentifier(), indexPath));
    if (!cell)
        return nullptr;
    cell->setModule(list.at(indexPath.row));
    return cell;
}

bool ModulesManagementController::canMoveRowAt(TableView *, const IndexPath &)
{
    // With an empty list the only row is the placeholder, which must not be dragged.
    return modulesList && !modulesList->isEmpty();
}

void ModulesManagementController::moveRowAt(TableView *, const IndexPath &from, const IndexPath &to)
{
    QList<SellingSheetOrder::Item> &list = modules();
    if (from.row < 0 || from.row >= list.size() || to.row < 0 || to.row >= list.size())
        return;
    // The positions are renumbered after the move, because the sort in viewDidLoad goes by them.
    // Moving row 0 of A, B, C to row 2 gives B, C, A with positions 0, 1, 2.
    list.move(from.row, to.row);
    for (int index = 0; index < list.size(); ++index)
        list[index].position = index;
}

void ModulesManagementController::deleteModuleAt(int row)
{
    QList<SellingSheetOrder::Item> &list = modules();
    if (row < 0 || row >= list.size())
        return;
    // The list and the table change within one batch, so that their counts agree when it ends.
    // Deleting the last module removes row 0 and inserts the placeholder at row 0, leaving one row
    // before and after. Positions are not renumbered, since only their order matters.
    modulesListTableView->performBatchUpdates([this, &list, row] {
        list.removeAt(row);
        modulesListTableView->deleteRows({IndexPath{0, row}});
        if (list.isEmpty())
            modulesListTableView->insertRows({IndexPath{0, row}});
    });
}

void ModulesManagementController::comprobateAndSaveOrder()
{
    // A reference to the shared sheet, so the assignment of items below reaches the other pages
    // too.
    auto &sheet = StyleSingleton::shared().editingOrder;
    if (!sheet)
        return;
    const QString errors = validationErrors(*sheet);
    if (!errors.isEmpty()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"), errors,
                                   QStringLiteral("OK"));
        return;
    }
    sheet->items = modules();
    // The save flag and the new key go only into the copy written to disk; the shared sheet keeps
    // its own values.
    SellingSheetOrder copy = *sheet;
    copy.save = true;
    // The sheet as kept now is the one its sending places: a new key for it.
    copy.idempotencyKey = OrderKey::make();
    const OrderDiskManager &disk = OrderDiskManager::shared();
    const auto &filename = StyleSingleton::shared().orderFilename;
    // A sheet that already has a file is written over it; otherwise a new draft is named by the
    // clock, and an empty name back means that the write failed.
    const bool stored = filename ? disk.overwriteOrder(copy, *filename, draftFolder)
                                 : !disk.saveOrderNamedByDate(copy, draftFolder, currentDate()).isEmpty();
    if (!stored) {
        // Closing would lose the sheet: it stays open so that the user can try again.
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"),
                                   OrderDiskManager::failedSaveText(QStringLiteral("No se ha podido guardar el pedido en disco.")),
                                   QStringLiteral("OK"));
        return;
    }
    dismiss();
}
