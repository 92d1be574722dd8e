#pragma once

// What the send screens' tests of a lost answer share: the table of cases (a placing or
// a cloud save, its answer dropped or too late) and the rep's taps that send the order.

#include "platform/ui/RecordingAlertPresenter.h"

#include <QTest>

namespace LostAnswerCases {

// The columns "cloud" and "stalls" with a row for each case.
inline void addRows()
{
    QTest::addColumn<bool>("cloud");
    QTest::addColumn<bool>("stalls");
    QTest::newRow("placing, answer lost") << false << false;
    QTest::newRow("placing, no answer in time") << false << true;
    QTest::newRow("Guardar como, answer lost") << true << false;
    QTest::newRow("Guardar como, no answer in time") << true << true;
}

// Sends the order of a send screen as the rep does: "Guardar como" under `draftName`,
// or the place button. False when the name prompt does not show.
template <class SendScreen>
bool tapSend(SendScreen *screen, RecordingAlertPresenter &alerts, bool cloud, const QString &draftName)
{
    if (!cloud) {
        QTest::mouseClick(screen->makeOrderButton, Qt::LeftButton);
        return true;
    }
    QTest::mouseClick(screen->saveButton, Qt::LeftButton);
    return alerts.tap(QStringLiteral("Guardar"), {draftName});
}

}
