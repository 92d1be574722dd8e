// The brochure menu in the app's 1024×768 window with every scene the program registers:
// no section grows the window, the section bar and its "Cerrar" stay on screen, and an
// alert raised from an embedded section is a sheet of the window that Return answers.
#include "EveryScene.h"
#include "FlowTestFixture.h"

#include "app/shared/SectionButton.h"
#include "brochure/flow/menu/BrochureMenuViewController.h"
#include "core/AppSingleton.h"
#include "core/LoginResult.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestBrochureWindow : public QObject {
    Q_OBJECT

    FlowTestFixture fixture;
    std::unique_ptr<AppWindow> window;
    QPointer<BrochureMenuViewController> menu;

    bool onScreen(QWidget *widget) const
    {
        const QRect area(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        return window->rect().contains(area);
    }

private slots:
    void init()
    {
        QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
        window = appWindowWithEveryScene();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        menu = Storyboard(QStringLiteral("Brochures"))
                   .instantiate<BrochureMenuViewController>(QStringLiteral("BrochureMenuViewController"));
        QVERIFY(menu);
        window->rootViewController()->present(menu);
    }

    void cleanup()
    {
        AlertPresenter::setShared(nullptr);
        window.reset();
        fixture.tearDown();
    }

    void everySectionFitsTheWindow()
    {
        QCOMPARE(window->size(), AppWindow::defaultSize);
        for (int position = BrochureMenuViewController::configurationPosition;
             position < BrochureMenuViewController::buttonCount; ++position) {
            QPushButton *button = menu->menuButton(position);
            if (!button || !button->isVisibleTo(menu))
                continue;
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
            const QString section = menu->activeViewController()
                                        ? QString::fromLatin1(menu->activeViewController()->metaObject()->className())
                                        : QStringLiteral("(none)");
            QVERIFY2(window->size() == AppWindow::defaultSize, qPrintable(section));
            QVERIFY2(menu->minimumSizeHint().width() <= AppWindow::defaultSize.width()
                         || menu->size() == window->size(),
                     qPrintable(section));
            QVERIFY2(onScreen(menu->closeButton), qPrintable(section));
            QVERIFY2(onScreen(button), qPrintable(section));
            if (menu->activeViewController())
                QVERIFY2(onScreen(menu->activeViewController()), qPrintable(section));
        }
    }

    void sectionButtonsStandInOneRowWithTheCaptionUnderItsOwn()
    {
        QList<QPushButton *> row;
        for (int position = 0; position < BrochureMenuViewController::buttonCount; ++position) {
            QPushButton *button = menu->menuButton(position);
            if (button && button->isVisibleTo(menu))
                row.append(button);
        }
        row.append(menu->closeButton);
        QVERIFY(row.size() >= 8);
        const auto left = [this](const QWidget *widget) { return widget->mapTo(window.get(), QPoint(0, 0)); };
        for (int index = 0; index < row.size(); ++index) {
            QPushButton *button = row.at(index);
            QVERIFY2(onScreen(button), qPrintable(button->text()));
            QCOMPARE(left(button).y(), left(row.first()).y());
            if (index > 0)
                QVERIFY2(left(row.at(index - 1)).x() + row.at(index - 1)->width() <= left(button).x(),
                         qPrintable(button->text()));
            // The whole caption is drawn, on one line or two.
            auto *section = qobject_cast<SectionButton *>(button);
            QVERIFY(section);
            QFont bold = button->font();
            bold.setBold(true);
            for (const QString &line : section->wrappedCaption().split(QLatin1Char('\n')))
                QVERIFY2(QFontMetrics(bold).horizontalAdvance(line) < button->width() - 4, qPrintable(line));
        }
        // The medium's caption under the button of the brochure's own style.
        QPushButton *ownStyle = menu->menuButton(BrochureMenuViewController::ownStylePosition);
        QVERIFY(menu->styleDefaultLabel->isVisibleTo(menu));
        const QPoint caption = left(menu->styleDefaultLabel);
        QVERIFY(caption.y() >= left(ownStyle).y() + ownStyle->height());
        const int middle = caption.x() + menu->styleDefaultLabel->width() / 2;
        QVERIFY(middle > left(ownStyle).x() && middle < left(ownStyle).x() + ownStyle->width());
        // The section on screen is the one marked.
        const auto checked = [this] {
            QList<int> positions;
            for (int position = 0; position < BrochureMenuViewController::buttonCount; ++position) {
                if (menu->menuButton(position)->isChecked())
                    positions.append(position);
            }
            return positions;
        };
        QCOMPARE(checked(), QList<int>{BrochureMenuViewController::configurationPosition});
        QTest::mouseClick(menu->menuButton(BrochureMenuViewController::ownStylePosition), Qt::LeftButton);
        QCOMPARE(checked(), QList<int>{BrochureMenuViewController::ownStylePosition});
    }

    void alertFromAnEmbeddedSectionIsASheetOfTheWindow()
    {
        AlertPresenter::setShared(nullptr);
        ViewController *section = menu->activeViewController();
        QVERIFY(section);
        bool accepted = false;
        AlertPresenter::shared().showAlert(section, QStringLiteral("Atención"), QStringLiteral("Prueba"),
                                           QStringLiteral("Aceptar"), std::nullopt, {},
                                           [&](const AlertTap &) { accepted = true; });
        auto *sheet = window->findChild<QDialog *>(QStringLiteral("alertDialog"));
        QVERIFY(sheet);
        QVERIFY(!sheet->isWindow());
        QCOMPARE(sheet->parentWidget(), window.get());
        QTRY_VERIFY_WITH_TIMEOUT(sheet->isVisible(), 2000);
        QCOMPARE(sheet->geometry(), window->rect());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(accepted);
        QCOMPARE(window->size(), AppWindow::defaultSize);
    }
};

QTEST_MAIN(TestBrochureWindow)
#include "tst_brochurewindow.moc"
