// The working file of the brochure being composed and its logo beside it, written by a
// process that is killed at any point of its writes: the order read back after the kill
// is the one written last or the one before, each with its own logo.
#include "brochure/editing/TemporalBrochureFiles.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

namespace {
const QString writeLoopFlag = QStringLiteral("--write-orders");
// How many writes a child makes at most, should nobody kill it.
constexpr int mostWrites = 5000;

// Order `number`: its customer and its logo say which order they are. The logo is large,
// as a customer's picture is, so a kill often finds the writer inside it.
SaveBrochuresOrder numberedOrder(int number)
{
    SaveBrochuresOrder order;
    order.menu.language1Id = 1;
    order.menu.customer.name = QStringLiteral("Pedido %1").arg(number);
    order.menu.customer.imageLogo = QStringLiteral("data:image/png;base64,") + QString(200000, QLatin1Char('A' + number % 26))
                                    + QStringLiteral("#%1").arg(number);
    return order;
}
}

class TestBrochureWorkingFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void aKilledWriteLeavesAnOrderWithItsOwnLogo()
    {
        constexpr int kills = 40;
        for (int round = 0; round < kills; ++round) {
            QProcess writer;
            writer.start(QCoreApplication::applicationFilePath(), {writeLoopFlag, QString::number(round % 3)});
            QVERIFY(writer.waitForStarted(5000));
            // Killed once it has written that many orders: the next write is on its way.
            QVERIFY(writer.waitForReadyRead(10000));
            writer.kill();
            QVERIFY(writer.waitForFinished(5000));

            const std::optional<SaveBrochuresOrder> resumed = TemporalBrochureFiles::load();
            QVERIFY(resumed);
            const QString number = resumed->menu.customer.name.mid(QStringLiteral("Pedido ").size());
            QVERIFY2(resumed->menu.customer.imageLogo, qPrintable(QStringLiteral("order %1 resumed without its logo").arg(number)));
            QVERIFY2(resumed->menu.customer.imageLogo->endsWith(QLatin1Char('#') + number),
                     qPrintable(QStringLiteral("order %1 resumed with the logo of %2")
                                    .arg(number, resumed->menu.customer.imageLogo->right(8))));
        }
    }
};

// The child of the test: writes order after order, saying when `first` more have landed.
static int writeOrders(int first)
{
    QStandardPaths::setTestModeEnabled(true);
    for (int number = 0; number < mostWrites; ++number) {
        TemporalBrochureFiles::write(numberedOrder(number));
        TemporalBrochureFiles::waitForWrites();
        if (number == first) {
            std::printf("written\n");
            std::fflush(stdout);
        }
    }
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const qsizetype at = app.arguments().indexOf(writeLoopFlag); at >= 0)
        return writeOrders(app.arguments().value(at + 1).toInt());
    TestBrochureWorkingFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_brochureworkingfile.moc"
