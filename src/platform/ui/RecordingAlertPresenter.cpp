/*
 * Stands in for a real alert display by storing each presented alert as an open record and letting
 * the caller answer it in code. A tap by title is turned into a button index and passed to
 * tapIndex, which builds the response, marks the record dismissed and runs the button's handler.
 * Both look for the newest open record, so alerts stacked on each other are answered from the top
 * down.
 */
#include "platform/ui/RecordingAlertPresenter.h"

void RecordingAlertPresenter::present(QWidget *screen, const Alert &alert)
{
    m_alerts.append(Record{screen, alert, false});
}

const RecordingAlertPresenter::Record *RecordingAlertPresenter::open() const
{
    for (qsizetype i = m_alerts.size() - 1; i >= 0; --i) {
        if (!m_alerts.at(i).dismissed)
            return &m_alerts.at(i);
    }
    return nullptr;
}

bool RecordingAlertPresenter::tap(const QString &title, const QStringList &texts)
{
    const Record *record = open();
    if (!record)
        return false;
    // A missing title gives -1 and so false; of two buttons with the same title, the first is
    // tapped.
    const int index = int(record->alert.buttonTitles().indexOf(title));
    return index >= 0 && tapIndex(index, texts);
}

bool RecordingAlertPresenter::tapIndex(int actionIndex, const QStringList &texts)
{
    qsizetype recordIndex = -1;
    for (qsizetype i = m_alerts.size() - 1; i >= 0 && recordIndex < 0; --i) {
        if (!m_alerts.at(i).dismissed)
            recordIndex = i;
    }
    if (recordIndex < 0)
        return false;
    Record &record = m_alerts[recordIndex];
    if (actionIndex < 0 || actionIndex >= record.alert.actions.size())
        return false;

    // Copied because the handler may present another alert, and the growing list could then move
    // the record, handler included, while it runs.
    const AlertAction action = record.alert.actions.at(actionIndex);
    AlertResponse response;
    response.actionIndex = actionIndex;
    response.actionTitle = action.title;
    response.actionStyle = action.style;
    for (qsizetype i = 0; i < record.alert.textFields.size(); ++i) {
        const AlertTextField &field = record.alert.textFields.at(i);
        // With two fields and one typed text, the first field takes that text and the second keeps
        // its configured one.
        QString text = i < texts.size() ? texts.at(i) : field.text;
        // A typed text the field's filter refuses never reaches the field.
        if (i < texts.size() && field.shouldChange && !field.shouldChange(text))
            text = field.text;
        response.texts.append(text);
    }
    // Closed first: the handler may show the next alert, which appends to the list.
    record.dismissed = true;
    if (action.handler)
        action.handler(response);
    return true;
}
