/*
 * Shows the activation types of one brand as turned buttons with quota badges, and passes the
 * chosen type on to the elements screen. The previous screen sets selectedBrandActivation before
 * the view loads. Each appearance rebuilds the widgets from that copy, restores the selection and
 * asks the server for the quota under a veil. The answer is merged into the copy and only the
 * badges are redrawn. A tap stores the type in selectedActivation, which the next button requires
 * and prepareForSegue hands over. Badge lists and activation list are matched by index, so their
 * order must stay the same.
 */
#include "activation/choice/ActivationsSelectionViewController.h"

#include "activation/choice/ActivationChoiceScenes.h"
#include "activation/choice/RotatedImageButton.h"
#include "activation/elements/ActivationElementsSelectionViewController.h"
#include "app/home/HomeShell.h"
#include "app/kit/HexColor.h"
#include "app/shared/RequestErrors.h"
#include "app/kit/SharedImages.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/VeilView.h"
#include "session/NetworkManager.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewTags.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

QRectF buttonFrame(const ActivationsSelectionViewController::Activation &activation)
{
    return QRectF(qreal(activation.imageX), qreal(activation.imageY), qreal(activation.imageWidth),
                  qreal(activation.imageHeight));
}

// The quota position is relative to the top left of the unturned picture: a picture at (100, 40)
// with a quota offset of (10, 5) puts the badge at (110, 45).
QRectF quotaFrame(const ActivationsSelectionViewController::Activation &activation)
{
    return QRectF(qreal(activation.imageX + activation.quotaX), qreal(activation.imageY + activation.quotaY),
                  qreal(activation.quotaW), qreal(activation.quotaH));
}
}

ActivationsSelectionViewController::ActivationsSelectionViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(ActivationScenes::typeIdentifier);
    SharedStyle::applyDarkScreen(this);
    setTitle(QStringLiteral("Activaciones"));
    registerSegue(showActivationSegueIdentifier, SegueKind::Present, Storyboard::mainName(),
                  ActivationScenes::elementsIdentifier);
}

void ActivationsSelectionViewController::loadView()
{
    // Background, then the buttons over it; the veil covers both but never the
    // navigation bar, so the way back stays open while the quota is asked for.
    auto *content = new QWidget(this);
    auto *stack = new QStackedLayout(content);
    // StackAll keeps both pages visible at once, so their stacking order decides what is seen:
    // front has to lie above the background for its buttons to show and take clicks.
    stack->setStackingMode(QStackedLayout::StackAll);

    auto *front = new QWidget(content);
    auto *column = new QVBoxLayout(front);
    column->setContentsMargins(0, 0, 0, 12);
    auto *scroll = new QScrollArea(front);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // QScrollArea turns on background filling for the widget it is given, so without this rule the
    // canvas would cover the brand's background picture or colour.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    itemSeletionView = new QWidget(scroll);
    itemSeletionView->setObjectName(QStringLiteral("itemSeletionView"));
    scroll->setWidget(itemSeletionView);
    column->addWidget(scroll, 1);
    nextButton = new QPushButton(QStringLiteral("Siguiente"), front);
    SharedStyle::primaryButton(nextButton);
    nextButton->setObjectName(QStringLiteral("nextButton"));
    nextButton->setMinimumSize(180, 44);
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(nextButton);
    bar->addStretch(1);
    column->addLayout(bar);

    backgroundImageView = new QLabel(content);
    backgroundImageView->setObjectName(QStringLiteral("backgroundImageView"));
    backgroundImageView->setScaledContents(true);
    // Lets the label fill itself with its palette's Window colour, which is how viewDidLoad shows
    // a plain background colour.
    backgroundImageView->setAutoFillBackground(true);
    stack->addWidget(front);
    stack->addWidget(backgroundImageView);
    front->raise();

    veilView = VeilView::install(this, content);
    connect(nextButton, &QPushButton::clicked, this, [this] { goToNextScene(); });
}

void ActivationsSelectionViewController::viewDidLoad()
{
    // The background is set once per loaded view, unlike the buttons. A picture takes precedence
    // over a colour, even if its download fails later, and a colour string that cannot be parsed
    // leaves the palette unchanged.
    ViewController::viewDidLoad();
    if (!selectedBrandActivation)
        return;
    if (selectedBrandActivation->imageBackground) {
        ImageLoading::setImage(backgroundImageView,
                               ImageResource{selectedBrandActivation->imageBackground->cacheKey,
                                             selectedBrandActivation->imageBackground->downloadURL});
    } else if (selectedBrandActivation->backgroundColor) {
        if (const auto colour = colorWithHexString(*selectedBrandActivation->backgroundColor)) {
            QPalette palette = backgroundImageView->palette();
            palette.setColor(QPalette::Window, *colour);
            backgroundImageView->setPalette(palette);
        }
    }
}

void ActivationsSelectionViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    // The veil goes up before anything else and has to come down on each way out: the offline
    // branch and applyQuota hide it, and a failed request passes it to the error alert.
    VeilView::setShown(veilView, true);
    layoutButtons();
    // layoutButtons has just created fresh, unselected buttons, so the earlier choice is marked
    // again by id. Doing this before the layout would mark widgets that are about to be deleted.
    if (selectedActivation) {
        for (const QPointer<RotatedImageButton> &button : std::as_const(presentButtons)) {
            if (button)
                button->setSelected(ViewTags::tag(button) == selectedActivation->id);
        }
    }
    if (!NetworkManager::isConnectedToNetwork()) {
        // The alert says why nothing is asked; the screen stays usable with the
        // catalogue's numbers, as after a failed request.
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"),
                                   NetworkMessages::noConnectionText);
        veilView->hide();
        return;
    }
    requestQuota();
}

void ActivationsSelectionViewController::layoutButtons()
{
    // A new set on every appearance; the earlier one goes, so only the newest takes taps.
    for (const QPointer<RotatedImageButton> &old : std::as_const(presentButtons))
        if (old) {
            old->hide();
            old->deleteLater();
        }
    for (const QPointer<QLabel> &old : std::as_const(quotaImageViews))
        if (old) {
            old->hide();
            old->deleteLater();
        }
    for (const QPointer<RotatedTextLabel> &old : std::as_const(quotaLabels))
        if (old) {
            old->hide();
            old->deleteLater();
        }
    // The lists are emptied before the check for a brand, so without one no entry is left pointing
    // at a widget that is due for deletion.
    presentButtons.clear();
    quotaImageViews.clear();
    quotaLabels.clear();
    if (!selectedBrandActivation)
        return;

    QRect extent;
    const QList<Activation> &activations = selectedBrandActivation->activationsList;
    for (const Activation &activation : activations) {
        auto *button = new RotatedImageButton(itemSeletionView);
        button->setObjectName(QStringLiteral("activationButton_%1").arg(activation.id));
        button->setFrame(buttonFrame(activation), qreal(activation.imageRotate));
        ViewTags::setTag(button, int(activation.id));
        button->setImage(activation.imageOff);
        button->setSelectedImage(activation.imageOn);
        connect(button, &QAbstractButton::clicked, this, [this, button] { selectActivation(button); });
        button->show();
        // geometry() is the bounding box of the turned picture, not its catalogue frame, so the
        // canvas also has room for the corners that turning pushes outwards.
        extent |= button->geometry();
        presentButtons.append(button);
    }
    // Badges above every button: they take no taps, so a tap reaches the button below.
    for (const Activation &activation : activations) {
        auto *circle = new QLabel(itemSeletionView);
        circle->setObjectName(QStringLiteral("quotaImageView_%1").arg(activation.id));
        circle->setScaledContents(true);
        circle->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The circle is placed upright, as turning it about its own centre would not move it; only
        // the number on it is turned, by the picture's angle.
        circle->setGeometry(quotaFrame(activation).toRect());
        auto *label = new RotatedTextLabel(itemSeletionView);
        label->setObjectName(QStringLiteral("quotaLabel_%1").arg(activation.id));
        SharedStyle::catalogueFace(label, ActivationScenes::quotaFont(qreal(activation.quotaSize)));
        label->setTextColor(Qt::white);
        label->setFrame(quotaFrame(activation), qreal(activation.imageRotate));
        circle->show();
        label->show();
        // The circle is raised before its label, otherwise it would cover the number.
        circle->raise();
        label->raise();
        extent |= circle->geometry() | label->geometry();
        quotaImageViews.append(circle);
        quotaLabels.append(label);
    }
    // Draws the catalogue's own numbers first, once both badge lists are complete. They remain in
    // view if the request fails or is never sent.
    for (qsizetype i = 0; i < activations.size(); ++i)
        drawQuota(i, activations.at(i));
    // The clamp covers an extent that ends left of or above the canvas origin, where right() + 1
    // or bottom() + 1 would be negative. Without activations the null rect gives 0 x 0.
    itemSeletionView->setMinimumSize(qMax(0, extent.right() + 1), qMax(0, extent.bottom() + 1));
}

// Draws one badge from the given numbers without touching stored state, so it serves both the
// first layout and the server's answer. index is the activation's position in the brand's list; a
// position without a badge, or one whose widget is gone, is skipped.
void ActivationsSelectionViewController::drawQuota(qsizetype index, const Activation &activation)
{
    if (index < quotaImageViews.size() && quotaImageViews.at(index)) {
        QLabel *circle = quotaImageViews.at(index);
        const QString name = activation.quotaBadgeImageName();
        circle->setProperty("imageName", name);
        circle->setPixmap(SharedImages::named(name));
    }
    if (index < quotaLabels.size() && quotaLabels.at(index))
        quotaLabels.at(index)->setText(activation.quotaText());
}

void ActivationsSelectionViewController::requestQuota()
{
    // The answer can arrive after the user has left and the screen has been destroyed. The guarded
    // pointer is then null and both callbacks do nothing, where a captured this would dangle.
    QPointer<ActivationsSelectionViewController> self(this);
    NetworkManager::shared().fetchActivationUserQuota(
        [self](const ActivationsUserQuota &answer) {
            if (self)
                self->applyQuota(answer);
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self)
                return;
            Alerts::showRequestErrorAlert(AlertPresenter::shared(), self, self->veilView,
                                          requestErrorInfo(error), messages, true, quotaFailureTitle);
        });
}

QList<ActivationsSelectionViewController::Activation>
ActivationsSelectionViewController::mergedQuota(QList<Activation> activations, const ActivationsUserQuota &answer)
{
    // The inner loop does not stop at a match, which is what lets a later entry win: if id 7 comes
    // with 1 made and then again with 2 made, the activation ends with 2. The list is a by-value
    // parameter, so the caller's list is unchanged until the result is assigned.
    for (Activation &activation : activations) {
        for (const ActivationsUserQuota::ActivationUserQuota &entry : answer.activationList) {
            if (entry.id == activation.id) {
                activation.quota = entry.quota;
                activation.numberMade = entry.numberMade;
            }
        }
    }
    return activations;
}

void ActivationsSelectionViewController::applyQuota(const ActivationsUserQuota &answer)
{
    if (selectedBrandActivation) {
        // Merging keeps length and order, so position i still belongs to badge i. Storing the
        // result means that a later tap copies an activation with the server's numbers, and a
        // later appearance starts from them.
        const QList<Activation> merged = mergedQuota(selectedBrandActivation->activationsList, answer);
        for (qsizetype i = 0; i < merged.size(); ++i)
            drawQuota(i, merged.at(i));
        selectedBrandActivation->activationsList = merged;
    }
    veilView->hide();
}

void ActivationsSelectionViewController::selectActivation(RotatedImageButton *sender)
{
    if (!selectedBrandActivation || !sender)
        return;
    const int tag = ViewTags::tag(sender);
    for (const Activation &activation : std::as_const(selectedBrandActivation->activationsList)) {
        if (activation.id != tag)
            continue;
        // The buttons are checkable, so the click has already toggled the sender before this runs.
        // Setting the state on all of them clears the previous choice and switches a second tap on
        // the chosen button back on rather than deselecting it.
        for (const QPointer<RotatedImageButton> &button : std::as_const(presentButtons))
            if (button)
                button->setSelected(button == sender);
        // Stores a copy rather than a pointer into the list, because applyQuota replaces that
        // list.
        selectedActivation = activation;
        return;
    }
    // A tap on a button whose type is unknown leaves the selection as it was.
    sender->setSelected(selectedActivation && selectedActivation->id == tag);
}

void ActivationsSelectionViewController::goToNextScene()
{
    // Without a choice the segue is not started, so a destination reached from here receives a
    // filled selectedActivation.
    if (selectedActivation) {
        performSegue(showActivationSegueIdentifier, this);
        return;
    }
    Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                               QStringLiteral("Selecciona una de las activaciones."));
}

void ActivationsSelectionViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    ViewController::prepareForSegue(segue, sender);
    if (segue.identifier != showActivationSegueIdentifier)
        return;
    if (auto *elements = qobject_cast<ActivationElementsSelectionViewController *>(segue.destination)) {
        elements->selectedBrandActivation = selectedBrandActivation;
        elements->selectedActivation = selectedActivation;
    }
}
