#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/kit/PickerView.h"
#include "app/kit/RoundedUITextView.h"

#include "model/catalogue/ApplicationInformation.h"

#include <QList>
#include <QPointer>
#include <optional>

class AlertPresenter;
#include <QPushButton>

// The suggestion mailbox: a category from the catalogue, a message, and send. The
// server's answer is shown in an alert; after a successful send the screen moves on
// through the segue "suggestionMalboxSegueIdentifier".
class SuggestonMailboxViewController : public FormKeyboardViewController,
                                       public PickerViewDataSource,
                                       public PickerViewDelegate {
    Q_OBJECT
public:
    static QString storyboardIdentifier() { return QStringLiteral("SuggestonMailboxViewController"); }
    inline static const QString sentSegueIdentifier = QStringLiteral("suggestionMalboxSegueIdentifier");
    inline static const QString emptyMessageTitle = QStringLiteral("Atencion");
    inline static const QString emptyMessageText = QStringLiteral("Has de informar de un mensaje.");
    // Our own text for a catalogue without categories: there is nothing to file it under.
    inline static const QString noCategoryText = QStringLiteral("No hay categorías para enviar la sugerencia.");
    inline static const QString failureTitle = QStringLiteral("Atención.");

    explicit SuggestonMailboxViewController(QWidget *parent = nullptr);

    QPointer<QWidget> veloView;
    QPointer<PickerView> categoryPickerView;
    QPointer<RoundedUITextView> commentText;
    QPointer<QPushButton> sendButton;
    QPointer<QPushButton> closeButton;
    std::optional<QList<SuggestionCategory>> suggestionCategories;

    // Where the screen shows its alerts (the shared presenter when null).
    AlertPresenter *alertPresenter = nullptr;

    virtual void sendSuggestionAction(QObject *sender);

    int numberOfComponents(PickerView *picker) override;
    int numberOfRowsInComponent(PickerView *picker, int component) override;
    QString titleForRow(PickerView *picker, int row, int component) override;
    QWidget *viewForRow(PickerView *picker, int row, int component, QWidget *reusing) override;

protected:
    void viewDidLoad() override;

private:
    AlertPresenter &alerts() const;
};
