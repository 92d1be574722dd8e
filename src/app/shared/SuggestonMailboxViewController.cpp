#include "app/shared/SuggestonMailboxViewController.h"

#include "app/shared/RequestErrors.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/SharedViews.h"
#include "app/kit/VeilView.h"

#include "session/AppSingleton.h"
#include "session/NetworkManager.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SuggestonMailboxViewController::SuggestonMailboxViewController(QWidget *parent) : FormKeyboardViewController(parent)
{
    setObjectName(storyboardIdentifier());
    SharedStyle::applyDarkScreen(this);
    auto *content = new QWidget(this);
    auto *page = new QVBoxLayout(content);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Buzón de sugerencias"), content);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setAlignment(Qt::AlignCenter);
    // The way back without sending.
    closeButton = new QPushButton(QStringLiteral("Cerrar"), content);
    SharedStyle::backButton(closeButton);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    top->addSpacing(closeButton->sizeHint().width());
    top->addWidget(title, 1);
    top->addWidget(closeButton);
    page->addLayout(top);
    categoryPickerView = new PickerView(content);
    categoryPickerView->setObjectName(QStringLiteral("categoryPickerView"));
    categoryPickerView->setMinimumHeight(120);
    page->addWidget(categoryPickerView);
    commentText = new RoundedUITextView(content);
    commentText->setObjectName(QStringLiteral("commentText"));
    page->addWidget(commentText, 1);
    sendButton = new RoundedUIButton(QStringLiteral("Enviar"), content);
    SharedStyle::primaryButton(sendButton);
    sendButton->setObjectName(QStringLiteral("sendButton"));
    page->addWidget(sendButton, 0, Qt::AlignHCenter);
    veloView = VeilView::install(this, content);
    connect(sendButton, &QPushButton::clicked, this, [this] { sendSuggestionAction(sendButton); });
    connect(closeButton, &QPushButton::clicked, this, [this] { dismiss(); });
}

AlertPresenter &SuggestonMailboxViewController::alerts() const
{
    return alertPresenter ? *alertPresenter : AlertPresenter::shared();
}

void SuggestonMailboxViewController::viewDidLoad()
{
    FormKeyboardViewController::viewDidLoad();
    const AppSingleton &session = AppSingleton::shared();
    suggestionCategories = session.applicationInformation ? session.applicationInformation->suggestionCategories
                                                          : QList<SuggestionCategory>();
    categoryPickerView->dataSource = this;
    categoryPickerView->delegate = this;
    categoryPickerView->reloadAllComponents();
}

void SuggestonMailboxViewController::sendSuggestionAction(QObject *)
{
    const QString message = commentText->toPlainText();
    // Only the empty text is refused: blanks are the person's message.
    if (message.isEmpty()) {
        Alerts::showOneButtonAlert(alerts(), this, emptyMessageTitle, emptyMessageText, QStringLiteral("Ok"));
        return;
    }
    const int row = categoryPickerView->selectedRowInComponent(0);
    const QList<SuggestionCategory> categories = suggestionCategories.value_or(QList<SuggestionCategory>());
    if (row < 0 || row >= categories.size()) {
        Alerts::showOneButtonAlert(alerts(), this, emptyMessageTitle, noCategoryText, QStringLiteral("Ok"));
        return;
    }
    veloView->show();
    QPointer<SuggestonMailboxViewController> self(this);
    NetworkManager::shared().sendSuggestion(
        categories.at(row).id, message,
        [self](const MessageResponse &answer) {
            if (!self)
                return;
            self->veloView->hide();
            Alert alert;
            alert.message = answer.msg;
            alert.actions.append(AlertAction{QStringLiteral("Continuar"), AlertActionStyle::Cancel,
                                             [self](const AlertResponse &) {
                                                 if (self)
                                                     self->performSegue(sentSegueIdentifier);
                                             }});
            self->alerts().present(self, alert);
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self)
                return;
            const RequestErrorInfo info = requestErrorInfo(error);
            if (Alerts::isServerResponseError(info)) {
                Alerts::showRequestErrorAlert(self->alerts(), self, self->veloView, info, messages, false,
                                              QStringLiteral("Incidencia"));
                return;
            }
            self->veloView->hide();
            Alerts::showOneButtonAlert(self->alerts(), self, failureTitle,
                                       messages ? messages->join(QLatin1Char('\n')) : QString(),
                                       QStringLiteral("Cancelar"));
        });
}

int SuggestonMailboxViewController::numberOfComponents(PickerView *)
{
    return 1;
}

int SuggestonMailboxViewController::numberOfRowsInComponent(PickerView *picker, int)
{
    return picker == categoryPickerView && suggestionCategories ? int(suggestionCategories->size()) : 0;
}

QString SuggestonMailboxViewController::titleForRow(PickerView *picker, int row, int)
{
    if (picker != categoryPickerView)
        return QStringLiteral("Nothing to show");
    return suggestionCategories && row >= 0 && row < suggestionCategories->size() ? suggestionCategories->at(row).name
                                                                                   : QString();
}

QWidget *SuggestonMailboxViewController::viewForRow(PickerView *picker, int row, int component, QWidget *reusing)
{
    auto *label = qobject_cast<QLabel *>(reusing);
    if (!label)
        label = SharedStyle::pickerRowLabel();
    label->setText(titleForRow(picker, row, component));
    return label;
}
