// bench_rep: the app as the program makes it (the same entry function), driven as a rep
// drives it: taps and typing through its window, waiting for what the rep waits for.
// bench/run starts it on xcb under Xvfb against the sample back office and a picture
// server, and reads the "key value" lines it prints (times in ms on one monotonic clock;
// "plan" lines say where each tap landed, for the run of the real program that reads its
// memory).
//
// VELMO_BENCH_STEPS, comma-separated, in order:
//   login   the login screen typed into ("Recordar contraseña" ticked), "Entrar", until
//           home shows the downloaded catalogue; then the chain upload of the pending
//           orders and the picture refresh until their ends
//   start   a start with remembered credentials (VELMO_BENCH_OFFLINE=1: without a
//           network): the main-thread gaps from the window's first paint until home shows
//           the downloaded catalogue (offline: until home has painted), the root change's
//           transition over; then the chain upload, online
//   marcas  home -> "Carta de Cervezas" -> "Marcas", its first opening until its rows
//           have painted; a plain QTableView of as many rows in a new window beside it
//   scroll  "Marcas" skimmed to its end and back (scrollThrough), beside the plain table
//   home    "Cerrar" of the screen shown, until home is back at rest
//   orders  home -> "Pedidos" until the saved orders, then the server's sent orders, have
//           painted; a plain QTableView of their rows in a new window beside it
//   trips   round trips home -> "Carta de Cervezas" -> "Marcas" -> "Cerrar" -> "Pedidos" ->
//           "Cerrar", each until home is back at rest: VELMO_BENCH_SETTLING_TRIPS first
//           ones (10 by default), then VELMO_BENCH_TRIPS (50 by default); resident and
//           private memory and the heap in use read at rest after the first trip, after the
//           settling ones and after the last: what the settling trips added, once, and what
//           the trips after them grew by a trip on average
//   quit    the window closed
// VELMO_BENCH_UNSENT: the orders waiting in the outbox (their upload is waited for).
// VELMO_BENCH_EXIT_HOLDING=1: the process ends at once after the last step, freeing
// nothing (under heaptrack, what the steps left held is then its "leaked" list).
// VELMO_BENCH_PERF_CONTROL=<fifo>: "enable" and "disable" written there around the first
// opening of "Marcas", for a perf record started disabled on that control fifo;
// VELMO_BENCH_PERF_STEP=orders: around the tap on "Pedidos" until the saved orders have
// painted instead; =orderssent: until the sent orders have painted; =refresh: from home
// showing the downloaded catalogue until the last picture of its refresh was served (with
// perf record -a -C <the two cores>, every process on them). Under valgrind --tool=callgrind
// --instr-atstart=no the same step alone is instrumented and dumped (callgrind counts
// instructions where this guest's perf cannot).
// VELMO_BENCH_BRANDS: the catalogue's brands (the yardstick's rows).
// VELMO_BENCH_SAVED: the saved orders on the device (with the 1,000 sent, the orders
// screen's yardstick's rows).
// VELMO_BENCH_PICTURE_LOG / VELMO_BENCH_PICTURE_LIST: the picture server's access log
// ("<seconds> <status> <path>" lines) and the addresses the refresh fetches.
// VELMO_BENCH_API_LOG: the same log of the server in front of the back office, whose
// lines stamp when each answer's last byte went out.

#include "RepDriver.h"

#include "app/launch/AppDelegate.h"
#include "program/AppEntry.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QLabel>
#include <QDir>
#define Q_TEST_QPIXMAPCACHE
#include <QPixmapCache>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <malloc.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

using namespace rep;

namespace {
int setting(const char *name, int fallback = 0)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

void plan(const char *name, const QWidget *widget, QPoint point = QPoint(-1, -1))
{
    const QPoint at = inWindow(widget, point);
    std::printf("plan %s %d %d\n", name, at.x(), at.y());
    std::fflush(stdout);
}

// The wall-clock time of a moment on the driver's clock.
double wallAt(double ms)
{
    return wallSeconds() - (nowMs() - ms) / 1000.0;
}

// Whether `widget`, painted, shows a row of an order in the list named `listName`: inside
// a cell of `cellClass`, not the row the list shows when it has nothing to list.
bool showsOrderRows(const QWidget *widget, const QString &listName, const char *cellClass)
{
    if (!showsRows(widget, listName))
        return false;
    for (const QWidget *up = widget; up; up = up->parentWidget()) {
        if (up->inherits(cellClass))
            return true;
    }
    return false;
}

bool veilLabelShows(const QWidget *widget, const QString &start)
{
    const auto *label = qobject_cast<const QLabel *>(widget);
    return label && label->objectName() == QLatin1String("progressMessageLabel") && label->text().startsWith(start);
}

// The picture server's requests: how many since this process started, and when the last
// of the refresh's addresses was first served.
class PictureLog {
public:
    PictureLog()
    {
        m_file.setFileName(qEnvironmentVariable("VELMO_BENCH_PICTURE_LOG"));
        if (m_file.open(QIODevice::ReadOnly))
            m_file.seek(m_file.size());
        QFile list(qEnvironmentVariable("VELMO_BENCH_PICTURE_LIST"));
        if (list.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : list.readAll().split('\n')) {
                if (!line.isEmpty())
                    m_wanted.insert(QUrl(QString::fromUtf8(line)).path(QUrl::FullyEncoded).toUtf8());
            }
        }
    }
    bool available() const { return m_file.isOpen() && !m_wanted.isEmpty(); }
    void read()
    {
        m_pending += m_file.readAll();
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> fields = m_pending.left(end).split(' ');
            m_pending.remove(0, end + 1);
            if (fields.size() < 3)
                continue;
            ++m_requests;
            if (fields.at(1) == "200" && m_wanted.contains(fields.at(2)) && !m_got.contains(fields.at(2))) {
                m_got.insert(fields.at(2));
                m_lastWanted = fields.at(0).toDouble();
            }
        }
    }
    bool complete()
    {
        read();
        return m_got.size() == m_wanted.size();
    }
    int requests()
    {
        read();
        return m_requests;
    }
    qsizetype wanted() const { return m_wanted.size(); }
    qsizetype got() const { return m_got.size(); }
    double lastWanted() const { return m_lastWanted; }

private:
    QFile m_file;
    QByteArray m_pending;
    QSet<QByteArray> m_wanted;
    QSet<QByteArray> m_got;
    double m_lastWanted = 0;
    int m_requests = 0;
};

// The back office's answers as the server in front of it logged them: when the latest
// answer to a path (its query left out) ended, on the wall clock.
class ApiLog {
public:
    ApiLog() { m_file.setFileName(qEnvironmentVariable("VELMO_BENCH_API_LOG")); }
    bool available() { return m_file.isOpen() || m_file.open(QIODevice::ReadOnly); }
    // 0 when no answer to `path` is in the log yet.
    double lastEnded(const QByteArray &path)
    {
        if (!available())
            return 0;
        m_pending += m_file.readAll();
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> fields = m_pending.left(end).split(' ');
            m_pending.remove(0, end + 1);
            if (fields.size() >= 3)
                m_ended.insert(fields.at(2).split('?').first(), fields.at(0).toDouble());
        }
        return m_ended.value(path, 0);
    }

private:
    QFile m_file;
    QByteArray m_pending;
    QHash<QByteArray, double> m_ended;
};

const QByteArray catalogueAnswerPath = "/api/application-information";
const QByteArray sentOrdersAnswerPath = "/api/orders";

struct Driver {
    const int unsent = setting("VELMO_BENCH_UNSENT");
    const int brands = setting("VELMO_BENCH_BRANDS", 700);
    // The saved orders on the device: with the server's 1,000 sent ones, the rows the
    // orders screen lists, and so the rows of its plain table.
    const int savedOrders = setting("VELMO_BENCH_SAVED", 200);
    const bool offline = setting("VELMO_BENCH_OFFLINE") != 0;
    GapProbe startProbe;
    PictureLog pictures;
    ApiLog answers;
    // Armed before the event loop starts: the first of them is the window's first paint.
    EventStamp firstPaint{QEvent::Paint, [](QWidget *) { return true; }, [this] { startProbe.start(); }};
    EventStamp catalogueShown{QEvent::Paint,
                              [](QWidget *widget) { return veilLabelShows(widget, QStringLiteral("Actualizando imágenes ")); }};
    EventStamp homePainted{QEvent::Paint, [](QWidget *widget) { return within(widget, QStringLiteral("WelcomeViewController")); }};
    // How many frames the root change's snapshot painted (told with VELMO_BENCH_VERBOSE).
    int transitionFrames = 0;
    EventStamp transitionFrame{QEvent::Paint, [this](QWidget *widget) {
                                   if (widget->objectName() == QLatin1String("rootSwapSnapshot"))
                                       ++transitionFrames;
                                   return false;
                               }};
    EventStamp uploadShown{QEvent::Paint,
                           [](QWidget *widget) { return veilLabelShows(widget, QStringLiteral("Enviando pedidos ")); }};
    EventStamp uploadOver{QEvent::Hide, [this](QWidget *widget) {
                              return uploadShown.seen() && widget->objectName() == QLatin1String("progressVeilView");
                          }};
    // The veil gone once home has shown the catalogue: the rep can tap from then on.
    EventStamp unveiled{QEvent::Hide, [this](QWidget *widget) {
                            return catalogueShown.seen() && widget->objectName() == QLatin1String("progressVeilView");
                        }};

    Step login();
    Step start();
    Step afterCatalogue(double catalogueShownAt, const char *uploadKey, bool coldRefresh);
    Step yardsticks();
    Step toBrochureMenu(QWidget **marcas, bool planned);
    Step marcas();
    Step scroll();
    Step orders();
    Step home();
    Step trip();
    Step trips();
    Step all(QStringList steps);
};

namespace {
// VELMO_BENCH_PERF_CONTROL=<fifo>: perf record started with -D -1 --control fifo:<fifo>
// samples only while the step VELMO_BENCH_PERF_STEP names ("marcas" unless it says
// "orders" or "refresh") runs.
void perfControl(const char *step, const char *command)
{
    const QString path = qEnvironmentVariable("VELMO_BENCH_PERF_CONTROL");
    const QString chosen = qEnvironmentVariable("VELMO_BENCH_PERF_STEP", QStringLiteral("marcas"));
    if (chosen != QLatin1String(step))
        return;
#if __has_include(<valgrind/callgrind.h>)
    // Under callgrind started with --instr-atstart=no, the step alone is counted (and the
    // rest runs at a tenth of the cost it would instrumented).
    if (RUNNING_ON_VALGRIND) {
        if (qstrcmp(command, "enable") == 0) {
            CALLGRIND_START_INSTRUMENTATION;
            CALLGRIND_ZERO_STATS;
        } else {
            CALLGRIND_DUMP_STATS_AT(step);
            CALLGRIND_STOP_INSTRUMENTATION;
        }
    }
#endif
    if (path.isEmpty())
        return;
    QFile fifo(path);
    if (fifo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fifo.write(QByteArray(command) + '\n');
}
}

Step Driver::login()
{
    QWidget *email = nullptr;
    if (!co_await untilTappable(QStringLiteral("the login screen"),
                                [] { return shownNamed(QStringLiteral("emailTextField")); }, &email))
        co_return false;
    co_await settled();
    plan("email", email);
    tap(email);
    type(email, QStringLiteral("demo@velmo.es"));
    QWidget *password = shownNamed(QStringLiteral("passwordTextField"));
    if (!tappable(password))
        co_return false;
    plan("password", password);
    tap(password);
    type(password, QStringLiteral("demo1234"));
    auto *remember = qobject_cast<QCheckBox *>(shownNamed(QStringLiteral("rememberPasswordSwitch")));
    if (remember && !remember->isChecked()) {
        plan("remember", remember);
        tap(remember);
    }
    QWidget *enter = shownButton(QStringLiteral("Entrar"));
    if (!tappable(enter))
        co_return false;

    GapProbe probe;
    plan("enter", enter);
    probe.start();
    const double tapped = nowMs();
    tap(enter);
    if (!co_await until(QStringLiteral("home to show the downloaded catalogue"),
                        [this] { return catalogueShown.frameDone(); }, 180000))
        co_return false;
    probe.stop();
    report("login_ms", catalogueShown.frameEnd() - tapped);
    report("login_gap_ms", probe.longestMs());
    report("login_gaps_over_50", probe.countOver(50));
    if (!co_await afterCatalogue(catalogueShown.at(), "upload_ms", true))
        co_return false;
    co_return co_await yardsticks();
}

// The yardsticks of the refresh and of the chain (curl over the same servers), taken as
// soon as both are over, with the app at rest: this machine's speed moves by half again
// within seconds, so a yardstick taken a session later met another machine than the
// figure it stands beside. VELMO_BENCH_YARDSTICKS names a JSON file of {"key": [program,
// arguments...]}; each is run in turn and its time from start to end reported as "key".
Step Driver::yardsticks()
{
    QFile file(qEnvironmentVariable("VELMO_BENCH_YARDSTICKS"));
    if (file.fileName().isEmpty())
        co_return true;
    if (!file.open(QIODevice::ReadOnly)) {
        note(QStringLiteral("cannot read the yardsticks %1").arg(file.fileName()));
        co_return false;
    }
    const QJsonObject commands = QJsonDocument::fromJson(file.readAll()).object();
    for (auto entry = commands.begin(); entry != commands.end(); ++entry) {
        const QStringList command = entry.value().toVariant().toStringList();
        if (command.isEmpty())
            continue;
        QProcess process;
        process.setProgram(command.first());
        process.setArguments(command.mid(1));
        process.setStandardOutputFile(QProcess::nullDevice());
        double ended = 0;
        QObject::connect(&process, &QProcess::finished, [&ended] { ended = nowMs(); });
        const double started = nowMs();
        process.start();
        if (!co_await until(QStringLiteral("the yardstick %1").arg(entry.key()),
                            [&process] { return process.state() == QProcess::NotRunning; }, 120000))
            co_return false;
        // A program that never started ends "normally" with code 0: no time to report.
        if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            note(QStringLiteral("the yardstick %1 failed: %2 %3")
                     .arg(entry.key(), process.errorString(), QString::fromUtf8(process.readAllStandardError())));
            co_return false;
        }
        report(entry.key().toUtf8().constData(), (ended > 0 ? ended : nowMs()) - started);
    }
    co_return true;
}

// The chain upload of the pending orders and, when the cache was empty, the picture
// refresh, until both are over.
Step Driver::afterCatalogue(double catalogueShownAt, const char *uploadKey, bool coldRefresh)
{
    if (coldRefresh)
        perfControl("refresh", "enable");
    if (unsent > 0) {
        if (!co_await until(QStringLiteral("the upload of the pending orders to end"),
                            [this] { return uploadOver.seen(); }, 300000))
            co_return false;
        report(uploadKey, uploadOver.at() - uploadShown.at());
    }
    if (coldRefresh && pictures.available()) {
        if (!co_await until(QStringLiteral("the picture refresh to end"), [this] { return pictures.complete(); },
                            300000, 50)) {
            perfControl("refresh", "disable");
            note(QStringLiteral("%1 of %2 pictures fetched").arg(pictures.got()).arg(pictures.wanted()));
            co_return false;
        }
        perfControl("refresh", "disable");
        if (pictures.lastWanted() > 0)
            report("refresh_ms", (pictures.lastWanted() - wallAt(catalogueShownAt)) * 1000.0);
        report("refresh_pictures", double(pictures.wanted()));
        // Whether the chain shared its time with the refresh's last downloads.
        if (unsent > 0)
            report("upload_beside_refresh", pictures.lastWanted() > wallAt(uploadShown.at()) ? 1 : 0);
    }
    // The server's last picture served is not the refresh's end in the app: it still stores
    // the last pictures and registers the fonts, under its veil, and the notifications lie
    // under that veil out of reach until it goes. The rep waits for it.
    if (!co_await until(QStringLiteral("the refresh's veil to go"),
                        [] { return !shownNamed(QStringLiteral("progressVeilView")); }, 300000, 20))
        co_return false;
    co_await settled();
    // The login answer's notifications lie over home until the rep closes them.
    if (inView(shownNamed(QStringLiteral("hideNotificationsButton")))) {
        QWidget *close = nullptr;
        if (!co_await untilTappable(QStringLiteral("the notifications' close button"),
                                    [] { return shownNamed(QStringLiteral("hideNotificationsButton")); }, &close))
            co_return false;
        plan("notifications", close);
        tap(close);
        co_await settled();
    }
    co_return true;
}

Step Driver::start()
{
    EventStamp &shown = offline ? homePainted : catalogueShown;
    if (!co_await until(QStringLiteral("home to show the catalogue"),
                        [&shown] { return shown.frameDone() && !animating(); }, 180000, 10))
        co_return false;
    startProbe.stop();
    if (qEnvironmentVariableIsSet("VELMO_BENCH_VERBOSE")) {
        QStringList gaps;
        for (double gap : startProbe.longGaps())
            gaps << QString::number(gap, 'f', 1);
        note(QStringLiteral("gaps over 20 ms from the first paint: %1; %2 frames of the root change")
                 .arg(gaps.join(QStringLiteral(", ")))
                 .arg(transitionFrames));
    }
    report("start_gap_ms", startProbe.longestMs());
    report("start_gaps_over_50", startProbe.countOver(50));
    report("start_home_ms", shown.frameEnd() - firstPaint.at());
    // Until the probe stopped: the root change's transition, if it outlasts the paint.
    report("start_rest_ms", nowMs() - firstPaint.at());
    if (offline) {
        co_await settled();
        co_return true;
    }
    const bool done = co_await afterCatalogue(catalogueShown.at(), "next_upload_ms", false);
    report("picture_requests", pictures.requests());
    // What the rep waits for once the catalogue's last byte has come: home without its veil.
    if (const double lastByte = answers.lastEnded(catalogueAnswerPath);
        done && lastByte > wallAt(firstPaint.at()) && unveiled.seen()) {
        report("start_unveiled_ms", (wallAt(unveiled.at()) - lastByte) * 1000.0);
        // Where the wait goes: the catalogue taken in, the pictures checked and the fonts,
        // the orders waiting sent.
        if (qEnvironmentVariableIsSet("VELMO_BENCH_VERBOSE") && uploadShown.seen())
            note(QStringLiteral("last byte to the pictures' count %1 ms, to the upload's %2 ms, to no veil %3 ms")
                     .arg((wallAt(catalogueShown.at()) - lastByte) * 1000.0, 0, 'f', 1)
                     .arg((wallAt(uploadShown.at()) - lastByte) * 1000.0, 0, 'f', 1)
                     .arg((wallAt(unveiled.at()) - lastByte) * 1000.0, 0, 'f', 1));
    }
    co_return done;
}

// home -> "Carta de Cervezas", until the menu's "Marcas" can be tapped (its notice closed);
// `planned`: the taps are told for the run of the real program.
Step Driver::toBrochureMenu(QWidget **marcas, bool planned)
{
    QWidget *brochure = nullptr;
    if (!co_await untilTappable(QStringLiteral("the beer brochure's button"),
                                [] { return shownButton(QStringLiteral("Carta de Cervezas")); }, &brochure))
        co_return false;
    if (planned)
        plan("brochure", brochure);
    else
        co_await settled();
    tap(brochure);
    // The menu's notice may lie over it.
    if (!co_await until(QStringLiteral("the brochure menu"), [marcas] {
            *marcas = shownButton(QStringLiteral("Marcas"));
            return *marcas != nullptr;
        }, 60000, 20))
        co_return false;
    co_await settled();
    // The menu greets the rep with a notice; "Aceptar" closes it.
    if (QWidget *accept = shownButton(QStringLiteral("Aceptar")); tappable(accept)) {
        if (planned)
            plan("accept", accept);
        tap(accept);
        co_await settled();
    }
    co_return tappable(*marcas);
}

Step Driver::marcas()
{
    QWidget *marcas = nullptr;
    if (!co_await toBrochureMenu(&marcas, true))
        co_return false;

    GapProbe probe;
    EventStamp rows(QEvent::Paint, [](QWidget *widget) { return showsRows(widget, QStringLiteral("brandsTableView")); });
    plan("marcas", marcas);
    probe.start();
    perfControl("marcas", "enable");
    const double tapped = nowMs();
    tap(marcas);
    if (!co_await until(QStringLiteral("the brands to paint"), [&rows] { return rows.frameDone(); }, 60000))
        co_return false;
    perfControl("marcas", "disable");
    probe.stop();
    report("marcas_ms", rows.frameEnd() - tapped);
    report("marcas_gap_ms", probe.longestMs());
    co_await settled();
    double plain = 0;
    co_await plainTable(brands * 12, 4, &plain);
    report("plain_marcas_ms", plain);
    co_return true;
}

Step Driver::scroll()
{
    auto *list = qobject_cast<QAbstractScrollArea *>(shownNamed(QStringLiteral("brandsTableView")));
    if (!list)
        co_return false;
    QScrollBar *bar = list->verticalScrollBar();
    // For the run of the real program: the foot of the track pages down until the handle
    // reaches it, a page before the end at most; wheel notches over the list do the rest.
    const QRect track = pageTrack(bar, true);
    plan("pagedown", bar, QPoint(track.center().x(), track.bottom()));
    plan("list", list->viewport());
    Scrolled scrolled;
    const bool through = co_await scrollThrough(list, 300, &scrolled);
    report("scroll_longest_ms", scrolled.longest);
    report("scroll_frames", scrolled.frames);
    report("pages", scrolled.pages);
    double plain = 0;
    co_await plainTableScrolled(brands * 12, 4, 300, &plain);
    report("plain_scroll_longest_ms", plain);
    co_return through;
}

Step Driver::orders()
{
    QWidget *button = nullptr;
    if (!co_await untilTappable(QStringLiteral("the orders button"),
                                [] { return shownButton(QStringLiteral("Pedidos")); }, &button))
        co_return false;
    co_await settled();
    EventStamp saved(QEvent::Paint, [](QWidget *widget) {
        return showsOrderRows(widget, QStringLiteral("savedOrdersTable"), "SavedOrdersCell");
    });
    EventStamp sent(QEvent::Paint, [](QWidget *widget) {
        return showsOrderRows(widget, QStringLiteral("sentOrdersTable"), "SentOrdersCell");
    });
    plan("orders", button);
    perfControl("orders", "enable");
    perfControl("orderssent", "enable");
    const double tapped = nowMs();
    // The tap is handled within it (the events go straight to the window); whatever holds
    // the main thread after that (the server's answer among it) is the probe's.
    tap(button);
    report("orders_tap_ms", nowMs() - tapped);
    GapProbe afterTap;
    afterTap.start();
    if (!co_await until(QStringLiteral("the saved orders to paint"), [&saved] { return saved.frameDone(); }, 60000))
        co_return false;
    perfControl("orders", "disable");
    report("orders_saved_ms", saved.frameEnd() - tapped);
    if (!co_await until(QStringLiteral("the sent orders to paint"), [&sent] { return sent.frameDone(); }, 120000))
        co_return false;
    afterTap.stop();
    perfControl("orderssent", "disable");
    report("orders_sent_ms", sent.frameEnd() - tapped);
    // From the answer's last byte, as the server in front of the back office sent it.
    if (const double lastByte = answers.lastEnded(sentOrdersAnswerPath); lastByte > wallAt(tapped))
        report("orders_answer_to_sent_ms", (wallAt(sent.frameEnd()) - lastByte) * 1000.0);
    report("orders_answer_gap_ms", afterTap.longestMs());
    co_await settled();
    double plain = 0;
    co_await plainTable(savedOrders + 1000, 6, &plain);
    report("plain_orders_ms", plain);
    co_return true;
}

namespace {
// kB of the process's resident memory, and of the private pages it has written, as the
// kernel tells. Its clean pages of library and font files count as private only while no
// other process maps the same file: another Qt program starting or ending on the machine
// moved that share by megabytes.
std::pair<double, double> residentAndPrivateKiB()
{
    double resident = -1;
    double privatePages = 0;
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() < 2)
                continue;
            if (words[0] == "Rss:")
                resident = words[1].toDouble();
            else if (words[0] == "Private_Dirty:")
                privatePages += words[1].toDouble();
        }
    }
    return {resident, privatePages};
}

// With VELMO_BENCH_SMAPS=<folder>, the process's mappings kept there under `name`.
void keepSmaps(const QString &name)
{
    const QString folder = qEnvironmentVariable("VELMO_BENCH_SMAPS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // Read, not copied: the kernel's files tell no size.
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    QFile kept(folder + QLatin1Char('/') + name + QStringLiteral(".smaps"));
    if (smaps.open(QIODevice::ReadOnly) && kept.open(QIODevice::WriteOnly))
        kept.write(smaps.readAll());
}

// The C library's arenas (the main one and those threads took).
int arenas()
{
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    if (!out)
        return -1;
    malloc_info(0, out);
    std::fclose(out);
    const int count = int(QByteArray(text, qsizetype(size)).count("<heap nr="));
    std::free(text);
    return count;
}

double heapInUseKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1024.0;
}
}

Step Driver::home()
{
    QWidget *close = nullptr;
    if (!co_await untilTappable(QStringLiteral("the close button"), [] { return shownButton(QStringLiteral("Cerrar")); },
                                &close))
        co_return false;
    tap(close);
    QWidget *orders = nullptr;
    if (!co_await untilTappable(QStringLiteral("home"), [] { return shownButton(QStringLiteral("Pedidos")); }, &orders))
        co_return false;
    co_await settled();
    co_return true;
}

// home -> "Carta de Cervezas" -> "Marcas" -> "Cerrar" -> "Pedidos" -> "Cerrar", until home
// is at rest again.
Step Driver::trip()
{
    // The login answer's notifications may still lie over home.
    if (QWidget *hide = shownNamed(QStringLiteral("hideNotificationsButton")); tappable(hide)) {
        tap(hide);
        co_await settled();
    }
    QWidget *marcas = nullptr;
    if (!co_await toBrochureMenu(&marcas, false))
        co_return false;
    tap(marcas);
    if (!co_await untilTappable(QStringLiteral("the brands"),
                                [] { return shownNamed(QStringLiteral("brandsTableView")); }, &marcas))
        co_return false;
    co_await settled();
    QWidget *close = nullptr;
    if (!co_await untilTappable(QStringLiteral("the brochure's close button"),
                                [] { return shownButton(QStringLiteral("Cerrar")); }, &close))
        co_return false;
    tap(close);
    QWidget *orders = nullptr;
    if (!co_await untilTappable(QStringLiteral("the orders button"), [] { return shownButton(QStringLiteral("Pedidos")); },
                                &orders))
        co_return false;
    co_await settled();
    tap(orders);
    if (!co_await untilTappable(QStringLiteral("the orders screen's close button"),
                                [] { return shownButton(QStringLiteral("Cerrar")); }, &close))
        co_return false;
    co_await settled();
    if (QWidget *accept = shownButton(QStringLiteral("Aceptar")); tappable(accept)) {
        tap(accept);
        co_await settled();
    }
    if (!tappable(close))
        co_return false;
    tap(close);
    if (!co_await untilTappable(QStringLiteral("home"), [] { return shownButton(QStringLiteral("Pedidos")); }, &orders))
        co_return false;
    co_await settled();
    co_return true;
}

Step Driver::trips()
{
    const int count = std::max(1, setting("VELMO_BENCH_TRIPS", 50));
    const int settling = std::max(1, setting("VELMO_BENCH_SETTLING_TRIPS", 10));
    // What the readings, writes and frees begun by the trip left settles first (the app
    // hands freed memory back a moment after a screen goes).
    const auto atRest = [] {
        const double from = nowMs();
        return until(QStringLiteral("a second and a half at rest"), [from] { return nowMs() - from > 1500; }, 5000);
    };
    const auto tripsUpTo = [this](int made, int upTo) -> Step {
        for (; made < upTo; ++made) {
            if (!co_await trip()) {
                note(QStringLiteral("trip %1 did not get through").arg(made + 1));
                co_return false;
            }
            if (qEnvironmentVariableIsSet("VELMO_BENCH_VERBOSE")) {
                const auto [resident, privatePages] = residentAndPrivateKiB();
                note(QStringLiteral("trip %1: resident %2 KiB, private %3 KiB, heap %4 KiB, threads %5, "
                                    "pixmap cache %6 KiB, arenas %7")
                         .arg(made + 1)
                         .arg(resident)
                         .arg(privatePages)
                         .arg(heapInUseKiB(), 0, 'f', 1)
                         .arg(QDir(QStringLiteral("/proc/self/task")).count() - 2)
                         .arg(QPixmapCache::totalUsed())
                         .arg(arenas()));
            }
        }
        co_return true;
    };
    // The first trips run code, load fonts and fill the arenas of the threads they wake
    // for the first time: what they add is told apart, once, from what the trips after
    // them keep, which is what would grow with a rep's day.
    if (!co_await tripsUpTo(0, 1))
        co_return false;
    co_await settled();
    co_await atRest();
    const auto [residentFirst, privateFirst] = residentAndPrivateKiB();
    keepSmaps(QStringLiteral("trip-first"));
    if (!co_await tripsUpTo(1, settling))
        co_return false;
    co_await settled();
    co_await atRest();
    const auto [residentFrom, privateFrom] = residentAndPrivateKiB();
    keepSmaps(QStringLiteral("trip-settled"));
    const double heapFrom = heapInUseKiB();
    // What is resident at rest moves by a few hundred KiB with what the last hand-back of
    // freed memory found (two readings fifty trips apart differed by up to 9 KiB a trip
    // for nothing kept): the growth is the slope through a reading at rest after every trip.
    QList<double> resident{residentFrom};
    QList<double> written{privateFrom};
    QList<double> heap{heapFrom};
    for (int made = settling; made < settling + count; ++made) {
        if (!co_await tripsUpTo(made, made + 1))
            co_return false;
        co_await settled();
        co_await atRest();
        const auto [residentNow, privateNow] = residentAndPrivateKiB();
        resident.append(residentNow);
        written.append(privateNow);
        heap.append(heapInUseKiB());
    }
    keepSmaps(QStringLiteral("trip-last"));
    // Least squares over the readings, a trip apart.
    const auto slope = [](const QList<double> &values) {
        const double n = double(values.size());
        double meanX = (n - 1) / 2;
        double meanY = 0;
        for (double value : values)
            meanY += value / n;
        double covariance = 0;
        double variance = 0;
        for (qsizetype at = 0; at < values.size(); ++at) {
            covariance += (double(at) - meanX) * (values.at(at) - meanY);
            variance += (double(at) - meanX) * (double(at) - meanX);
        }
        return variance > 0 ? covariance / variance : 0.0;
    };
    report("trips", count);
    report("trips_settling", settling);
    report("trip_first_rss_kib", residentFirst);
    report("trip_settling_rss_kib", residentFrom - residentFirst);
    report("trip_settling_private_kib", privateFrom - privateFirst);
    report("trip_rss_kib", slope(resident));
    report("trip_private_kib", slope(written));
    report("trip_heap_kib", slope(heap));
    report("trip_rss_two_readings_kib", (resident.last() - resident.first()) / count);
    co_return true;
}

Step Driver::all(QStringList steps)
{
    for (const QString &name : steps) {
        bool done = false;
        if (name == QLatin1String("login"))
            done = co_await login();
        else if (name == QLatin1String("start"))
            done = co_await start();
        else if (name == QLatin1String("marcas"))
            done = co_await marcas();
        else if (name == QLatin1String("scroll"))
            done = co_await scroll();
        else if (name == QLatin1String("orders"))
            done = co_await orders();
        else if (name == QLatin1String("home"))
            done = co_await home();
        else if (name == QLatin1String("trips"))
            done = co_await trips();
        else if (name == QLatin1String("quit")) {
            // The rep closes the window; bench/run times the process's end from here.
            report("quit_wall", wallSeconds());
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->isVisible())
                    window->close();
            }
            co_return true;
        } else {
            note(QStringLiteral("unknown step %1").arg(name));
        }
        if (!done) {
            note(QStringLiteral("step %1 did not get through").arg(name));
            co_return false;
        }
        if (qEnvironmentVariableIsSet("VELMO_BENCH_VERBOSE"))
            keepPictureOfWindows(QStringLiteral("after ") + name);
    }
    co_return true;
}
}

int main(int argc, char **argv)
{
    const QStringList steps = qEnvironmentVariable("VELMO_BENCH_STEPS").split(u',', Qt::SkipEmptyParts);
    Driver *driver = nullptr;
    const int status = runVelmoPedidos(argc, argv, [&](AppDelegate &delegate) {
        driver = new Driver;
        // The root change may animate through objects of the delegate's own.
        watchAnimationsOf(&delegate);
        // Without a window manager nothing gives the new window the focus; a desktop does.
        QTimer::singleShot(0, qApp, [] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->isVisible())
                    window->activateWindow();
            }
        });
        run([driver, steps] { return driver->all(steps); },
            [steps](bool done) {
                // For a heap profiler: what is still held at the end counts as never freed.
                if (done && qEnvironmentVariableIsSet("VELMO_BENCH_EXIT_HOLDING")) {
                    std::fflush(stdout);
                    std::_Exit(0);
                }
                if (!done)
                    QCoreApplication::exit(1);
                else if (!steps.contains(QStringLiteral("quit")))
                    QCoreApplication::quit();
            });
    });
    delete driver;
    return status;
}
