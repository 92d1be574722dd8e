/*
 * Builds a scrollable canvas once and refills it with brand buttons from the shared catalogue
 * whenever the screen is about to appear. A click finds its brand through the id stored as the
 * button's tag, keeps a copy in selectedBrandActivation and starts one of two segues.
 * prepareForSegue copies that selection into the destination, so the choice has to be stored
 * before the segue is performed. loadView must have run before viewWillAppear, because the buttons
 * are children of m_canvas.
 */
#include "activation/choice/ActivationsBrandSelectionViewController.h"

#include "activation/choice/ActivationChoiceScenes.h"
#include "activation/choice/ActivationsSelectionViewController.h"
#include "activation/choice/RotatedImageButton.h"
#include "activation/elements/ActivationElementsSelectionViewController.h"
#include "app/kit/SharedStyle.h"
#include "session/AppSingleton.h"
#include "platform/ui/ViewTags.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Returns the list by value, so a loop over it holds its own implicitly shared data. Without a
// catalogue or its activations section the list is empty and the screen simply shows no buttons.
QList<ActivationsInformation::Definition> catalogueBrands()
{
    const auto &catalogue = AppSingleton::shared().applicationInformation;
    if (!catalogue || !catalogue->activations)
        return {};
    return catalogue->activations->definitionsList;
}

QRectF frameOf(qint64 x, qint64 y, qint64 width, qint64 height)
{
    return QRectF(qreal(x), qreal(y), qreal(width), qreal(height));
}
}

ActivationsBrandSelectionViewController::ActivationsBrandSelectionViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(ActivationScenes::brandIdentifier);
    SharedStyle::applyDarkScreen(this);
    setTitle(QStringLiteral("Activaciones"));
    registerSegue(showActivationsIdentifier, SegueKind::Show, Storyboard::mainName(),
                  ActivationScenes::typeIdentifier);
    registerSegue(showSelectableElementsIdentifier, SegueKind::Present, Storyboard::mainName(),
                  ActivationScenes::elementsIdentifier);
}

void ActivationsBrandSelectionViewController::loadView()
{
    // The catalogue places the buttons in points from the top left; a small window
    // scrolls to them rather than cutting them off.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_canvas = new QWidget(scroll);
    m_canvas->setObjectName(QStringLiteral("brandCanvas"));
    scroll->setWidget(m_canvas);
    layout->addWidget(scroll);
}

void ActivationsBrandSelectionViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    // deleteLater removes a button only once control is back in the event loop, so it is hidden
    // first to keep it from showing beside its replacement.
    for (const QPointer<RotatedImageButton> &old : std::as_const(brandButtons)) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    brandButtons.clear();
    QRect extent;
    for (const ActivationsInformation::Definition &brand : catalogueBrands()) {
        auto *button = new RotatedImageButton(m_canvas);
        button->setCheckable(false);
        button->setObjectName(QStringLiteral("brandButton_%1").arg(brand.id));
        button->setFrame(frameOf(brand.imageX, brand.imageY, brand.imageWidth, brand.imageHeight),
                         qreal(brand.imageRotate));
        ViewTags::setTag(button, int(brand.id));
        button->setImage(brand.imageLogo);
        connect(button, &QAbstractButton::clicked, this, [this, button] { selectBrand(button); });
        // A child created under an already visible parent stays hidden until it is shown
        // explicitly.
        button->show();
        extent |= button->geometry();
        brandButtons.append(button);
    }
    // QRect's right() is left + width - 1, hence the + 1: a single unturned 100 x 50 button at
    // (20, 30) has right 119 and bottom 79, which gives 120 x 80. With no buttons the null rect
    // gives 0 x 0.
    m_canvas->setMinimumSize(extent.right() + 1, extent.bottom() + 1);
}

void ActivationsBrandSelectionViewController::selectBrand(RotatedImageButton *sender)
{
    const int tag = sender ? ViewTags::tag(sender) : 0;
    for (const ActivationsInformation::Definition &brand : catalogueBrands()) {
        if (brand.id == tag) {
            selectedBrandActivation = brand;
            break;
        }
    }
    // The shortcut needs exactly one type; a brand with none takes the other branch, just like a
    // brand with three.
    if (selectedBrandActivation && selectedBrandActivation->activationsList.size() == 1)
        performSegue(showSelectableElementsIdentifier, this);
    else
        performSegue(showActivationsIdentifier, this);
}

void ActivationsBrandSelectionViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    ViewController::prepareForSegue(segue, sender);
    if (segue.identifier == showActivationsIdentifier) {
        if (auto *types = qobject_cast<ActivationsSelectionViewController *>(segue.destination))
            types->selectedBrandActivation = selectedBrandActivation;
    } else if (segue.identifier == showSelectableElementsIdentifier) {
        auto *elements = qobject_cast<ActivationElementsSelectionViewController *>(segue.destination);
        if (elements && selectedBrandActivation && !selectedBrandActivation->activationsList.isEmpty()) {
            elements->selectedBrandActivation = selectedBrandActivation;
            elements->selectedActivation = selectedBrandActivation->activationsList.first();
        }
    }
}
