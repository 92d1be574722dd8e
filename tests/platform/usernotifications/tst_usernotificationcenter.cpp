/*
 * Drives the freedesktop centre end to end against the fake server on the session bus, and in the
 * last test the recording centre on its own. init() gives each test a fresh service and centre but
 * leaves the service stopped, so a test that wants a server calls start() and then authorize().
 * Requests come out as recorded Notify calls, and the service's signals travel back through the
 * centre to m_delegate. The bus makes this asynchronous: expected results are polled, while the
 * absence of one is checked after a short fixed wait.
 */
#include "platform/usernotifications/FreedesktopNotificationCenter.h"
#include "platform/usernotifications/RecordingNotificationCenter.h"
#include "platform/usernotifications/TestNotificationService.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {
const NotificationPresentationOptions allOptions = NotificationPresentationOption::badge
    | NotificationPresentationOption::sound | NotificationPresentationOption::alert;

// The identifier is the same whatever the options, so two of these categories stand for one; the
// last test relies on that.
NotificationCategory orderCategory(NotificationCategoryOptions options = {})
{
    return NotificationCategory{QStringLiteral("orderResponse"),
                                {NotificationAction{QStringLiteral("show"), QStringLiteral("Ver pedido"),
                                                    NotificationActionOption::foreground}},
                                {},
                                options};
}

// The trigger of 1 s becomes 10 ms at the scale of 0.01 set in init(). An empty or unregistered
// `category` is allowed and gives a notification without buttons.
NotificationRequest orderRequest(const QString &identifier, const QString &category = QStringLiteral("orderResponse"))
{
    NotificationContent content;
    content.title = QStringLiteral("Pedido guardado");
    content.body = QStringLiteral("Su pedido Bar Pepe se ha sincronizado.");
    content.userInfo = {{QStringLiteral("orderId"), 42}, {QStringLiteral("orderName"), QStringLiteral("Bar Pepe")}};
    content.defaultSound = true;
    content.categoryIdentifier = category;
    return NotificationRequest{identifier, content, TimeIntervalNotificationTrigger{1.0}};
}

// Calls both completions at once, from inside the callback. A test changes `presentation` to alter
// the answer given for later notifications.
class RecordingDelegate : public UserNotificationCenterDelegate {
public:
    QList<NotificationResponse> responses;
    NotificationPresentationOptions presentation = allOptions;
    int presentationQuestions = 0;

    void willPresentNotification(UserNotificationCenter &, const DeliveredNotification &,
                                 std::function<void(NotificationPresentationOptions)> completion) override
    {
        ++presentationQuestions;
        completion(presentation);
    }
    void didReceiveNotificationResponse(UserNotificationCenter &, const NotificationResponse &response,
                                        std::function<void()> completion) override
    {
        responses.append(response);
        completion();
    }
};
}

class TestUserNotificationCenter : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestNotificationService> m_service;
    std::unique_ptr<FreedesktopNotificationCenter> m_center;
    RecordingDelegate m_delegate;

    // Asks for permission and waits for the answer.
    bool authorize()
    {
        std::optional<bool> granted;
        m_center->requestAuthorization(NotificationAuthorizationOption::alert | NotificationAuthorizationOption::sound,
                                       [&](bool answer, const QString &) { granted = answer; });
        // On failure the QTRY macros leave the enclosing function with a plain `return`, which
        // does not compile in one that returns a value. The lambda takes that return; the failure
        // is still recorded, and the code after it runs on.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(granted.has_value(), 3000); }();
        return granted.value_or(false);
    }

    NotificationAuthorizationStatus status()
    {
        std::optional<NotificationAuthorizationStatus> answer;
        m_center->getNotificationSettings([&](const NotificationSettings &s) { answer = s.authorizationStatus; });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 3000); }();
        // No test expects `ephemeral`, so a missing answer cannot pass for a real one.
        return answer.value_or(NotificationAuthorizationStatus::ephemeral);
    }

    // Shows `request` and returns the id the service gave it (0 on failure).
    uint show(const NotificationRequest &request)
    {
        // Counting from here lets a test call show() several times. The wait is for exactly one
        // more call, so nothing else may be pending when it is used.
        const qsizetype before = m_service->calls().size();
        m_center->addNotificationRequest(request);
        [&] { QTRY_COMPARE_WITH_TIMEOUT(m_service->calls().size(), before + 1, 3000); }();
        // The service never hands out id 0, which leaves it free to mean failure.
        return m_service->calls().size() > before ? m_service->calls().last().id : 0;
    }

private slots:
    void init()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("No session bus: run the tests through scripts/test");
        m_service = std::make_unique<TestNotificationService>();
        m_center = std::make_unique<FreedesktopNotificationCenter>(QDBusConnection::sessionBus(),
                                                                   QStringLiteral("Velmo Pedidos"), 0.01);
        // The delegate is a member shared by all tests, so responses, question count and
        // presentation answer left by the previous one are wiped here.
        m_delegate = RecordingDelegate{};
        m_center->setDelegate(&m_delegate);
    }
    void cleanup()
    {
        m_center.reset();
        m_service.reset();
    }

    void withoutTheServiceNothingIsAuthorised()
    {
        QCOMPARE(status(), NotificationAuthorizationStatus::notDetermined);
        QVERIFY(!authorize());
        // A refused request moves the status on from notDetermined: having asked and got no is
        // different from never having asked.
        QCOMPARE(status(), NotificationAuthorizationStatus::denied);

        // The outer optional tells whether the completion ran, the inner one holds the error. A
        // completion without an error would set the outer and leave the inner empty, and fail the
        // second check below.
        std::optional<std::optional<QString>> added;
        m_center->addNotificationRequest(orderRequest(QStringLiteral("a")),
                                         [&](const std::optional<QString> &error) { added = error; });
        QTRY_VERIFY_WITH_TIMEOUT(added.has_value(), 3000);
        QVERIFY(added->has_value());
        QVERIFY(m_service->calls().isEmpty());
    }

    void theServiceAuthorisesAndLaterAbsenceDenies()
    {
        QVERIFY(m_service->start());
        QVERIFY(authorize());
        QCOMPARE(status(), NotificationAuthorizationStatus::authorized);
        m_service->stop();
        // The earlier grant is not enough: the status follows whether the server is there when it
        // is asked for.
        QCOMPARE(status(), NotificationAuthorizationStatus::denied);
    }

    void notifyCarriesTheRequest_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QStringList>("actions");
        // Actions travel as a flat list of key and label pairs: "default" with an empty label for
        // the notification itself, then "show" with "Ver pedido" for the button.
        QTest::newRow("category with an action")
            << QStringLiteral("orderResponse") << QStringList{QStringLiteral("actions")}
            << QStringList{QStringLiteral("default"), QString(), QStringLiteral("show"), QStringLiteral("Ver pedido")};
        QTest::newRow("no category") << QString() << QStringList{QStringLiteral("actions")}
                                     << QStringList{QStringLiteral("default"), QString()};
        QTest::newRow("unknown category") << QStringLiteral("elsewhere") << QStringList{QStringLiteral("actions")}
                                          << QStringList{QStringLiteral("default"), QString()};
        // Without the "actions" capability even the "default" pair is left out.
        QTest::newRow("server without buttons") << QStringLiteral("orderResponse") << QStringList{QStringLiteral("body")}
                                                << QStringList{};
    }
    void notifyCarriesTheRequest()
    {
        QFETCH(QString, category);
        QFETCH(QStringList, capabilities);
        QFETCH(QStringList, actions);
        // Set before the service starts, so the centre gets these whenever it asks for them.
        m_service->setCapabilities(capabilities);
        QVERIFY(m_service->start());
        QVERIFY(authorize());
        m_center->setNotificationCategories({orderCategory()});

        QVERIFY(show(orderRequest(QStringLiteral("synced"), category)) != 0);
        const auto call = m_service->calls().last();
        QCOMPARE(call.appName, QStringLiteral("Velmo Pedidos"));
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.summary, QStringLiteral("Pedido guardado"));
        QCOMPARE(call.body, QStringLiteral("Su pedido Bar Pepe se ha sincronizado."));
        QCOMPARE(call.actions, actions);
        // The sound depends on both the content's defaultSound and the delegate's answer, which
        // includes sound here.
        QCOMPARE(call.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
        // -1 leaves the time on screen to the server.
        QCOMPARE(call.expireTimeout, -1);
        QCOMPARE(m_delegate.presentationQuestions, 1);
    }

    void theTriggerDelaysTheNotification()
    {
        QVERIFY(m_service->start());
        QVERIFY(authorize());
        auto request = orderRequest(QStringLiteral("later"));
        request.trigger = TimeIntervalNotificationTrigger{30.0}; // 300 ms at the test's scale
        m_center->addNotificationRequest(request);
        // Well inside the 300 ms, yet far beyond the 10 ms of the usual trigger, so a centre that
        // ignored the new trigger would be caught here.
        QTest::qWait(100);
        QVERIFY(m_service->calls().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(m_service->calls().size(), 1, 3000);
    }

    void aLastNotificationIsHandedOverBeforeTheProcessEnds()
    {
        QVERIFY(m_service->start());
        QVERIFY(authorize());
        auto later = orderRequest(QStringLiteral("later"));
        later.trigger = TimeIntervalNotificationTrigger{20.0};
        m_center->addNotificationRequest(orderRequest(QStringLiteral("soon")));
        m_center->addNotificationRequest(later);
        // Filled in by the callback, so it keeps the count at that very moment. The triggers fire
        // after about 10 ms and 200 ms: 1 would mean that the callback came with "later" still
        // waiting, and -1 that it never came.
        qsizetype callsWhenDelivered = -1;
        m_center->whenDelivered([&] { callsWhenDelivered = m_service->calls().size(); });
        QTRY_COMPARE_WITH_TIMEOUT(callsWhenDelivered, 2, 3000);

        // With nothing left to deliver the callback must still come, or a caller waiting to quit
        // would hang.
        bool idle = false;
        m_center->whenDelivered([&] { idle = true; });
        QTRY_VERIFY_WITH_TIMEOUT(idle, 1000);
    }

    void aTapReachesTheDelegate_data()
    {
        QTest::addColumn<QString>("actionKey");
        QTest::newRow("notification itself") << NotificationResponse::defaultActionIdentifier;
        QTest::newRow("its button") << QStringLiteral("show");
    }
    void aTapReachesTheDelegate()
    {
        QFETCH(QString, actionKey);
        QVERIFY(m_service->start());
        QVERIFY(authorize());
        m_center->setNotificationCategories({orderCategory()});
        const NotificationRequest request = orderRequest(QStringLiteral("tap-me"));
        const uint id = show(request);
        QVERIFY(id != 0);

        m_service->invokeAction(id, actionKey);
        QTRY_COMPARE_WITH_TIMEOUT(m_delegate.responses.size(), 1, 3000);
        const NotificationResponse response = m_delegate.responses.first();
        // The key the server sends reaches the delegate unchanged, for the notification itself as
        // for its button.
        QCOMPARE(response.actionIdentifier, actionKey);
        QCOMPARE(response.notification.request, request);
        const QVariant orderId = response.notification.request.content.userInfo.value(QStringLiteral("orderId"));
        // The type is checked before the value because toInt() would also turn the text "42" into
        // 42, hiding a userInfo that came back as strings.
        QCOMPARE(orderId.typeId(), QMetaType::Int);
        QCOMPARE(orderId.toInt(), 42);

        // The server closes it after the action: no further response.
        m_service->close(id, 2);
        QTest::qWait(100);
        QCOMPARE(m_delegate.responses.size(), 1);
    }

    void signalsForOtherNotificationsAreIgnored()
    {
        QVERIFY(m_service->start());
        QVERIFY(authorize());
        const uint id = show(orderRequest(QStringLiteral("ours")));
        // An id the service has not given out, as another program's notification would have on a
        // shared server.
        m_service->invokeAction(id + 100, NotificationResponse::defaultActionIdentifier);
        // No category is registered in this test, so the close itself must not be reported as a
        // dismissal. Signals from one connection arrive in order, so the centre sees the close
        // before the action that follows.
        m_service->close(id, 2);
        m_service->invokeAction(id, NotificationResponse::defaultActionIdentifier); // closed: forgotten
        QTest::qWait(150);
        QVERIFY(m_delegate.responses.isEmpty());
    }

    void aDismissalIsReportedOnlyWhenTheCategoryAsks_data()
    {
        QTest::addColumn<bool>("customDismiss");
        QTest::addColumn<uint>("reason");
        QTest::addColumn<bool>("reported");
        // Reason 2 is a close by the user and 1 an expiry. Both conditions are needed for a
        // report: the category asks for it and the user did it.
        QTest::newRow("asked, user closed") << true << 2u << true;
        QTest::newRow("asked, expired") << true << 1u << false;
        QTest::newRow("not asked") << false << 2u << false;
    }
    void aDismissalIsReportedOnlyWhenTheCategoryAsks()
    {
        QFETCH(bool, customDismiss);
        QFETCH(uint, reason);
        QFETCH(bool, reported);
        QVERIFY(m_service->start());
        QVERIFY(authorize());
        m_center->setNotificationCategories(
            {orderCategory(customDismiss ? NotificationCategoryOption::customDismissAction : NotificationCategoryOptions())});
        const uint id = show(orderRequest(QStringLiteral("closed")));
        m_service->close(id, reason);
        if (reported) {
            QTRY_COMPARE_WITH_TIMEOUT(m_delegate.responses.size(), 1, 3000);
            QCOMPARE(m_delegate.responses.first().actionIdentifier, NotificationResponse::dismissActionIdentifier);
        } else {
            // No event marks a signal that was ignored, so the test allows time for a wrong
            // response to arrive.
            QTest::qWait(100);
            QVERIFY(m_delegate.responses.isEmpty());
        }
    }

    void theSameIdentifierReplacesTheShownNotification()
    {
        QVERIFY(m_service->start());
        QVERIFY(authorize());
        const uint first = show(orderRequest(QStringLiteral("same")));
        // The service returns the id it is asked to replace. The first call carries 0 and gets 1;
        // the second must carry 1 and gets 1 back.
        const uint second = show(orderRequest(QStringLiteral("same")));
        QCOMPARE(m_service->calls().last().replacesId, first);
        QCOMPARE(second, first);

        // One still waiting for its trigger is replaced before it is shown.
        auto waiting = orderRequest(QStringLiteral("waiting"));
        waiting.trigger = TimeIntervalNotificationTrigger{20.0};
        m_center->addNotificationRequest(waiting);
        bool delivered = false;
        // Asked for before the replacement is added, so it must hold until the new request is
        // shown and not fire when the old one is dropped.
        m_center->whenDelivered([&] { delivered = true; });
        waiting.content.body = QStringLiteral("replaced");
        m_center->addNotificationRequest(waiting);
        QTRY_VERIFY_WITH_TIMEOUT(delivered, 3000);
        // Two calls for "same" and one for "waiting"; a fourth would mean that the replaced
        // request was shown too.
        QCOMPARE(m_service->calls().size(), 3);
        QCOMPARE(m_service->calls().last().body, QStringLiteral("replaced"));

        // A new identifier must not inherit an id: the service has given out 1 and 2 by now, so
        // this one gets 3.
        const uint other = show(orderRequest(QStringLiteral("other")));
        QVERIFY(other != first);
        QCOMPARE(m_service->calls().last().replacesId, 0u);
    }

    void theDelegateMayKeepANotificationFromShowing()
    {
        QVERIFY(m_service->start());
        QVERIFY(authorize());
        // A badge alone, without alert, puts nothing on screen.
        m_delegate.presentation = NotificationPresentationOption::badge;
        m_center->addNotificationRequest(orderRequest(QStringLiteral("hidden")));
        // Waiting for the question first shows that the trigger has fired; otherwise an empty call
        // list might only mean that it was too early.
        QTRY_COMPARE_WITH_TIMEOUT(m_delegate.presentationQuestions, 1, 3000);
        QTest::qWait(100);
        QVERIFY(m_service->calls().isEmpty());
    }

    void requestsFromAnotherThreadAreDelivered()
    {
        QVERIFY(m_service->start());
        QVERIFY(authorize());
        // The function runs in a thread without an event loop, so the centre cannot count on one
        // there to deliver its answers.
        std::unique_ptr<QThread> worker(QThread::create([this] {
            m_center->getNotificationSettings([this](const NotificationSettings &settings) {
                if (settings.authorizationStatus == NotificationAuthorizationStatus::authorized)
                    m_center->addNotificationRequest(orderRequest(QStringLiteral("from-worker")));
            });
        }));
        worker->start();
        // The main thread is blocked here and handles no events, so a call in the worker that
        // waited for it would use up the 3 s and fail the test.
        QVERIFY(worker->wait(3000));
        QTRY_COMPARE_WITH_TIMEOUT(m_service->calls().size(), 1, 3000);
    }

    void theRecordingCentrePlaysTheUser()
    {
        RecordingNotificationCenter fake;
        RecordingDelegate delegate;
        fake.setDelegate(&delegate);
        // Set before asking, so that the request is refused. The fake's answers are read right
        // after each call, without polling: it has to call back before returning.
        fake.setGrantsAuthorization(false);
        NotificationSettings settings;
        fake.getNotificationSettings([&](const NotificationSettings &s) { settings = s; });
        QCOMPARE(settings.authorizationStatus, NotificationAuthorizationStatus::notDetermined);
        // Starts as true, so the check below also proves that the callback ran.
        bool granted = true;
        fake.requestAuthorization(NotificationAuthorizationOption::alert, [&](bool g, const QString &) { granted = g; });
        QVERIFY(!granted);
        fake.getNotificationSettings([&](const NotificationSettings &s) { settings = s; });
        QCOMPARE(settings.authorizationStatus, NotificationAuthorizationStatus::denied);
        QCOMPARE(fake.authorizationRequests().size(), 1);

        const NotificationRequest request = orderRequest(QStringLiteral("recorded"));
        fake.addNotificationRequest(request);
        QCOMPARE(fake.addedRequests(), QList<NotificationRequest>{request});
        // An identifier that was never added gives false, and the single response counted below
        // shows that the delegate heard nothing of it.
        QVERIFY(!fake.respond(QStringLiteral("unknown")));
        QVERIFY(fake.respond(QStringLiteral("recorded"), QStringLiteral("show")));
        QCOMPARE(delegate.responses.size(), 1);
        QCOMPARE(delegate.responses.first().actionIdentifier, QStringLiteral("show"));
        QCOMPARE(delegate.responses.first().notification.request.content.userInfo, request.content.userInfo);

        // Both have the identifier "orderResponse", so one remains, and the later one wins: it is
        // the one with customDismissAction.
        fake.setNotificationCategories({orderCategory(), orderCategory(NotificationCategoryOption::customDismissAction)});
        QCOMPARE(fake.notificationCategories().size(), 1);
        QVERIFY(fake.category(QStringLiteral("orderResponse"))->options.testFlag(NotificationCategoryOption::customDismissAction));
    }
};

// Runs on a QCoreApplication, which gives D-Bus its event loop without needing a display.
QTEST_GUILESS_MAIN(TestUserNotificationCenter)
#include "tst_usernotificationcenter.moc"
