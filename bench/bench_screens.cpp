// What a user feels on the list screens with a big brewer's catalogue, each figure beside
// a plain Qt yardstick measured in the same run:
//  - tap to painted for "Marcas" (the brands and products of a beer brochure) with the
//    large catalogue, against a plain QTableView of the same 8,400 brand × format rows
//    made and shown until painted;
//  - tap to painted for the price setter with 48 chosen products, against a plain
//    QTableView of 48 rows;
//  - the orders list: tap to painted, and the answer of 1,200 sent orders arriving until
//    painted, against a plain QTableView of 1,200 rows;
//  - scrolling "Marcas" by wheel notches and by pages (a drag of the scroll bar), then back
//    up by pages with the pictures on disk only (as after a restart): the longest frame,
//    against the 50 ms a frame may take (and the plain table's longest).
// Pictures come from the back-office test peer on a thread of its own.

#include "BenchSupport.h"
#include "LargeCatalogue.h"

#include "app/home/HomeShell.h"
#include "app/shared/CellPictures.h"
#include "brochure/content/products/BrochureProductListViewController.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "brochure/prices/pricesetter/BrochurePriceSetterViewController.h"
#include "core/AppSingleton.h"
#include "core/JSONCoders.h"
#include "core/NetworkManager.h"
#include "core/orders/OrderList.h"
#include "model/catalogue/ApplicationInformation.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/RecordingAlertPresenter.h"
#include "platform/ui/Storyboard.h"
#include "support/BackofficePeer.h"
#include "support/TestImages.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <functional>

// Times real screens from an action to their first paint and prints each result as a table row
// beside a plain table's time. One Session is started first: it installs the process-wide image
// cache, network manager, alert presenter and decoded catalogue that the screens work with, so the
// three bench functions run only after start() has succeeded. They all measure through
// untilPainted, which runs an action and spins the event loop until an application-wide event
// filter sees a paint in the wanted widget. The opening figures are medians of repeated runs with
// the first one dropped, while scrolling is judged by its longest frame.
void registerBrochurePriceSetterScenes();

namespace {
// The loops run from 0 to this value inclusive and drop run 0, so six runs give five samples and
// the median is a true middle value.
constexpr int repetitions = 5;
constexpr double frameBudgetMs = 50.0;

// Tells when a widget that `inside` accepts has been painted.
class PaintWatch : public QObject {
public:
    // Set only while untilPainted is measuring; when it is empty, no paint is counted.
    std::function<bool(QWidget *)> inside;
    bool painted = false;

    // Sees a paint event before the widget handles it, and returns false so that the widget still
    // receives it and draws. Once painted is set, the predicate is no longer asked, which keeps
    // later paints of the same measurement cheap.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted && inside && watched->isWidgetType()
            && inside(static_cast<QWidget *>(watched)))
            painted = true;
        return false;
    }
};

// The filter is made and installed on the first call and lives until the process ends. It hangs on
// qApp, so the first call must come after the QApplication exists.
PaintWatch *watch()
{
    static PaintWatch *instance = [] {
        auto *made = new PaintWatch;
        qApp->installEventFilter(made);
        return made;
    }();
    return instance;
}

// From the moment `act` starts until a widget `inside` accepts has been painted, in ms;
// a negative figure when nothing was painted within `timeoutMs`.
double untilPainted(const std::function<void()> &act, const std::function<bool(QWidget *)> &inside,
                    int timeoutMs = 30000)
{
    // The predicate and the cleared flag have to be in place before the action runs, because the
    // action may already cause a paint while it is still on the stack.
    watch()->inside = inside;
    watch()->painted = false;
    QElapsedTimer clock;
    clock.start();
    act();
    const bool painted = spinUntil([] { return watch()->painted; }, timeoutMs);
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    // The predicates refer to local variables of the caller, so none may stay installed after the
    // measurement. Clearing it also keeps paints between two measurements from being looked at.
    watch()->inside = nullptr;
    return painted ? elapsed : -1.0;
}

// Takes a function rather than a widget because the widget often does not exist yet when the clock
// starts: the timed action creates it. The scope is asked again at each paint, and a null answer
// means "not there yet". A paint of the area itself or of any descendant counts.
std::function<bool(QWidget *)> within(const std::function<QWidget *()> &scope)
{
    return [scope](QWidget *widget) {
        QWidget *area = scope();
        return area && (widget == area || area->isAncestorOf(widget));
    };
}

// Takes a copy because sorting reorders the values. The times 9, 3, 5, 7, 4 sort to 3, 4, 5, 7, 9
// and index 5 / 2 = 2 gives 5; an even count gives the upper of the two middle values, and an
// empty list gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

// Drops the window and everything it held, as leaving a screen does.
void closeWindow(std::unique_ptr<AppWindow> &window)
{
    window.reset();
    // Objects released with deleteLater wait for an event loop to return, and no exec() runs here.
    // Sending their delete events by hand destroys them now, so their cost does not fall into the
    // next measurement.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Gives a window that is already visible with a blank controller in it, so the cost of making and
// showing the window stays outside the timed part. The events left over are processed before it is
// handed out.
std::unique_ptr<AppWindow> emptyWindow()
{
    auto window = std::make_unique<AppWindow>();
    window->resize(AppWindow::defaultSize);
    window->setRootViewController(new ViewController);
    window->show();
    spinUntil([&window] { return window->isVisible(); }, 5000);
    QCoreApplication::processEvents();
    return window;
}

// The yardstick: a plain QTableView of `rows` rows of `columns` texts, made, filled and
// shown in an open window until painted.
double plainTableUntilPainted(int rows, int columns)
{
    auto window = std::make_unique<QWidget>();
    window->resize(AppWindow::defaultSize);
    window->show();
    spinUntil([&window] { return window->isVisible(); }, 5000);
    QCoreApplication::processEvents();
    // Stays null until the timed action has made the view; the predicate reads it by reference and
    // accepts nothing before that.
    QTableView *view = nullptr;
    const double ms = untilPainted(
        [&] {
            // The window is the parent of both the model and the view, so resetting the window
            // below frees them. Filling the model belongs to the timed action, just as the real
            // screens build their content inside theirs.
            auto *model = new QStandardItemModel(rows, columns, window.get());
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column)
                    model->setItem(row, column, new QStandardItem(QStringLiteral("Marca %1 formato %2").arg(row).arg(column)));
            }
            view = new QTableView(window.get());
            view->setModel(model);
            view->setGeometry(window->rect());
            view->show();
        },
        within([&view]() -> QWidget * { return view ? view->viewport() : nullptr; }));
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

// A row is "ok" when the figure lies between 0 and boundMs and, if ratioBound is above 0, the
// ratio is within that too. With 120 ms against a yardstick of 40 ms, a bound of 150 and a ratio
// bound of 5, it prints 3.00× and "ok". A negative figure, meaning nothing was painted, prints
// "OVER". A ratioBound of 0 leaves only the limit in milliseconds.
void printTimedRow(const QString &what, double figureMs, const QString &yardstick, double yardstickMs,
                   double boundMs, double ratioBound)
{
    const double ratio = yardstickMs > 0 ? figureMs / yardstickMs : 0.0;
    QString target = QStringLiteral("≤ %1 ms").arg(boundMs, 0, 'f', 0);
    bool ok = figureMs >= 0 && figureMs <= boundMs;
    if (ratioBound > 0) {
        target += QStringLiteral(" and ≤ %1×").arg(ratioBound, 0, 'f', 0);
        ok = ok && ratio <= ratioBound;
    }
    std::printf("| %s | %.1f ms | %s %.1f ms | %.2f× | %s %s |\n", qPrintable(what), figureMs, qPrintable(yardstick),
                yardstickMs, ratio, qPrintable(target), ok ? "ok" : "OVER");
    std::fflush(stdout);
}

// Owns the picture server and the temporary folder behind the shared image cache, so it has to
// outlive every bench function; main keeps it until the end.
struct Session {
    std::unique_ptr<PeerOnThread> peer;
    QTemporaryDir imageFolder;
    std::shared_ptr<RecordingAlertPresenter> alerts = std::make_shared<RecordingAlertPresenter>();
    int brands = 0;

    bool start()
    {
        // About the size of a format's thumbnail in the back office.
        const QByteArray png = TestImages::png(Qt::darkCyan, 160);
        // Any path under /images/ gets the same picture and every other request an empty JSON
        // object. The picture is captured by value because the handler goes on answering after
        // start() has returned.
        peer = std::make_unique<PeerOnThread>([png](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
            if (request.path.startsWith(QLatin1String("/images/")))
                return ScriptedAnswer{200, png, 0, "image/png", {}, 0};
            return ScriptedAnswer::json(200, "{}");
        });
        if (!peer->isListening() || !imageFolder.isValid())
            return false;
        ImageCache::installShared(std::make_unique<ImageCache>(imageFolder.path()));
        NetworkManager::Endpoints endpoints;
        endpoints.baseURL = peer->baseAddress();
        // Each key becomes a path of its own name, for example "/searchMapsURL", which the peer
        // answers with the empty object.
        for (const char *key : {"priceRecommendationURL", "searchMapsURL", "retrieveBrochureOrderListURL"})
            endpoints.paths.insert(QString::fromLatin1(key), QStringLiteral("/") + QString::fromLatin1(key));
        NetworkManager::installShared(std::make_unique<NetworkManager>(endpoints));
        AlertPresenter::setShared(alerts);
        // Fixes the answer to false, so that it does not depend on the network of the machine
        // running the bench.
        HomeShell::setConnectivityCheck([] { return false; });

        QByteArray bytes = generateLargeCatalogue(QStringLiteral(VELMO_SAMPLE_CATALOGUE));
        // The picture addresses must point at the peer, whose address is known only once it
        // listens. They are replaced in the raw bytes, before decoding, so the decoded catalogue
        // already holds the new ones.
        bytes.replace("http://127.0.0.1:8080", peer->baseAddress().toUtf8());
        auto catalogue = decodeJSON<ApplicationInformation>(bytes);
        if (!catalogue.ok())
            return false;
        // The singleton must be installed before the catalogue is stored in it, and openBrochure()
        // below needs it as well.
        AppSingleton::installShared(std::make_unique<AppSingleton>());
        AppSingleton::shared().applicationInformation = std::move(catalogue).value();
        // Counted from the decoded catalogue, so the labels and the yardstick follow its real
        // size: 700 brands give a plain table of 700 × 12 = 8,400 rows.
        brands = int(AppSingleton::shared().applicationInformation->products.size());
        openBrochure();
        return true;
    }

    // Run before each opening of the brands and price setter screens, so that each run starts from
    // fresh brochure data. The section and the catalogue source are set before that data is made.
    static void openBrochure()
    {
        AppSingleton::shared().actualSection = SectionIdentifier::Brochure(BrochureType::beer);
        BrochureIntermediateData::setSharedCatalogueSource(BrochureCatalogueSource::session());
        BrochureIntermediateData::replaceSharedWithFresh();
    }
};

void benchBrands(const Session &session)
{
    QList<double> opens;
    QPointer<BrochureProductListViewController> screen;
    std::unique_ptr<AppWindow> window;
    for (int run = 0; run <= repetitions; ++run) {
        // Closing at the start of a run instead of at its end leaves the last run's window open,
        // and the scrolling part below works on that screen.
        closeWindow(window);
        Session::openBrochure();
        window = emptyWindow();
        const double ms = untilPainted(
            [&] {
                screen = new BrochureProductListViewController;
                window->setRootViewController(screen);
            },
            within([&screen]() -> QWidget * { return screen && screen->brandsTableView ? screen->brandsTableView->viewport() : nullptr; }));
        if (run > 0) // the first one warms the caches
            opens.append(ms);
    }
    QList<double> plain;
    for (int run = 0; run <= repetitions; ++run) {
        const double ms = plainTableUntilPainted(session.brands * 12, 4);
        if (run > 0)
            plain.append(ms);
    }
    printTimedRow(QStringLiteral("\"Marcas\" tap to painted, %1 brands × 12 formats").arg(session.brands), median(opens),
                  QStringLiteral("plain QTableView of %1 rows").arg(session.brands * 12), median(plain), 150, 5);

    // Scrolling the open screen: wheel notches, then a page at a time.
    TableView *table = screen->brandsTableView;
    QCoreApplication::processEvents();
    // Accepts a paint of the table or of anything inside it, not just of its viewport as in the
    // opening measurement.
    const auto inTable = within([table]() -> QWidget * { return table; });
    double worst = 0;
    int frames = 0;
    // One notch down: an angle delta of -120 is a standard wheel step. The event is sent directly,
    // not posted, so its handling takes place inside the timed action.
    auto notch = [table] {
        const QPoint centre = table->viewport()->rect().center();
        QWheelEvent wheel(centre, table->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(table->viewport(), &wheel);
    };
    QScrollBar *bar = table->verticalScrollBar();
    QList<double> wheelFrames;
    QList<double> pageFrames;
    // The test against the maximum matters as much as the step limit: at the end of the list a
    // notch moves nothing, so no paint would come and the step would wait out its 2,000 ms.
    for (int step = 0; step < 300 && bar->value() < bar->maximum(); ++step)
        wheelFrames.append(untilPainted(notch, inTable, 2000));
    // Goes on from where the wheel left off, so the pages cover rows further down the list.
    for (int step = 0; step < 150 && bar->value() < bar->maximum(); ++step)
        pageFrames.append(untilPainted([bar] { bar->setValue(bar->value() + bar->pageStep()); }, inTable, 2000));
    // Back up with the pictures on disk only: the cache reads and decodes them again.
    ImageCache::shared().clearMemory();
    // The cells' ready pictures are a second store beside the cache's memory. Both are emptied,
    // since pictures left in either could spare the way back its reading from disk.
    CellPictures::clearReady();
    QList<double> diskFrames;
    for (int step = 0; step < 150 && bar->value() > bar->minimum(); ++step)
        diskFrames.append(untilPainted([bar] { bar->setValue(bar->value() - bar->pageStep()); }, inTable, 2000));
    // All three ways of scrolling share one longest frame and one frame count, which is at most
    // 300 + 150 + 150 = 600.
    for (const QList<double> &kind : {wheelFrames, pageFrames, diskFrames}) {
        for (double ms : kind)
            worst = std::max(worst, ms);
        frames += int(kind.size());
    }
    // The details for each kind go to stderr, so the table rows on stdout stay the same with or
    // without them.
    if (qEnvironmentVariableIsSet("VELMO_BENCH_FRAMES")) {
        std::fprintf(stderr, "wheel: median %.1f, longest %.1f; pages: median %.1f, longest %.1f; "
                             "pages back, pictures on disk: median %.1f, longest %.1f\n",
                     median(wheelFrames), *std::max_element(wheelFrames.begin(), wheelFrames.end()), median(pageFrames),
                     *std::max_element(pageFrames.begin(), pageFrames.end()), median(diskFrames),
                     *std::max_element(diskFrames.begin(), diskFrames.end()));
    }
    // The table and scroll bar pointers taken above are dead from here on. The plain window is
    // made only afterwards, so the two are never open together.
    closeWindow(window);

    // The plain table scrolled the same way.
    double plainWorst = 0;
    {
        // Unlike in plainTableUntilPainted, the table is filled and shown before any clock starts,
        // because only its scrolling is measured here.
        auto plainWindow = std::make_unique<QWidget>();
        plainWindow->resize(AppWindow::defaultSize);
        auto *model = new QStandardItemModel(session.brands * 12, 4, plainWindow.get());
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < 4; ++column)
                model->setItem(row, column, new QStandardItem(QStringLiteral("Marca %1 formato %2").arg(row).arg(column)));
        }
        auto *view = new QTableView(plainWindow.get());
        view->setModel(model);
        view->setGeometry(plainWindow->rect());
        plainWindow->show();
        spinUntil([&] { return plainWindow->isVisible(); }, 5000);
        QCoreApplication::processEvents();
        const auto inView = within([view]() -> QWidget * { return view->viewport(); });
        QScrollBar *plainBar = view->verticalScrollBar();
        // Same step limits, wheel delta and time limit as for the real table, so the two longest
        // frames come from the same kinds of movement.
        for (int step = 0; step < 300 && plainBar->value() < plainBar->maximum(); ++step) {
            plainWorst = std::max(plainWorst, untilPainted([&] {
                const QPoint centre = view->viewport()->rect().center();
                QWheelEvent wheel(centre, view->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(view->viewport(), &wheel);
            }, inView, 2000));
        }
        for (int step = 0; step < 150 && plainBar->value() < plainBar->maximum(); ++step)
            plainWorst = std::max(plainWorst, untilPainted([plainBar] { plainBar->setValue(plainBar->value() + plainBar->pageStep()); }, inView, 2000));
        for (int step = 0; step < 150 && plainBar->value() > plainBar->minimum(); ++step)
            plainWorst = std::max(plainWorst, untilPainted([plainBar] { plainBar->setValue(plainBar->value() - plainBar->pageStep()); }, inView, 2000));
    }
    // The ratio printed in this row is taken against the frame budget, not the plain table: a
    // longest frame of 40 ms gives 40 / 50 = 0.80×.
    const bool ok = worst >= 0 && worst <= frameBudgetMs;
    std::printf("| \"Marcas\" scrolling, longest of %d frames (wheel, pages, pages back from disk) | %.1f ms | frame budget %.1f ms "
                "(plain QTableView's longest %.1f ms) | %.2f× | ≤ 1.0× %s |\n",
                frames, worst, frameBudgetMs, plainWorst, worst / frameBudgetMs, ok ? "ok" : "OVER");
    std::fflush(stdout);
}

void benchPriceSetter()
{
    // The scenes must be registered before the storyboard can instantiate the controller by name;
    // once is enough for all runs.
    registerBrochurePriceSetterScenes();
    QList<double> opens;
    int chosen = 0;
    std::unique_ptr<AppWindow> window;
    QPointer<BrochurePriceSetterViewController> screen;
    for (int run = 0; run <= repetitions; ++run) {
        closeWindow(window);
        Session::openBrochure();
        // 48 products: every format of the first four brands.
        auto order = BrochureIntermediateData::shared();
        // Starts again at zero in each run because the brochure data is fresh too. Only selections
        // that selectProduct accepts are counted, so four brands of 12 formats give 48, and the
        // label and the yardstick's row count use the number really chosen.
        chosen = 0;
        const QList<Product> &brands = AppSingleton::shared().applicationInformation->products;
        for (int b = 0; b < 4 && b < brands.size(); ++b) {
            for (const Product::ProductFormat &format : brands.at(b).productList)
                chosen += order->selectProduct(true, format.id, brands.at(b).id) ? 1 : 0;
        }
        window = emptyWindow();
        const double ms = untilPainted(
            [&] {
                // The products were chosen before the clock started, so the figure covers making
                // the controller and its first paint, not the choosing.
                screen = Storyboard(BrochureScenes::storyboardName)
                             .instantiate<BrochurePriceSetterViewController>(QStringLiteral("BrochurePriceSetterViewController"));
                window->setRootViewController(screen);
            },
            within([&screen]() -> QWidget * { return screen && screen->priceTable ? screen->priceTable->viewport() : nullptr; }));
        if (run > 0)
            opens.append(ms);
    }
    // Nothing more is measured on this screen, so it is gone before the yardstick runs.
    closeWindow(window);
    QList<double> plain;
    for (int run = 0; run <= repetitions; ++run) {
        const double ms = plainTableUntilPainted(chosen, 5);
        if (run > 0)
            plain.append(ms);
    }
    printTimedRow(QStringLiteral("price setter tap to painted, %1 products").arg(chosen), median(opens),
                  QStringLiteral("plain QTableView of %1 rows").arg(chosen), median(plain), 100, 0);
}

// Grows the sample's orders to `count` by going round them: with three sample orders, index 4
// copies the second one. The sample needs at least one order for this. A file that cannot be
// opened gives empty bytes, which the caller hands to the decoder.
QByteArray sentOrdersAnswer(int count)
{
    QFile file(QStringLiteral(VELMO_BACKOFFICE_SAMPLES) + QStringLiteral("/retrieveBrochureOrderListURL.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject answer = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray seed = answer.value(QLatin1String("pedidos")).toArray();
    QJsonArray orders;
    for (int index = 0; index < count; ++index) {
        QJsonObject order = seed.at(index % seed.size()).toObject();
        // The copies would otherwise share the identity of their sample order; index 4 gets id
        // 100004 and token "br100004".
        order.insert(QStringLiteral("id"), 100000 + index);
        order.insert(QStringLiteral("token"), QStringLiteral("br%1").arg(100000 + index));
        // Sent orders only: cloud drafts would join the saved list instead.
        order.insert(QStringLiteral("estadoId"), 5);
        order.insert(QStringLiteral("estado"), QStringLiteral("Enviado"));
        orders.append(order);
    }
    answer.insert(QStringLiteral("pedidos"), orders);
    // Replaces whatever textile orders the sample holds, so that the answer carries exactly
    // `count` orders.
    answer.insert(QStringLiteral("pedidos_textil"), QJsonArray());
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

void benchOrders()
{
    constexpr int count = 1200;
    // Decoded once, before any clock starts: the arrival figure covers applying the list and
    // painting it, not the transfer or the JSON.
    auto answer = decodeJSON<OrderList>(sentOrdersAnswer(count));
    // A failure prints a row of its own and ends only this bench, so the rows printed before it
    // still stand.
    if (!answer.ok()) {
        std::printf("| orders list | the answer of %d orders does not decode | | | |\n", count);
        return;
    }
    const OrderList list = std::move(answer).value();
    QList<double> opens;
    QList<double> arrivals;
    std::unique_ptr<AppWindow> window;
    for (int run = 0; run <= repetitions; ++run) {
        closeWindow(window);
        window = emptyWindow();
        // Made anew in each run and still null when the predicate is built; the predicate holds it
        // by reference and accepts paints once the screen and its table exist.
        QPointer<AllOrdersManagementViewController> screen;
        const auto inSent = within([&screen]() -> QWidget * {
            return screen && screen->sentOrdersTable ? screen->sentOrdersTable->viewport() : nullptr;
        });
        const double open = untilPainted(
            [&] {
                screen = new AllOrdersManagementViewController;
                window->setRootViewController(screen);
            },
            inSent);
        // Handles what opening the screen left in the queue, so that a late paint of the still
        // unfilled table is less likely to be taken for the arrival of the orders.
        QCoreApplication::processEvents();
        const double arrival = untilPainted([&] { screen->applyOrderList(list); }, inSent);
        if (run > 0) {
            opens.append(open);
            arrivals.append(arrival);
        }
    }
    closeWindow(window);
    QList<double> plain;
    for (int run = 0; run <= repetitions; ++run) {
        const double ms = plainTableUntilPainted(count, 6);
        if (run > 0)
            plain.append(ms);
    }
    printTimedRow(QStringLiteral("orders list tap to painted"), median(opens),
                  QStringLiteral("plain QTableView of %1 rows").arg(count), median(plain), 100, 0);
    // Both order rows are set against the same plain table median. The ratio is printed for
    // information, as a ratio bound of 0 switches that test off.
    printTimedRow(QStringLiteral("orders list, answer of %1 sent orders until painted").arg(count), median(arrivals),
                  QStringLiteral("plain QTableView of %1 rows").arg(count), median(plain), 100, 0);
}
}

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this has to come
    // first. A platform already set in the environment is kept, which allows a run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Order files and the working file go to the test folders, never to a user's documents.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.info=false"));
    // Declared after the application object and therefore destroyed before it.
    Session session;
    if (!session.start()) {
        std::fprintf(stderr, "the bench session cannot start (peer, image folder or catalogue)\n");
        return 1;
    }
    benchBrands(session);
    benchPriceSetter();
    benchOrders();
    // The shared presenter is let go and running downloads are cancelled while the session still
    // exists; its picture server and image folder disappear when main returns.
    AlertPresenter::setShared(nullptr);
    ImageDownloader::shared().cancelAll();
    return 0;
}
