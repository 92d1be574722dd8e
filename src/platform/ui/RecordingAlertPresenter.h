#pragma once

#include "platform/ui/AlertPresenter.h"

#include <QList>
#include <QPointer>
#include <QWidget>

// The alert presenter of tests: keeps every alert a screen showed, in order, and lets
// the test tap a button of the one still open, as a person would.
class RecordingAlertPresenter : public AlertPresenter {
public:
    struct Record {
        QPointer<QWidget> screen;
        Alert alert;
        bool dismissed = false;

        QString title() const { return alert.title.value_or(QString()); }
        QString message() const { return alert.message.value_or(QString()); }
        QStringList buttonTitles() const { return alert.buttonTitles(); }
    };

    void present(QWidget *screen, const Alert &alert) override;

    const QList<Record> &alerts() const { return m_alerts; }
    int count() const { return int(m_alerts.size()); }
    bool isEmpty() const { return m_alerts.isEmpty(); }
    // The alert shown last (the test checks count() first).
    const Record &last() const { return m_alerts.last(); }
    // The newest alert not yet closed by a tap, or null.
    const Record *open() const;

    // Taps the button titled `title` of the open alert, with `texts` typed into its text
    // fields (missing ones stay as configured). False when no open alert has such a button.
    bool tap(const QString &title, const QStringList &texts = {});
    bool tapIndex(int actionIndex, const QStringList &texts = {});
    void clear() { m_alerts.clear(); }

private:
    QList<Record> m_alerts;
};
