#pragma once

#include "app/kit/PickerView.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/TableView.h"

#include "session/NetworkManager.h"
#include "model/catalogue/ApplicationInformation.h"
#include "model/orders/Customer.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class AlertPresenter;
#include <QLabel>
#include <QPushButton>

// Told which customer the person chose (its identifier; the form loads it itself).
class CustomerSearchViewControllerDelegate {
public:
    virtual ~CustomerSearchViewControllerDelegate() = default;
    virtual void didSelectCustomer(qint64 customerId) = 0;
};

// What a customer row tells its owner; no requirements.
class CustomerCell {
public:
    virtual ~CustomerCell() = default;
};

class CustomerViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit CustomerViewCell(QWidget *parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("CustomerCellIdentifier"); }

    QPointer<QLabel> customerNameButton;
    QPointer<QLabel> customerCodeLabel;
    QPointer<QLabel> customerZipLabel;
    QPointer<QLabel> cityLabel;
    QPointer<QLabel> provinceLabel;
    QPointer<QLabel> managedByMeLabel;
    CustomerCell *delegate = nullptr;
};

class CustomerEmptyViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit CustomerEmptyViewCell(QWidget *parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("EmptyCustomerCellsIdentifier"); }

    QPointer<QLabel> messageLabel;
};

// The modal search of a point of sale by code, name, postal code, town or province.
// The presenting form sets the delegate and the texts to start with; a tapped customer
// goes back to the delegate by its identifier and the scene closes.
class CustomerSearchViewController : public ViewController,
                                     public CustomerCell,
                                     public TableViewDataSource,
                                     public TableViewDelegate,
                                     public PickerViewDataSource,
                                     public PickerViewDelegate {
    Q_OBJECT
public:
    static QString storyboardIdentifier() { return QStringLiteral("CustomerSearchViewController"); }
    inline static const QString allProvincesTitle = QStringLiteral("Todas");
    inline static const QString noCriteriaMessage =
        QStringLiteral("Has de introducir algún parámetro para poder realizar la búsqueda.");
    inline static const QString noMatchMessage =
        QStringLiteral("No se ha encontrado ningún cliente que coincida con los parámetros proporcioandos.");

    // What a form says when the customer chosen in the search is not found any more.
    inline static const QString customerNotFoundMessage =
        QStringLiteral("No se ha encontrado ningún cliente.\nDeberás completar la información para este Punto de "
                       "Venta en esta pantalla.");

    // The search for a form to present, told who to answer and the texts to start with
    // (nullptr when no scene makes it). It lives in "Brochures" where the brochure forms
    // open it; the app registers it under "Main" too.
    static CustomerSearchViewController *makeForForm(CustomerSearchViewControllerDelegate *delegate,
                                                     const QString &code, const QString &name);
    // Asks the server for the customer the search answered with, the app's veil up
    // meanwhile. `found` gets the customer (nullopt when the server knows none), `failed`
    // the error; neither runs once `form` is gone, though the veil comes down all the same.
    static void lookUpChosenCustomer(QObject *form, qint64 customerId,
                                     std::function<void(const std::optional<Customer> &)> found,
                                     NetworkManager::Failure failed);

    explicit CustomerSearchViewController(QWidget *parent = nullptr);

    // "Cerrar": Escape closes the search as it does.
    QAbstractButton *sheetCancelButton() const override;

    CustomerSearchViewControllerDelegate *delegate = nullptr;
    QString codeCustomer;
    QString nameCustomer;
    bool hideBackground = false;

    QPointer<RoundedUITextField> customerCodeTextField;
    QPointer<RoundedUITextField> customerNameTextField;
    QPointer<RoundedUITextField> customerZipTextField;
    QPointer<RoundedUITextField> cityTextField;
    QPointer<PickerView> provincePickerView;
    QPointer<QLabel> backgroundImage;
    QPointer<QWidget> veloView;
    QPointer<TableView> customerTable;
    QPointer<QPushButton> closeButton;

    QList<ApplicationInformation::AddressState> addressStates;
    QList<Customer> customers;
    QString messageSearch;
    QString customerCodeOld;
    QString customerNameOld;
    QString customerZipOld;
    QString cityOld;

    // Where the screen shows its alerts.
    AlertPresenter *alertPresenter = nullptr;

    virtual void textFieldDidBeginEditing(QLineEdit *field);
    virtual void textFieldDidChangeSelection(QLineEdit *field);
    virtual bool textFieldShouldReturn(QLineEdit *field);
    virtual void configureSearchFields();
    virtual void closeModalAndGoBack();
    virtual void searchCustomers();

    // Province picker.
    int numberOfComponents(PickerView *picker) override;
    int numberOfRowsInComponent(PickerView *picker, int component) override;
    QString titleForRow(PickerView *picker, int row, int component) override;
    QWidget *viewForRow(PickerView *picker, int row, int component, QWidget *reusing) override;
    void didSelectRow(PickerView *picker, int row, int component) override;

    // Results table.
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;
    void didSelectRowAt(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AlertPresenter &alerts() const;
    QList<RoundedUITextField *> searchFields() const;

    // Counts the requests sent: only the answer to the latest one is shown, so a slow
    // answer to older criteria never replaces the list of the newer ones.
    quint64 m_searchGeneration = 0;
};
