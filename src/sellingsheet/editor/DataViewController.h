#pragma once

#include "app/launch/FormKeyboardViewController.h"

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QString>

#include <optional>

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
struct StoryboardSegue;

// The editor's second page: the sheet's name, title, subtitle, switches, logo, free
// text, e-mail addresses and dates. It fills its controls from the sheet each time it
// comes on screen and writes them back each time it leaves; it checks nothing itself.
class DataViewController : public FormKeyboardViewController {
    Q_OBJECT
public:
    explicit DataViewController(QWidget *parent = nullptr);

    static QString storyboardIdentifier() { return QStringLiteral("dataView"); }
    static QString dateSegue() { return QStringLiteral("editDate"); }
    // What a date button shows for no date.
    static QString noDateText() { return QStringLiteral("--/--/--"); }

    QPointer<QLineEdit> sheetNameTextField;
    QPointer<QLineEdit> titleTextField;
    QPointer<QLineEdit> subtitleTextField;
    QPointer<QCheckBox> logotypeSwitch;
    QPointer<QCheckBox> taxesIncludedWarningSwitch;
    QPointer<QLineEdit> freeTextField;
    QPointer<QLineEdit> emailTextField1;
    QPointer<QLineEdit> emailTextField2;
    QPointer<QLineEdit> emailTextField3;
    QPointer<QPushButton> startingDate; // tag 1
    QPointer<QCheckBox> modulePerPage;
    QPointer<QPushButton> endingDate; // tag 2
    QPointer<QPushButton> deleteLogo;
    QPointer<QPushButton> selectLogoButton;
    QPointer<QLabel> imageView;
    // Says that the sheet's logo text gives no picture (hidden otherwise).
    QPointer<QLabel> unreadableLogoLabel;
    std::optional<QDateTime> editingDate;
    std::optional<int> editingDateIdentifier;

    // The picture the logo view shows (null for none).
    QImage logoImage() const { return m_logo; }

    void applySelectedDate(const StoryboardSegue &segue);
    void openDateSelector(QPushButton *sender);
    void selectLogo();
    void removeLogo();
    void fillFieldsFromOrder();
    void saveFieldsToOrder();

    // The photo picker's answers: a picture (null for a file that holds none), or none.
    void imagePickerDidFinishPicking(const QImage &picture);
    void imagePickerDidCancel();
    QFileDialog *imagePickerLogo() const { return m_imagePicker; }

protected:
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    void setLogo(const QImage &image);

    QImage m_logo;
    QFileDialog *m_imagePicker = nullptr; // a child of the page
};
