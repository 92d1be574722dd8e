/*
 * Shows the promotions of the brochure order being edited as table rows and opens the picker that
 * adds or changes one. Rows, edits and removals all reach the promotions through currentOrder(),
 * which fetches the shared order again at each call. Adding or editing first sets menuPromotion
 * and then performs the segue, and prepareForSegue reads that field to build what the picker
 * receives. A return from the picker, a ReloadOrders notification, a confirmed removal and each
 * showing all end in reloadAllTables.
 */
#include "brochure/content/promotions/BrochurePromotionViewController.h"

#include "app/shared/MenuPromotionPicker.h"
#include "app/kit/SharedStyle.h"
#include "core/base/AppNotifications.h"
#include "session/AppSingleton.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewTags.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The parts go into the layout that the base cell already has, so that layout must be a horizontal
// box: the cast result is used without a check.
listPromotionCell::listPromotionCell(QWidget *parent) : TableViewCell(parent)
{
    setObjectName(QStringLiteral("listPromotionCell"));
    textLabel()->hide();
    // The cell's own row holds the standard label; this row takes its place.
    auto *row = qobject_cast<QHBoxLayout *>(layout());
    numberLabel = new QLabel(this);
    numberLabel->setObjectName(QStringLiteral("numberLabel"));
    numberLabel->setMinimumWidth(32);
    // Number and brand share this one bold font, copied from the number label.
    QFont bold = numberLabel->font();
    bold.setBold(true);
    numberLabel->setFont(bold);
    row->addWidget(numberLabel, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    brandLabel = new QLabel(this);
    brandLabel->setObjectName(QStringLiteral("brandLabel"));
    brandLabel->setFont(bold);
    texts->addWidget(brandLabel);
    nameLabel = new QLabel(this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    texts->addWidget(nameLabel);
    dataLabel = new QLabel(this);
    dataLabel->setObjectName(QStringLiteral("dataLabel"));
    dataLabel->setWordWrap(true);
    texts->addWidget(dataLabel);
    // The stretch of 1 gives the texts all the spare width, which keeps the two buttons at the
    // right edge.
    row->addLayout(texts, 1);
    editButton = new QPushButton(QStringLiteral("Editar"), this);
    editButton->setObjectName(QStringLiteral("editButton"));
    row->addWidget(editButton, 0, Qt::AlignVCenter);
    deleteButton = new QPushButton(QStringLiteral("Borrar"), this);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    row->addWidget(deleteButton, 0, Qt::AlignVCenter);
}

BrochurePromotionViewController::BrochurePromotionViewController(QWidget *parent) : FormKeyboardViewController(parent)
{
    setObjectName(storyboardIdentifier(BrochureSection::promotion));
    // createButton and editButton perform this segue by name, and prepareForSegue tests for the
    // same name before it fills the picker.
    registerSegue(pickerSegue, SegueKind::Present, Storyboard::mainName(),
                  MenuPromotionPicker::storyboardIdentifier);
    // The picker comes back here once the form has put a promotion on the menu.
    registerUnwindAction(MenuPromotionPicker::backToMenuSegue,
                         [this](const StoryboardSegue &) { reloadAllTables(); });
    buildView();
}

BrochurePromotionViewController::~BrochurePromotionViewController()
{
    // Done whatever m_observing says, so a screen destroyed while it still observes leaves no
    // callback that holds a dead pointer.
    NotificationCenter::shared().removeObservers(this);
}

void BrochurePromotionViewController::buildView()
{
    SharedStyle::applyDarkScreen(this);
    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Promociones de la carta"), this);
    SharedStyle::heading(title);
    header->addWidget(title, 1);
    addPromotionButton = new QPushButton(QStringLiteral("Añadir promoción"), this);
    addPromotionButton->setObjectName(QStringLiteral("createButton"));
    connect(addPromotionButton, &QPushButton::clicked, this, [this] { createButton(); });
    header->addWidget(addPromotionButton);
    layout->addLayout(header);

    listPromotionsTable = new TableView(this);
    listPromotionsTable->setObjectName(QStringLiteral("listPromotionsTable"));
    // The text of this row never changes, so it is set once here and cellForRowAt returns the cell
    // just as it was dequeued.
    listPromotionsTable->registerCell(emptyCellIdentifier, [] {
        auto *cell = new TableViewCell;
        cell->textLabel()->setText(QStringLiteral("No hay promociones en esta carta."));
        return cell;
    });
    listPromotionsTable->registerCell<listPromotionCell>(promotionCellIdentifier);
    layout->addWidget(listPromotionsTable, 1);
}

// Keeps the fetched order in actualOrder as well as returning it. That second hold is what lets
// callers keep a reference to the promotions after the returned pointer is gone; the next call may
// let go of the order.
std::shared_ptr<BrochureIntermediateData> BrochurePromotionViewController::currentOrder()
{
    actualOrder = BrochureIntermediateData::shared();
    return actualOrder;
}

void BrochurePromotionViewController::viewDidLoad()
{
    FormKeyboardViewController::viewDidLoad();
    actualOrder = BrochureIntermediateData::shared();
    // The brochures are copied once, at load. Without a catalogue the field stays empty and
    // prepareForSegue leaves the picker's language unset.
    const auto &catalogue = AppSingleton::shared().applicationInformation;
    if (catalogue)
        brochure = catalogue->brochures;
    NotificationCenter::shared().addObserverOnMainThread(AppNotification::ReloadOrders, this,
                                                         [this](const Notification &) { reloadAllTables(); });
    m_observing = true;
    // Set at the end of loading: reloadAllTables takes a missing data source to mean that the
    // table is not ready, so an earlier call leaves it alone.
    listPromotionsTable->dataSource = this;
    listPromotionsTable->delegate = this;
}

void BrochurePromotionViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    // The order may have been replaced (a new one started or a stored one opened) while
    // this screen was away: the list always shows the one being edited now.
    currentOrder();
    reloadAllTables();
}

// Notifications stop while the screen is away; what changed meanwhile is picked up by the reload
// in viewWillAppear.
void BrochurePromotionViewController::viewWillDisappear()
{
    FormKeyboardViewController::viewWillDisappear();
    if (m_observing) {
        NotificationCenter::shared().removeObservers(this);
        m_observing = false;
    }
}

void BrochurePromotionViewController::reloadAllTables()
{
    if (listPromotionsTable && listPromotionsTable->dataSource)
        listPromotionsTable->reloadData();
}

void BrochurePromotionViewController::createButton()
{
    // An empty menuPromotion stands for a new promotion. Without the reset, the copy left by an
    // earlier edit would go to the picker again.
    menuPromotion.reset();
    performSegue(pickerSegue);
}

void BrochurePromotionViewController::editButton(int row)
{
    // The row comes from a button's tag, so it is checked against the list as it is now. The
    // reference stays valid because actualOrder still holds the order.
    const QList<MenuPromotion> &promotions = currentOrder()->promotions;
    if (row < 0 || row >= promotions.size())
        return;
    // A copy: the menu changes only when the form confirms.
    menuPromotion = promotions.at(row);
    promotionSelectIds.clear();
    performSegue(pickerSegue);
}

void BrochurePromotionViewController::deleteButton(int row)
{
    AlertPresenter::shared().showAlert(
        this, QStringLiteral("Atención"), QStringLiteral("¿Desea eliminar la promoción de la carta?"),
        QStringLiteral("Cancelar"), QStringLiteral("Borrar"), {}, [this, row](const AlertTap &tap) {
            if (tap.buttonIndex != AlertPresenter::destructiveButtonIndex)
                return;
            // The list is fetched when the user answers, not when the alert opens, so the row is
            // checked against the size of that moment: with two promotions left, row 2 removes
            // nothing.
            QList<MenuPromotion> &promotions = currentOrder()->promotions;
            if (row >= 0 && row < promotions.size())
                promotions.removeAt(row);
            // The reload also renews numbers and tags. After row 0 of three is removed, the former
            // rows 1 and 2 show the numbers 1 and 2 and carry the tags 0 and 1.
            reloadAllTables();
        });
}

void BrochurePromotionViewController::saveSelectionsToOrder()
{
    // Every change went into the shared order when it was made. Copying a list held from
    // an earlier showing would put an old order's promotions over a newly opened one's.
    currentOrder();
}

QString BrochurePromotionViewController::attributeLines(const MenuPromotion &promotion)
{
    // Points into the catalogue's own list and is used only within this call. It stays null when
    // there is no catalogue or no promotion with that id.
    const Posters::Promotion *poster = nullptr;
    const auto &catalogue = AppSingleton::shared().applicationInformation;
    if (catalogue && catalogue->promotion) {
        for (const Posters::Promotion &candidate : catalogue->promotion->promotions) {
            if (candidate.id == promotion.promotionId) {
                poster = &candidate;
                break;
            }
        }
    }
    QStringList lines;
    for (const MenuPromotion::PromotionAttribute &value : promotion.attributes) {
        QString name;
        if (poster) {
            for (const Attribute &attribute : poster->attributes) {
                if (attribute.id == value.id) {
                    name = attribute.name;
                    break;
                }
            }
        }
        // A value whose attribute is not found still gets its line, with an empty name: a value of
        // "2" then reads ": 2".
        lines.append(name + QStringLiteral(": ") + value.value);
    }
    return lines.join(QLatin1Char('\n'));
}

int BrochurePromotionViewController::numberOfRowsInSection(TableView *table, int)
{
    if (table != listPromotionsTable || ViewTags::tag(table) != 0)
        return 0;
    const qsizetype count = currentOrder()->promotions.size();
    // An empty list still reports one row, which cellForRowAt fills with the "no promotions" cell.
    return count == 0 ? 1 : int(count);
}

TableViewCell *BrochurePromotionViewController::cellForRowAt(TableView *table, const IndexPath &indexPath)
{
    if (table != listPromotionsTable)
        return new TableViewCell;
    const QList<MenuPromotion> &promotions = currentOrder()->promotions;
    if (promotions.isEmpty())
        return table->dequeueReusableCell(emptyCellIdentifier, indexPath);
    auto *cell = qobject_cast<listPromotionCell *>(table->dequeueReusableCell(promotionCellIdentifier, indexPath));
    // A row outside the list gets the cell as dequeued, with no promotion read.
    if (!cell || indexPath.row < 0 || indexPath.row >= promotions.size())
        return cell;
    const MenuPromotion &promotion = promotions.at(indexPath.row);
    cell->numberLabel->setText(QString::number(indexPath.row + 1));
    cell->brandLabel->setText(promotion.brandName);
    cell->nameLabel->setText(promotion.promotionName);
    cell->dataLabel->setText(attributeLines(promotion));
    // Written at each fill, before the connection check: a cell may serve row 0 now and row 5
    // later, and its buttons must act on the row shown.
    ViewTags::setTag(cell->editButton, indexPath.row);
    ViewTags::setTag(cell->deleteButton, indexPath.row);
    // A cell handed out again keeps its buttons: one connection each, reading the tag.
    if (!cell->property("actionsConnected").toBool()) {
        cell->setProperty("actionsConnected", true);
        QPushButton *edit = cell->editButton;
        QPushButton *remove = cell->deleteButton;
        connect(edit, &QPushButton::clicked, this, [this, edit] { editButton(ViewTags::tag(edit)); });
        connect(remove, &QPushButton::clicked, this, [this, remove] { deleteButton(ViewTags::tag(remove)); });
    }
    return cell;
}

void BrochurePromotionViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    FormKeyboardViewController::prepareForSegue(segue, sender);
    if (segue.identifier != pickerSegue)
        return;
    auto *picker = dynamic_cast<MenuPromotionPicker *>(segue.destination);
    if (!picker)
        return;
    // Holds the order for the whole method, so its languages and products are read from one and
    // the same order.
    const std::shared_ptr<BrochureIntermediateData> order = currentOrder();
    MenuPromotionPicker::Menu menu;
    menu.menuPromotion = menuPromotion;
    // While the order has no language yet, the picker opens without one.
    if (const auto languages = order->selectedLanguages(); languages && brochure) {
        // The order knows its main language only by id; the picker is given the full catalogue
        // record. An id that the catalogue lacks leaves the language unset.
        for (const Brochures::Language &language : brochure->languages) {
            if (language.id == languages->main) {
                menu.language = language;
                break;
            }
        }
    }
    menu.promotionSelectIds = promotionSelectIds;
    for (const Product &brand : order->selectedProducts())
        menu.menuBrandSelectIds.append(brand.id);
    picker->chooseForMenu(menu);
    // Over the whole menu, so this list is shown anew (and reloaded) when the picker closes.
    segue.destination->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    // The screen that hosts this list presents the picker, and the way back is looked for
    // from there: it hands the return to this list.
    ViewController *host = this;
    // Climbs to the outermost parent. A screen with no parent is its own host and already has the
    // unwind action from the constructor.
    while (host->parentViewController())
        host = host->parentViewController();
    if (host != this) {
        // The host may outlive this list, so its action holds a guarded pointer and does nothing
        // once the list is gone.
        QPointer<BrochurePromotionViewController> self(this);
        host->registerUnwindAction(MenuPromotionPicker::backToMenuSegue,
                                   [self](const StoryboardSegue &) {
                                       if (self)
                                           self->reloadAllTables();
                                   });
    }
}
