#pragma once

#include <QString>

// Stored settings the launch and the login both read and write.
inline const QString loadIntoInitialViewControllerKey = QStringLiteral("loadIntoInitialViewController");
inline const QString needToDownloadKey = QStringLiteral("needToDownloadServerInformationWhenOnline");
