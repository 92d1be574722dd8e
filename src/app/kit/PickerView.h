#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class PickerView;
class QListWidget;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView *picker) = 0;
    virtual int numberOfRowsInComponent(PickerView *picker, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual QString titleForRow(PickerView *, int, int) { return {}; }
    // The row's view; null shows the title instead. `reusing` is always null here.
    virtual QWidget *viewForRow(PickerView *, int, int, QWidget *) { return nullptr; }
    virtual void didSelectRow(PickerView *, int, int) {}
};

// The wheel picker: one column of rows per component, one row chosen in each (the
// first one until the person picks another). The data source and delegate are not owned.
// The delegate hears of every row the person moves to, by mouse or keyboard, once.
class PickerView : public QWidget {
    Q_OBJECT
public:
    explicit PickerView(QWidget *parent = nullptr);

    PickerViewDataSource *dataSource = nullptr;
    PickerViewDelegate *delegate = nullptr;

    void reloadAllComponents();
    int numberOfComponents() const { return int(m_columns.size()); }
    int numberOfRowsInComponent(int component) const;
    // -1 when the component has no rows.
    int selectedRowInComponent(int component) const;
    // Chooses a row without telling the delegate, as a screen's own code does.
    void selectRow(int row, int component);
    // Chooses a row as a person does: the delegate hears of it.
    void pickRow(int row, int component);
    // The widget that shows a row (its view or its title), for tests.
    QWidget *viewForRow(int row, int component) const;
    QListWidget *column(int component) const { return m_columns.value(component); }

private:
    QList<QListWidget *> m_columns;
    bool m_reloading = false;
    bool m_selectingInCode = false;
};
