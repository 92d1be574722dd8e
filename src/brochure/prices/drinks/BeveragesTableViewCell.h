#pragma once

// The header and the row of the table of drinks on the menu: a category with its
// description, a product with its description, and a format with its one or two prices.
// Edits go to the callbacks the table installs; the cells change nothing themselves.

#include "app/kit/TableView.h"
#include "brochure/editing/BrochureIntermediateData.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class ViewController;

// What the header and the row share: the edit hooks of their text fields, as a text
// field delegate hears them (begin on focus in, end on focus out, return), and the
// description's length limit.
class BeveragesTextCell : public TableViewCell {
    Q_OBJECT
public:
    explicit BeveragesTextCell(QWidget *parent = nullptr);

    // The editor screen; a focused field becomes its active text input.
    QPointer<ViewController> parentScreen;
    // Characters (as a person counts them) a description may have; none: no limit.
    std::optional<qint64> descriptionLimitLength;

    // The whole text an edit of `field` would leave; false refuses the edit.
    virtual bool textFieldShouldChange(QLineEdit *field, const QString &newText) const;
    virtual void textFieldDidBeginEditing(QLineEdit *field);
    virtual void textFieldDidEndEditing(QLineEdit *) {}
    // Moves to the field tagged one higher on the screen; false when there is none.
    virtual bool textFieldShouldReturn(QLineEdit *field);

    // Whether a description may become `newText`.
    bool fitsDescriptionLimit(const QString &newText) const;

protected:
    // Watches the field's focus and return key, and filters its edits.
    void watchField(QLineEdit *field);
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class BeveragesTableViewCellHeader : public BeveragesTextCell {
    Q_OBJECT
public:
    explicit BeveragesTableViewCellHeader(QWidget *parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("BeveragesTableViewCellHeader"); }

    QPointer<QLabel> titleLabel;
    QPointer<QLineEdit> descriptionTextField;
    QPointer<QPushButton> deleteButton;

    std::function<void(qint64 categoryIdentifier, const QString &description)> modifyDescriptionDelegateMethod;
    std::function<void(qint64 categoryIdentifier)> deleteButtonDelegateMethod;

    BrochureIntermediateData::BeverageRef category() const { return m_category; }
    // Shows the category's name and description.
    void setCategory(const BrochureIntermediateData::BeverageRef &category);

    void deleteCategoryAction();
    void textFieldDidEndEditing(QLineEdit *field) override;

private:
    BrochureIntermediateData::BeverageRef m_category;
};

class BeveragesTableViewCell : public BeveragesTextCell {
    Q_OBJECT
public:
    explicit BeveragesTableViewCell(QWidget *parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("BeveragesTableViewCell"); }

    QPointer<QLabel> nameLabel;
    QPointer<QLabel> formatLabel;
    QPointer<QLineEdit> descriptionTextField;
    QPointer<QLineEdit> firstPriceCurrencyTextField;
    QPointer<QLineEdit> secondaryPriceCurrencyTextField;
    QPointer<QWidget> wholeCellStackView;
    QPointer<QPushButton> deleteButton;

    std::function<void(qint64 productIdentifier, const QString &description)> descriptionButtonDelegateMethod;
    std::function<void(qint64 productIdentifier, const std::optional<QString> &formatName)> deleteButtonDelegateMethod;
    std::function<void(qint64 productIdentifier, const QString &formatName, bool firstPrice, double value)>
        modifyPriceDelegateMethod;

    BrochureIntermediateData::BeverageRef product() const { return m_product; }
    // Shows the entry: name, format, description and both prices in the currency form
    // (an absent price as zero).
    void setProduct(const BrochureIntermediateData::BeverageRef &product);

    void deleteButtonWasClicked();
    bool textFieldShouldChange(QLineEdit *field, const QString &newText) const override;
    void textFieldDidBeginEditing(QLineEdit *field) override;
    void textFieldDidEndEditing(QLineEdit *field) override;

protected:
    // A row put aside by its table keeps no tags, so "next field" never lands on it.
    void hideEvent(QHideEvent *event) override;

private:
    BrochureIntermediateData::BeverageRef m_product;
};
