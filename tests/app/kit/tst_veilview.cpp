// The waiting veil: while it shows, nothing it covers takes a click or a key, and hiding
// it gives the screen back as it was.
#include "app/kit/VeilView.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {
// A screen as the app builds them: a form (a field and two buttons) with the veil
// installed over it.
struct VeiledScreen {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *content = new QWidget;
    QLineEdit *field = new QLineEdit(content);
    QPushButton *send = new QPushButton(QStringLiteral("Enviar"), content);
    QPushButton *other = new QPushButton(QStringLiteral("Otro"), content);
    VeilView *veil = nullptr;
    int sends = 0;
    int others = 0;

    VeiledScreen()
    {
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(field);
        layout->addWidget(send);
        layout->addWidget(other);
        veil = VeilView::install(window.get(), content);
        QObject::connect(send, &QPushButton::clicked, [this] { ++sends; });
        QObject::connect(other, &QPushButton::clicked, [this] { ++others; });
        window->resize(400, 300);
        window->show();
        window->activateWindow();
    }
};

// Keys as a person presses them: to whatever holds the focus.
void press(Qt::Key key)
{
    QTest::keyClick(static_cast<QWidget *>(nullptr), key);
}
}

class TestVeilView : public QObject {
    Q_OBJECT
private slots:
    void keysAndClicksUnderTheVeilReachNothing_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::newRow("space") << QList<int>{Qt::Key_Space, Qt::Key_Space, Qt::Key_Space};
        QTest::newRow("return and enter") << QList<int>{Qt::Key_Return, Qt::Key_Enter};
        QTest::newRow("tab, then space") << QList<int>{Qt::Key_Tab, Qt::Key_Space, Qt::Key_Backtab, Qt::Key_Space};
        QTest::newRow("typing") << QList<int>{Qt::Key_A, Qt::Key_B};
    }

    void keysAndClicksUnderTheVeilReachNothing()
    {
        QFETCH(QList<int>, keys);
        VeiledScreen screen;
        QVERIFY(QTest::qWaitForWindowActive(screen.window.get()));
        // The click that starts the request leaves the focus on its button.
        QTest::mouseClick(screen.send, Qt::LeftButton);
        QCOMPARE(screen.sends, 1);
        QVERIFY(screen.send->hasFocus());
        screen.veil->show();

        QVERIFY(screen.veil->hasFocus());
        QVERIFY(!screen.content->isEnabled());
        for (int key : keys)
            press(Qt::Key(key));
        QTest::mouseClick(screen.send, Qt::LeftButton);
        QTest::mouseClick(screen.other, Qt::LeftButton);
        QCOMPARE(screen.sends, 1);
        QCOMPARE(screen.others, 0);
        QVERIFY(screen.field->text().isEmpty());
        QVERIFY(screen.veil->hasFocus());

        // Down again: the screen answers as before.
        screen.veil->hide();
        QVERIFY(screen.content->isEnabled());
        QVERIFY(screen.send->hasFocus());
        press(Qt::Key_Space);
        QCOMPARE(screen.sends, 2);
    }

    void hidingGivesBackWhatWasThere()
    {
        VeiledScreen screen;
        QVERIFY(QTest::qWaitForWindowActive(screen.window.get()));
        // A button the screen had disabled stays so; the field being typed in gets the
        // focus back.
        screen.other->setEnabled(false);
        screen.field->setFocus();
        QTest::keyClicks(screen.field, QStringLiteral("ab"));
        screen.veil->setVisible(true);
        screen.veil->setVisible(true); // twice changes nothing
        QVERIFY(!screen.field->isEnabled());
        screen.veil->setHidden(true);
        QVERIFY(screen.send->isEnabled());
        QVERIFY(screen.field->isEnabled());
        QVERIFY(!screen.other->isEnabled());
        QVERIFY(screen.field->hasFocus());
        press(Qt::Key_C);
        QCOMPARE(screen.field->text(), QStringLiteral("abc"));
    }

    void whatTookTheFocusMeanwhileKeepsIt()
    {
        // An alert opened before the veil goes down (the failure alert does so) keeps the
        // keyboard: Return must answer the alert, not press the button under the veil.
        VeiledScreen screen;
        QVERIFY(QTest::qWaitForWindowActive(screen.window.get()));
        QTest::mouseClick(screen.send, Qt::LeftButton);
        screen.veil->show();
        auto *alertButton = new QPushButton(QStringLiteral("Aceptar"), screen.window.get());
        int accepted = 0;
        QObject::connect(alertButton, &QPushButton::clicked, [&accepted] { ++accepted; });
        alertButton->show();
        alertButton->raise();
        alertButton->setFocus();
        screen.veil->hide();
        QVERIFY(alertButton->hasFocus());
        press(Qt::Key_Space);
        QCOMPARE(accepted, 1);
        QCOMPARE(screen.sends, 1);
    }

    void anAlertOpenWhenTheVeilShowsKeepsTheKeyboard()
    {
        VeiledScreen screen;
        QVERIFY(QTest::qWaitForWindowActive(screen.window.get()));
        // An alert sheet inside the window, as the app's alerts are.
        auto *sheet = new QDialog(screen.window.get());
        sheet->setWindowFlags(Qt::Widget);
        auto *accept = new QPushButton(QStringLiteral("Aceptar"), sheet);
        int accepted = 0;
        QObject::connect(accept, &QPushButton::clicked, [&accepted] { ++accepted; });
        sheet->show();
        accept->setFocus();
        QVERIFY(accept->hasFocus());
        screen.veil->show();
        QVERIFY(accept->hasFocus());
        QVERIFY(accept->isEnabled());
        press(Qt::Key_Space);
        QCOMPARE(accepted, 1);
        QCOMPARE(screen.sends, 0);
    }

    void aLayerShownAboveTheVeilStaysUsable()
    {
        // A panel the veil only dims (shown after it) takes its clicks.
        VeiledScreen screen;
        auto *panel = new QPushButton(QStringLiteral("Cerrar"), screen.window.get());
        panel->hide();
        QVERIFY(QTest::qWaitForWindowActive(screen.window.get()));
        screen.veil->show();
        panel->show();
        panel->raise();
        int closed = 0;
        QObject::connect(panel, &QPushButton::clicked, [&closed] { ++closed; });
        QTest::mouseClick(panel, Qt::LeftButton);
        QCOMPARE(closed, 1);
        QVERIFY(!screen.send->isEnabled());
    }
};

QTEST_MAIN(TestVeilView)
#include "tst_veilview.moc"
