// bench_barewindow: the yardstick of a whole-process start, a bare Qt window of the
// app's size that ends once it has painted; with --stay it stays until it is ended, the
// yardstick of the app's resident memory on the same display. Built as bench_floorwindow
// (VELMO_BENCH_FLOOR), it also initialises libcurl and reads one password through
// QtKeychain before it shows, as the app must: the floor of the app's memory.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#ifdef VELMO_BENCH_FLOOR
#include <curl/curl.h>
#include <qt6keychain/keychain.h>
#endif

namespace {
class Window : public QWidget {
public:
    bool stays = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_painted && !stays) {
            m_painted = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

private:
    bool m_painted = false;
};
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
#ifdef VELMO_BENCH_FLOOR
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL *handle = curl_easy_init();
    // An entry that need not exist: the Secret Service is asked all the same.
    auto *read = new QKeychain::ReadPasswordJob(QStringLiteral("Velmo Pedidos floor"), &app);
    read->setKey(QStringLiteral("floor"));
    read->setInsecureFallback(false);
    QEventLoop answered;
    QObject::connect(read, &QKeychain::Job::finished, &answered, &QEventLoop::quit);
    read->start();
    answered.exec();
#endif
    Window window;
    window.stays = app.arguments().contains(QStringLiteral("--stay"));
    window.setFixedSize(1024, 768);
    window.show();
    const int code = app.exec();
#ifdef VELMO_BENCH_FLOOR
    curl_easy_cleanup(handle);
    curl_global_cleanup();
#endif
    return code;
}
