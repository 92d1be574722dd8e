#pragma once

#include <QString>

class TestNotificationService;

// Starts `service` on the private session bus (waiting while another test process
// still holds its name) and makes the app's freedesktop centre, with short triggers,
// the current one, authorised. False with the reason in `error` otherwise.
bool useDesktopNotifications(TestNotificationService &service, QString *error);
