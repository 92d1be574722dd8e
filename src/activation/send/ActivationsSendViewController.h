#pragma once

#include "activation/send/ActivationCalendarView.h"
#include "app/launch/FormKeyboardViewController.h"
#include "app/shared/OrderHandOverAlerts.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/RoundedUITextView.h"
#include "app/kit/TableView.h"
#include "session/SearchMapsResponse.h"
#include "model/catalogue/ActivationsInformation.h"
#include "model/orders/ActivationOrder.h"
#include "platform/ui/Storyboard.h"

#include <QDateTime>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <functional>
#include <optional>

class QLineEdit;
struct SaveBrochuresOrderActivationResponse;

// The event form of an activation, opened full screen by the element screen's
// "showSendSceneIdentifier": day, times, address, the point of sale and the activation's
// own fields, then the order is sent. Its back button unwinds to the element screen,
// which keeps what was typed for the next visit.
class ActivationOrderHandOver;

class ActivationsSendViewController : public FormKeyboardViewController, public TableViewDataSource,
                                      public OrderHandOverAlerts {
    Q_OBJECT
public:
    using ActivationInformation = ActivationsInformation::Definition::ActivationInformation;
    using Attribute = ActivationInformation::Attribute;
    using Item = ActivationInformation::Item;

    static QString storyboardIdentifier() { return QStringLiteral("ActivationsSendViewController"); }
    inline static const QString unwindSegueIdentifier = QStringLiteral("UnwindSegueIdentifier");
    // The steward field's tag, clear of the rows' tags (0 to 4 and 5 onwards).
    static constexpr int stewardTag = 1000;
    // The tag of the first extra field; the customer fields have 0 to 4.
    static constexpr int firstAttributeTag = 5;
    // Attribute kinds with their own typing rule; any other kind is free text.
    static constexpr qint64 decimalAttributeType = 3;
    static constexpr qint64 wholeNumberAttributeType = 4;

    explicit ActivationsSendViewController(QWidget *parent = nullptr);
    ~ActivationsSendViewController() override;

    // Handed over by the element screen before the form loads.
    std::optional<ActivationsInformation::Definition> selectedBrandActivation;
    std::optional<ActivationsInformation::Definition::ActivationInformation> selectedActivation;
    QList<ActivationsInformation::Definition::ActivationInformation::Item> selectedItems;
    // Handed over and, at the unwind, handed back: the order kept between visits, the
    // text typed for each extra field (by attribute id) and whether the day is fixed.
    std::optional<ActivationOrder> orderToSend;
    QMap<qint64, QString> attributesToSend;
    bool isDateblocked = false;

    // Runs while the back unwind is prepared, before the screen goes: the element screen
    // takes selectedActivation (with the counters of the last send), orderToSend,
    // attributesToSend and isDateblocked from `form`.
    std::function<void(ActivationsSendViewController *form)> onUnwind;

    // The rest of the form's state.
    std::optional<QString> partyDate;
    QList<Attribute> attributesList;
    std::optional<qint64> previousDays;
    QString locationString;
    std::optional<QUrl> previsualitationURL;
    // The moment the day and time checks compare with; tests fix it.
    std::function<QDateTime()> currentDate = [] { return QDateTime::currentDateTime(); };

    // Outlets.
    QPointer<QLabel> selectedBackgroundImageView;
    QPointer<ActivationCalendarView> calendarView;
    QPointer<QLabel> yearLabel;
    QPointer<RoundedUITextView> commentaryTextView;
    QPointer<QPushButton> startTimeTitleButton;
    QPointer<QPushButton> endTimeTitleButton;
    QPointer<QPushButton> startTimeButton;
    QPointer<QPushButton> endTimeButton;
    QPointer<TableView> attributesTableView;
    QPointer<RoundedUITextField> stewardTextField;
    QPointer<RoundedUITextView> localInformationTextField;
    QPointer<QWidget> veilView;
    QPointer<QLabel> dateLabel;
    QPointer<QLabel> stewardLabel;
    QPointer<QLabel> commentaryLabel;
    QPointer<QLabel> localInformationLabel;
    QPointer<QPushButton> sendButton;
    QPointer<QPushButton> backButtonView;

    // The form's operations.
    virtual void sendActivationOrder();
    virtual void showTimeBtn(QObject *sender);
    virtual void saveFormToOrder();
    virtual void showOrderInForm();
    // The form's problems, one sentence a line; empty when it may be sent.
    virtual QString orderErrors() const;
    virtual void retrieveUserForLocation();
    virtual void showLocationOptions(const QList<SearchMapsResponse::Address> &addresses);
    virtual void showTimePicker(QPushButton *sender);
    virtual void prepareRelatedActivation(std::optional<qint64> orderId);
    void backButton();

    // The calendar's callbacks.
    void calendarDidSelectDate(const QDate &date);
    void calendarCurrentPageDidChange(const QDate &page);

    // The rows' typing rule: whether the field tagged `tag` may hold `newText`.
    bool shouldChangeText(int tag, const QString &newText) const;
    // The format check of an extra field; shows the alert when the text does not fit.
    bool checkFieldFormat(const Attribute &attribute, const QString &text);
    // The text a row shows for a stored extra-field value.
    static QString displayedAttributeValue(const Attribute &attribute, const QString &stored);

    // The rows (one section).
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;

    // Text field and text view events (they take the base class's place).
    void textFieldDidBeginEditing(QLineEdit *field) override;
    void textFieldDidEndEditing(QLineEdit *field) override;
    void textViewDidBeginEditing(QWidget *textView) override;
    bool textFieldShouldReturn(QLineEdit *field);

    // The scene keeps to portrait and does not rotate. The desktop window never turns, so
    // nothing in the app asks.
    bool shouldAutorotate() const { return false; }
    Qt::ScreenOrientations supportedInterfaceOrientations() const { return Qt::PortraitOrientation; }
    Qt::ScreenOrientation preferredInterfaceOrientationForPresentation() const { return Qt::PortraitOrientation; }

    // The sending of the order, which this form shows: it holds the form's order and
    // activation, and answers "Sí" to the relate question with prepareRelatedActivation.
    QPointer<ActivationOrderHandOver> handOver;
    void showVeil(bool shown) override;
    // The sent order's document: from now on the send button opens it.
    void showPlacedOrder(const QUrl &url) override;
    void showPreview(const QUrl &) override {}

protected:
    void viewDidLoad() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;
    QWidget *failureVeil() const override;

private:
    void buildView();
    void searchAddress(const QString &direction);
    void useFirstAddress(const QList<SearchMapsResponse::Address> &addresses);
    void chooseAddress(const SearchMapsResponse::Address &address);
    void endEditing();
    void writeBack(QLineEdit *field);
    const Attribute *attributeForTag(int tag) const;
    bool isRowField(const QLineEdit *field) const;
    static ActivationOrder emptyOrder();

    bool m_endingEditing = false;
};
