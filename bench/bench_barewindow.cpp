// bench_barewindow: the yardstick of a whole-process start, a bare Qt window of the
// app's size that ends once it has painted; with --stay it stays until it is ended, the
// yardstick of the app's resident memory on the same display.

#include <QApplication>
#include <QTimer>
#include <QWidget>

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
    Window window;
    window.stays = app.arguments().contains(QStringLiteral("--stay"));
    window.setFixedSize(1024, 768);
    window.show();
    return app.exec();
}
