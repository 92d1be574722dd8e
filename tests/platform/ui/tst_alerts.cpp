/*
 * Checks the alert helpers against two kinds of presenter. The recording one keeps each alert as
 * data and is answered with tap(); the real one puts a dialog into the test window, found by its
 * object name "alertDialog" and driven with mouse and key events. init() builds a fresh window and
 * veil before each test and each data row, and cleanup() destroys them together with any sheet
 * still inside. Callbacks write into local variables by reference, so every answer has to be given
 * before its test function returns.
 */
#include "platform/ui/Alerts.h"
#include "platform/ui/RecordingAlertPresenter.h"
#include "platform/ui/ViewTags.h"
#include "platform/ui/WidgetAlertPresenter.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Notes whether the veil was up at the moment the link was handed over.
class VeilWatchingOpener : public UrlOpener {
public:
    // The veil is only borrowed and may be null, in which case it counts as not shown.
    explicit VeilWatchingOpener(QWidget *veil)
        : m_veil(veil)
    {
    }
    void open(const QUrl &url, Completion completion) override
    {
        opened.append(url);
        // Read before the completion runs, because the completion is where the veil is expected to
        // go down again.
        veilShownWhileOpening = m_veil && m_veil->isVisible();
        // Answers at once and with false, so the update test also shows that the veil does not
        // stay up after this result.
        completion(false);
    }
    QList<QUrl> opened;
    bool veilShownWhileOpening = false;

private:
    QWidget *m_veil;
};

// Holds no UpdateNeeded, so it takes the ordinary error path, where the message list and the
// on/off switch count.
const RequestErrorInfo plainError{QStringLiteral("The request timed out."), std::nullopt};

// Builds an error that asks for an update. Its plain description is "ignored", so a test that
// compares the message would notice if that text were shown in place of the update's own.
RequestErrorInfo updateError(const QString &link)
{
    return RequestErrorInfo{QStringLiteral("ignored"),
                            UpdateNeeded{QStringLiteral("Hay una nueva versión"), QUrl(link)}};
}
}

class TestAlerts : public QObject {
    Q_OBJECT

private:
    RecordingAlertPresenter presenter;
    // init() does not clear this one, so the tests that check which links were opened make a local
    // opener of their own.
    RecordingUrlOpener opener;
    std::unique_ptr<QWidget> screen;
    // A child of the screen, which deletes it. The pointer is stale between cleanup() and the next
    // init().
    QWidget *veil = nullptr;

private slots:
    // QTest calls this before every test function and again for every data row, so rows cannot
    // influence each other through the window or the recorded alerts.
    void init()
    {
        presenter.clear();
        screen = std::make_unique<QWidget>();
        screen->resize(400, 300);
        veil = new QWidget(screen.get());
        // A child widget reports isVisible() only while its window is shown too, so without this
        // the checks on a visible veil would fail.
        screen->show();
        veil->show();
    }
    // Runs after a failed test as well. Deleting the window deletes its child widgets, among them
    // a sheet the test left open.
    void cleanup() { screen.reset(); }

    void fakeRecordsAndTapsTheButton()
    {
        QList<int> taps;
        presenter.showAlert(screen.get(), "Título", "Mensaje", "Cancelar", QStringLiteral("Borrar"), {"Uno", "Dos"},
                            [&](const AlertTap &tap) { taps.append(tap.buttonIndex); });
        QCOMPARE(presenter.count(), 1);
        QCOMPARE(presenter.last().title(), QStringLiteral("Título"));
        QCOMPARE(presenter.last().message(), QStringLiteral("Mensaje"));
        QCOMPARE(presenter.last().buttonTitles(), QStringList({"Cancelar", "Borrar", "Uno", "Dos"}));
        QCOMPARE(presenter.last().screen.data(), screen.get());
        // A title the alert does not have is refused and leaves the alert open, which is why the
        // next tap can still succeed.
        QVERIFY(!presenter.tap("Tres"));
        QVERIFY(presenter.tap("Dos"));
        // The index counts from firstOtherButtonIndex through the other titles: "Uno" is offset 0
        // and "Dos" offset 1, although "Dos" stands at position 3 in the full list of titles.
        QCOMPARE(taps, QList<int>({AlertPresenter::firstOtherButtonIndex + 1}));
        // The tap closed the alert, so nothing is open and even a valid title is now refused.
        QVERIFY(!presenter.open());
        QVERIFY(!presenter.tap("Cancelar"));
    }

    void requestErrorShowsTheFirstMessage_data()
    {
        QTest::addColumn<std::optional<QStringList>>("messages");
        QTest::addColumn<QString>("shown");
        QTest::newRow("three messages") << std::optional<QStringList>({"Primero", "Segundo", "Tercero"})
                                        << QStringLiteral("Primero");
        // A list without entries must act like no list at all: there is no first message to take,
        // so the error's own description is shown.
        QTest::newRow("empty list") << std::optional<QStringList>(QStringList()) << plainError.localizedDescription;
        QTest::newRow("no list") << std::optional<QStringList>() << plainError.localizedDescription;
    }
    void requestErrorShowsTheFirstMessage()
    {
        QFETCH(std::optional<QStringList>, messages);
        QFETCH(QString, shown);
        Alerts::showRequestErrorAlert(presenter, screen.get(), veil, plainError, messages, true, "Incidencia");
        QCOMPARE(presenter.count(), 1);
        QCOMPARE(presenter.last().title(), QStringLiteral("Incidencia"));
        QCOMPARE(presenter.last().message(), shown);
        QCOMPARE(presenter.last().buttonTitles(), QStringList({"Aceptar"}));
        // init() left the veil visible, so the helper must have taken it down itself.
        QVERIFY(veil->isHidden());
    }

    // With the switch off an ordinary error leaves everything alone: no alert appears, and the
    // veil stays up for the caller to deal with.
    void requestErrorWithTheSwitchOffShowsNothing()
    {
        Alerts::showRequestErrorAlert(presenter, screen.get(), veil, plainError, QStringList{"x"}, false, "Incidencia");
        QVERIFY(presenter.isEmpty());
        QVERIFY(veil->isVisible());
        // A null veil is allowed: the alert still appears, and there is nothing to hide.
        Alerts::showRequestErrorAlert(presenter, screen.get(), nullptr, plainError, {}, true, "Error");
        QCOMPARE(presenter.count(), 1);
    }

    void updateAlertOpensTheLinkBehindTheVeil()
    {
        // Starts hidden, so if the opener sees it visible, the tap on "Actualizar" must have
        // raised it.
        veil->hide();
        VeilWatchingOpener opener(veil);
        // The message list and the false switch are there to be overruled: an update notice is
        // shown regardless and uses its own title and text.
        Alerts::showRequestErrorAlert(presenter, screen.get(), veil, updateError("https://velmo.example/app"),
                                      QStringList{"otro"}, false, "Incidencia", &opener);
        QCOMPARE(presenter.last().title(), QStringLiteral("Atención"));
        QCOMPARE(presenter.last().message(), QStringLiteral("Hay una nueva versión"));
        QCOMPARE(presenter.last().buttonTitles(), QStringList({"No", "Actualizar"}));
        // Position 1 is "Actualizar", after "No" at position 0.
        QCOMPARE(presenter.last().alert.actions.at(1).style, AlertActionStyle::Destructive);
        QVERIFY(presenter.tap("Actualizar"));
        QCOMPARE(opener.opened, QList<QUrl>({QUrl("https://velmo.example/app")}));
        QVERIFY(opener.veilShownWhileOpening);
        // By now the opener has called its completion, and the veil must be down again.
        QVERIFY(veil->isHidden());
    }

    // Declining does nothing beyond closing the alert. The veil is left as init() made it, unlike
    // an ordinary error, which hides it.
    void updateAlertNoLeavesTheVeil()
    {
        RecordingUrlOpener opener;
        Alerts::showRequestErrorAlert(presenter, screen.get(), veil, updateError("https://velmo.example/app"), {},
                                      true, "Incidencia", &opener);
        QVERIFY(presenter.tap("No"));
        QVERIFY(opener.opened.isEmpty());
        QVERIFY(veil->isVisible());
    }

    void updateAlertRefusesOtherLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("javascript") << "javascript:alert(1)";
        // The app's own scheme is refused too, so a link in an error answer cannot carry login
        // data into the app.
        QTest::newRow("own scheme") << "velmo://login?login=a&token=b";
        QTest::newRow("ftp") << "ftp://velmo.example/app";
        // The scheme is fine here but the host is empty, so a check of the scheme alone would let
        // it through.
        QTest::newRow("no host") << "https:///app";
        QTest::newRow("empty") << "";
    }
    void updateAlertRefusesOtherLinks()
    {
        QFETCH(QString, link);
        RecordingUrlOpener opener;
        Alerts::showRequestErrorAlert(presenter, screen.get(), veil, updateError(link), {}, true, "Incidencia",
                                      &opener);
        // The button can still be tapped, but the link never reaches the opener. Since no
        // completion will come, the veil has to go down without one.
        QVERIFY(presenter.tap("Actualizar"));
        QVERIFY(opener.opened.isEmpty());
        QVERIFY(veil->isHidden());
    }

    void webLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("web");
        QTest::newRow("http") << "http://127.0.0.1:8080/alta" << true;
        // QUrl turns the scheme into lower case when it parses the text, so a comparison with
        // "https" still matches.
        QTest::newRow("https upper") << "HTTPS://velmo.example/x" << true;
        QTest::newRow("mailto") << "mailto:a@b.es" << false;
    }
    void webLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, web);
        QCOMPARE(UrlOpener::isWebLink(QUrl(link)), web);
    }

    void cancelAndOtherButtonAlerts()
    {
        int cancelled = 0;
        int confirmed = 0;
        // The only button is the cancel button, and its callback must run on the tap.
        Alerts::showAlertWithCancel(presenter, screen.get(), "Aviso", "Texto", "Aceptar", [&] { ++cancelled; });
        QCOMPARE(presenter.last().buttonTitles(), QStringList({"Aceptar"}));
        QVERIFY(presenter.tap("Aceptar"));
        QCOMPARE(cancelled, 1);

        Alerts::showAlertWithOtherButton(presenter, screen.get(), "", "¿Desea borrar el ítem?", "No", "Sí",
                                         [&] { ++confirmed; });
        // The cancel title comes first. Only the second button has a callback here, so "No" can be
        // checked only by confirmed staying at 0.
        QCOMPARE(presenter.last().buttonTitles(), QStringList({"No", "Sí"}));
        QVERIFY(presenter.tap("No"));
        QCOMPARE(confirmed, 0);
        // The tap on "No" closed the first alert, so the question has to be shown again before
        // "Sí" can be tapped.
        Alerts::showAlertWithOtherButton(presenter, screen.get(), "", "¿Desea borrar el ítem?", "No", "Sí",
                                         [&] { ++confirmed; });
        QVERIFY(presenter.tap("Sí"));
        QCOMPARE(confirmed, 1);
    }

    void confirmationAddsCancelFirst()
    {
        // The prefix tells which of the two callbacks ran and the rest which title it was given,
        // so swapped callbacks would show up.
        QString tapped;
        Alerts::showConfirmationAlert(
            presenter, screen.get(), "Error en la carga de datos", "", "Intentar de nuevo", "Trabajar en local",
            [&](const AlertResponse &r) { tapped = "default:" + r.actionTitle; },
            [&](const AlertResponse &r) { tapped = "cancel:" + r.actionTitle; });
        // The arguments name the default button first, but the alert lists the cancel button
        // first.
        QCOMPARE(presenter.last().buttonTitles(), QStringList({"Trabajar en local", "Intentar de nuevo"}));
        QCOMPARE(presenter.last().alert.actions.first().style, AlertActionStyle::Cancel);
        QVERIFY(presenter.tap("Intentar de nuevo"));
        QCOMPARE(tapped, QStringLiteral("default:Intentar de nuevo"));
    }

    void textPromptHandsOverTheTypedText_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("received");
        QTest::newRow("name") << QStringList{"Pedido bar Sol"} << "Pedido bar Sol";
        // Accepting an untouched field must still call the callback, with an empty text.
        QTest::newRow("nothing typed") << QStringList{} << "";
    }
    void textPromptHandsOverTheTypedText()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, received);
        // Optional, to tell a callback that never ran (no value) from one that ran with an empty
        // text.
        std::optional<QString> accepted;
        // The closing 7 is the tag for the text field, read back below; the two empty arguments
        // before it leave out the cancel callback and the edit filter.
        Alerts::showTextInputAlert(presenter, screen.get(), QStringLiteral("Guardar como"), QStringLiteral("Nombre:"),
                                   "Guardar", [&](const QString &text) { accepted = text; }, "Cancelar", {}, {}, 7);
        QCOMPARE(presenter.last().alert.textFields.size(), 1);
        QCOMPARE(presenter.last().alert.textFields.first().tag, std::optional<int>(7));
        // Here the accepting button comes first and cancel second, the reverse of the confirmation
        // alert.
        QCOMPARE(presenter.last().buttonTitles(), QStringList({"Guardar", "Cancelar"}));
        QVERIFY(presenter.tap("Guardar", typed));
        QCOMPARE(accepted, std::optional<QString>(received));
    }

    void textPromptCancelWithoutCallbackOnlyCloses()
    {
        bool accepted = false;
        Alerts::showTextInputAlert(presenter, screen.get(), std::nullopt, std::nullopt, "Guardar",
                                   [&](const QString &) { accepted = true; }, "Cancelar");
        // A missing title must stay missing and not turn into an empty one.
        QVERIFY(!presenter.last().alert.title.has_value());
        // Text is supplied along with the tap on purpose: cancelling must not hand it over, and
        // having no cancel callback must do no harm.
        QVERIFY(presenter.tap("Cancelar", {"x"}));
        QVERIFY(!accepted);
        QVERIFY(!presenter.open());
    }

    void realDialogTakesTypedTextAndFiltersEdits()
    {
        WidgetAlertPresenter real;
        QString accepted;
        // The last argument decides on each edit and allows at most five characters, counting the
        // space.
        Alerts::showTextInputAlert(
            real, screen.get(), QStringLiteral("Nuevo producto"), std::nullopt, "Guardar",
            [&](const QString &text) { accepted = text; }, "Cancelar", {},
            [](const QString &text) { return text.size() <= 5; });
        QDialog *dialog = screen->findChild<QDialog *>("alertDialog");
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 2000);
        auto *field = dialog->findChild<QLineEdit *>("alertTextField0");
        QVERIFY(field);
        // Types one character at a time. "Cana " is five long and accepted; adding "d" would make
        // six and is refused, and so is each letter after it, so the field stays at "Cana ".
        QTest::keyClicks(field, "Cana doble");
        QCOMPARE(field->text(), QStringLiteral("Cana "));
        // Button names are numbered in the order of the actions, so 0 is "Guardar".
        QTest::mouseClick(dialog->findChild<QPushButton *>("alertButton0"), Qt::LeftButton);
        QCOMPARE(accepted, QStringLiteral("Cana "));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 2000);
    }

    void realDialogEscapeIsTheCancelButton()
    {
        WidgetAlertPresenter real;
        int cancelled = 0;
        Alerts::showAlertWithCancel(real, screen.get(), "Error", "No hay conexión a internet.", "Aceptar",
                                    [&] { ++cancelled; });
        QDialog *dialog = screen->findChild<QDialog *>("alertDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>("alertMessage")->text(), QStringLiteral("No hay conexión a internet."));
        // No button is clicked: Escape alone must run the cancel callback, and exactly once.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(cancelled, 1);
    }

    void realAlertIsASheetInsideTheScreensWindow()
    {
        // A screen embedded deep in the window: the sheet belongs to the window itself.
        auto *inner = new QWidget(screen.get());
        auto *embedded = new QWidget(inner);
        inner->show();
        embedded->show();
        WidgetAlertPresenter real;
        // The alert is given the innermost widget, yet the search below starts at the window,
        // since the sheet is expected to be the window's direct child.
        Alerts::showAlertWithCancel(real, embedded, "Error", "No hay conexión a internet.", "Aceptar", [] {});
        QDialog *sheet = screen->findChild<QDialog *>("alertDialog");
        QVERIFY(sheet);
        // The sheet has to be an ordinary child widget, not a top-level window of its own.
        QVERIFY(!sheet->isWindow());
        QCOMPARE(sheet->parentWidget(), screen.get());
        QTRY_VERIFY_WITH_TIMEOUT(sheet->isVisible(), 2000);
        // A child's geometry is in its parent's coordinates, so covering the whole window means
        // equality with rect(), here 400 by 300 at the origin.
        QCOMPARE(sheet->geometry(), screen->rect());
        // It follows the window and stays above what the window shows.
        screen->resize(500, 350);
        // Compared without waiting: the sheet has to follow within the resize itself, not at some
        // later turn of the event loop.
        QCOMPARE(sheet->geometry(), screen->rect());
        // The point is the centre of the 500 by 350 window. childAt() returns the innermost widget
        // there, so the answer may be the sheet or something inside it; "inner" or "embedded"
        // would mean the sheet had slipped behind.
        QCOMPARE(screen->childAt(250, 175) == sheet || sheet->isAncestorOf(screen->childAt(250, 175)), true);
        QTest::keyClick(sheet, Qt::Key_Escape);
        // Waits until the sheet is gone from the window's children, which is stronger than being
        // hidden.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->findChild<QDialog *>("alertDialog"), 2000);
    }

    void realSheetTellsAssistiveToolsWhatItIs_data()
    {
        QTest::addColumn<bool>("actionSheet");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        // The role travels as an int, which saves registering the enum as a test data type.
        QTest::newRow("alert") << false << "Error" << "No hay conexión a internet." << int(QAccessible::AlertMessage)
                               << "Error";
        // Without a title the message serves twice: as the name and, in the check below, still as
        // the description.
        QTest::newRow("alert without title: the message names it")
            << false << "" << "No se puede utilizar la ubicación, está deshabilitada." << int(QAccessible::AlertMessage)
            << "No se puede utilizar la ubicación, está deshabilitada.";
        QTest::newRow("action sheet") << true << "Seleccione la opción más aproximada" << ""
                                      << int(QAccessible::Dialog) << "Seleccione la opción más aproximada";
    }
    void realSheetTellsAssistiveToolsWhatItIs()
    {
        QFETCH(bool, actionSheet);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(int, role);
        QFETCH(QString, name);
        WidgetAlertPresenter real;
        Alert alert;
        alert.style = actionSheet ? Alert::Style::ActionSheet : Alert::Style::Alert;
        // An empty column leaves the optional unset, so the row tests a missing title and not one
        // that is present but blank.
        if (!title.isEmpty())
            alert.title = title;
        if (!message.isEmpty())
            alert.message = message;
        alert.actions.append(AlertAction{QStringLiteral("Aceptar"), AlertActionStyle::Cancel, {}});
        real.present(screen.get(), alert);
        QDialog *sheet = screen->findChild<QDialog *>("alertDialog");
        QVERIFY(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(sheet->isVisible(), 2000);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(sheet);
        QVERIFY(accessible);
        QCOMPARE(int(accessible->role()), role);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->text(QAccessible::Description), message);
        // Its buttons are reached through it, as the sheet's own children.
        bool buttonFound = false;
        // Looks two levels deep, because the button may be a direct child of the sheet or sit
        // inside a container within it. A null child is skipped at both steps.
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface *child = accessible->child(i);
            for (int j = 0; child && j < child->childCount(); ++j)
                buttonFound = buttonFound || child->child(j)->text(QAccessible::Name) == QStringLiteral("Aceptar");
            buttonFound = buttonFound || (child && child->text(QAccessible::Name) == QStringLiteral("Aceptar"));
        }
        QVERIFY(buttonFound);
        // Escape answers the cancel action, the only one here, and so closes the sheet.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->findChild<QDialog *>("alertDialog"), 2000);
    }

    void realAlertShowsEveryLineOfALongMessage()
    {
        screen->resize(1024, 768);
        WidgetAlertPresenter real;
        // Long enough to wrap as well, so the title is put to the same check as the message.
        const QString title = QStringLiteral("Indique la dirección completa (incluyendo número) del local");
        const QString message = QStringLiteral("¿Desea asociar una activación a la activación realizada? "
                                               "La nueva activación tendrá el mismo día que la anterior.");
        Alerts::showAlertWithCancel(real, screen.get(), title, message, "No", [] {});
        QDialog *sheet = screen->findChild<QDialog *>("alertDialog");
        QVERIFY(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(sheet->isVisible(), 2000);
        for (const char *name : {"alertTitle", "alertMessage"}) {
            auto *label = sheet->findChild<QLabel *>(name);
            QVERIFY(label);
            // Wrapped onto several lines, and given the height those lines need.
            QVERIFY(label->heightForWidth(label->width()) > label->fontMetrics().height());
            // heightForWidth() gives the height the wrapped text needs at the label's present
            // width; anything less would cut off lines. The label's name is printed on failure, as
            // the loop checks two of them.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), name);
        }
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->findChild<QDialog *>("alertDialog"), 2000);
    }

    void returnPressesThePreferredButton_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("save as: save, not cancel") << "text" << "Guardar";
        QTest::newRow("yes/no question: the safe no") << "question" << "No";
        QTest::newRow("retry offer: try again") << "retry" << "Intentar de nuevo";
        QTest::newRow("one button") << "notice" << "Aceptar";
    }
    void returnPressesThePreferredButton()
    {
        QFETCH(QString, kind);
        QFETCH(QString, pressed);
        WidgetAlertPresenter real;
        QString tapped;
        // Every callback that is passed writes its own button's title, so a wrong button shows up
        // by name.
        if (kind == "text")
            Alerts::showTextInputAlert(real, screen.get(), QStringLiteral("Guardar como"), QStringLiteral("Nombre:"),
                                       "Guardar", [&](const QString &) { tapped = "Guardar"; }, "Cancelar",
                                       [&](const AlertResponse &) { tapped = "Cancelar"; });
        else if (kind == "question")
            Alerts::showAlertWithOtherButton(real, screen.get(), "", "¿Desea borrar el ítem?", "No", "Sí",
                                             [&] { tapped = "Sí"; });
        else if (kind == "retry")
            Alerts::showConfirmationAlert(real, screen.get(), "Error en la carga de datos", "", "Intentar de nuevo",
                                          "Trabajar en local", [&](const AlertResponse &) { tapped = "Intentar de nuevo"; },
                                          [&](const AlertResponse &) { tapped = "Trabajar en local"; });
        else
            Alerts::showAlertWithCancel(real, screen.get(), "Error", "Sin conexión", "Aceptar", [&] { tapped = "Aceptar"; });
        QDialog *sheet = screen->findChild<QDialog *>("alertDialog");
        QVERIFY(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(sheet->isVisible(), 2000);
        screen->activateWindow();
        // Focus exists only in an active window. Without this wait focusWidget() could be null and
        // the key would have no target.
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused && sheet->isAncestorOf(focused));
        // Goes to whichever widget the sheet gave the focus, as a typed key would, and not
        // straight to the expected button.
        QTest::keyClick(focused, Qt::Key_Return);
        if (kind == "question")
            QCOMPARE(tapped, QString()); // "No" only closes
        else
            QCOMPARE(tapped, pressed);
        // In the question row this is what shows that Return was heard, as tapped stays empty
        // there whether "No" was pressed or nothing was.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->findChild<QDialog *>("alertDialog"), 2000);
    }

    // Every kind of alert the screens show, over a screen whose "Borrar" had the focus:
    // the sheet takes the focus, Tab and Backtab go round inside it, a key answers the
    // sheet's button (Space the default one, which has the focus, Return the default one,
    // Escape the cancel one where there is one) and nothing behind it ever hears a key.
    void openSheetOwnsTheKeyboard_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("answered"); // the button the key taps; empty: the sheet stays
        const QList<QPair<QString, QStringList>> kinds{
            // kind, then what Space, Return and Escape tap
            {"notice", {"Aceptar", "Aceptar", "Aceptar"}},
            {"yes/no question", {"No", "No", "No"}},
            {"retry offer", {"Intentar de nuevo", "Intentar de nuevo", "Trabajar en local"}},
            {"update needed", {"No", "No", "No"}},
            {"save as", {"", "Guardar", "Cancelar"}}, // Space types into its field
            {"action sheet", {"A4", "A4", "Cancelar"}},
            {"without cancel", {"Continuar", "Continuar", ""}},
        };
        // The order has to match the answers above: answers.at(0) belongs to Space, at(1) to
        // Return and at(2) to Escape.
        const QList<QPair<const char *, int>> keys{
            {"Space", Qt::Key_Space}, {"Return", Qt::Key_Return}, {"Escape", Qt::Key_Escape}};
        // Each kind is crossed with each key: 7 kinds times 3 keys make 21 rows, named like "save
        // as, Escape".
        for (const auto &[kind, answers] : kinds) {
            for (int k = 0; k < keys.size(); ++k)
                QTest::addRow("%s, %s", qPrintable(kind), keys.at(k).first) << kind << keys.at(k).second << answers.at(k);
        }
    }
    void openSheetOwnsTheKeyboard()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QFETCH(QString, answered);
        // Stands for the screen behind the sheet. It is a button because a key that got through,
        // such as Space, would click it and be counted in erased.
        auto *erase = new QPushButton(QStringLiteral("Borrar"), screen.get());
        erase->show();
        int erased = 0;
        connect(erase, &QPushButton::clicked, erase, [&] { ++erased; });
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        // Must come before the alert is shown: the last check expects the focus to return to the
        // widget that had it then.
        erase->setFocus();
        QVERIFY(erase->hasFocus());

        WidgetAlertPresenter real;
        const auto none = [] {};
        if (kind == "notice") {
            Alerts::showOneButtonAlert(real, screen.get(), QStringLiteral("Información"),
                                       QStringLiteral("Sube tu carta en PDF"));
        } else if (kind == "yes/no question") {
            Alerts::showAlertWithOtherButton(real, screen.get(), QStringLiteral("Atención"),
                                             QStringLiteral("¿Desea borrar todos los datos introducidos en la carta actual?"),
                                             "No", "Sí", none);
        } else if (kind == "retry offer") {
            // Both callbacks are empty, so the buttons must work without them; the answer is read
            // from the dialog's finished signal instead.
            Alerts::showConfirmationAlert(real, screen.get(), "Error en la carga de datos", "", "Intentar de nuevo",
                                          "Trabajar en local", {}, {});
        } else if (kind == "update needed") {
            Alerts::showRequestErrorAlert(real, screen.get(), nullptr, updateError("https://velmo.es/app"), std::nullopt,
                                          true, "Incidencia", &opener);
        } else if (kind == "save as") {
            Alerts::showTextInputAlert(real, screen.get(), QStringLiteral("Guardar como"), QStringLiteral("Nombre:"),
                                       "Guardar", {}, "Cancelar");
        } else if (kind == "action sheet") {
            Alert sheet;
            sheet.style = Alert::Style::ActionSheet;
            sheet.title = QStringLiteral("Formato");
            sheet.actions = {AlertAction{"A4", AlertActionStyle::Default, {}}, AlertAction{"A5", AlertActionStyle::Default, {}},
                             AlertAction{"Cancelar", AlertActionStyle::Cancel, {}}};
            real.present(screen.get(), sheet);
        } else {
            // There is no cancel action in this one, so Escape has nothing to answer and the sheet
            // must stay open.
            Alert alert;
            alert.title = QStringLiteral("Pedido guardado");
            alert.actions = {AlertAction{"Continuar", AlertActionStyle::Default, {}}};
            real.present(screen.get(), alert);
        }
        // A QPointer turns null once the dialog is deleted, so the checks after the key press can
        // look at it without touching freed memory.
        QPointer<QDialog> sheet = screen->findChild<QDialog *>("alertDialog");
        QVERIFY(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(sheet->isVisible(), 2000);
        QString tapped;
        // The result code is taken as the button's number: 1 looks up "alertButton1" and stores
        // its text. A code that matches no button leaves tapped empty. This works for every kind
        // of alert, whatever callbacks it was given.
        connect(sheet, &QDialog::finished, sheet, [&](int index) {
            if (auto *button = sheet->findChild<QPushButton *>(QStringLiteral("alertButton%1").arg(index)))
                tapped = button->text();
        });
        // isAncestorOf() is false for null, so focus that is lost altogether fails the check just
        // like focus that moved to "Borrar".
        const auto focusInSheet = [&] { return sheet->isAncestorOf(QApplication::focusWidget()); };
        QVERIFY(focusInSheet());
        QWidget *first = QApplication::focusWidget();

        // Round and round, both ways: the focus never leaves the sheet, and comes back to
        // where it started.
        const int stops = int(sheet->findChildren<QPushButton *>().size() + sheet->findChildren<QLineEdit *>().size());
        for (int i = 0; i < stops; ++i) {
            // Sent to the window and not to the sheet, so the key takes the route of a real one
            // and could reach the screen behind if the sheet let it.
            QTest::keyClick(screen->windowHandle(), Qt::Key_Tab);
            QVERIFY2(focusInSheet(), qPrintable(QStringLiteral("Tab %1").arg(i + 1)));
        }
        QCOMPARE(QApplication::focusWidget(), first);
        for (int i = 0; i < stops; ++i) {
            QTest::keyClick(screen->windowHandle(), Qt::Key_Backtab);
            QVERIFY2(focusInSheet(), qPrintable(QStringLiteral("Backtab %1").arg(i + 1)));
        }
        QCOMPARE(QApplication::focusWidget(), first);
        // A screen behind that asks for the focus does not get it.
        erase->setFocus();
        QCOMPARE(QApplication::focusWidget(), first);

        // The steps above brought the focus back to the first widget, so the key meets the sheet
        // in the state it opened in.
        QTest::keyClick(screen->windowHandle(), Qt::Key(key));
        QCOMPARE(erased, 0);
        QCOMPARE(tapped, answered);
        // Nothing was answered, so the sheet must still be up and hold the focus. The test ends
        // here, and cleanup() removes the sheet with the window.
        if (answered.isEmpty()) {
            QVERIFY(sheet && sheet->isVisible());
            QVERIFY(focusInSheet());
            return;
        }
        // Waits for the deletion, not just for hiding: the pointer becomes null only then.
        QTRY_VERIFY_WITH_TIMEOUT(!sheet, 2000);
        // The focus is back where it was before the sheet.
        QCOMPARE(QApplication::focusWidget(), erase);
    }

    void sharedPresenterCanBeReplaced()
    {
        auto fake = std::make_shared<RecordingAlertPresenter>();
        AlertPresenter::installShared(fake);
        QCOMPARE(&AlertPresenter::shared(), fake.get());
        // Installing null brings back the widget presenter. It also undoes the replacement, which
        // would otherwise last beyond this test, as the shared presenter belongs to the whole
        // process.
        AlertPresenter::installShared(nullptr);
        QVERIFY(dynamic_cast<WidgetAlertPresenter *>(&AlertPresenter::shared()));
    }

    void realActionSheetStacksItsButtons()
    {
        WidgetAlertPresenter real;
        Alert sheet;
        sheet.style = Alert::Style::ActionSheet;
        sheet.title = QStringLiteral("Formato");
        QString chosen;
        // Both actions store the title from the response, so chosen names the button that really
        // answered.
        for (const QString &title : {QStringLiteral("A4"), QStringLiteral("A5")})
            sheet.actions.append(AlertAction{title, AlertActionStyle::Default,
                                             [&](const AlertResponse &r) { chosen = r.actionTitle; }});
        sheet.actions.append(AlertAction{QStringLiteral("Cancelar"), AlertActionStyle::Cancel, {}});
        real.present(screen.get(), sheet);
        QDialog *dialog = screen->findChild<QDialog *>("alertDialog");
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 2000);
        auto *first = dialog->findChild<QPushButton *>("alertButton0");
        auto *second = dialog->findChild<QPushButton *>("alertButton1");
        // Tops are compared, so two buttons side by side in one row would fail.
        QVERIFY(second->geometry().top() > first->geometry().top());
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(chosen, QStringLiteral("A5"));
    }

    // Tags, not the layout or the order of creation, decide where the focus goes next: from tag 1
    // to tag 2, and nowhere from there, because tag 3 is a label.
    void focusMovesToTheNextTag()
    {
        auto *form = new QWidget(screen.get());
        auto *layout = new QVBoxLayout(form);
        auto *first = new QLineEdit(form);
        auto *second = new QLineEdit(form);
        auto *label = new QLabel("fin", form);
        // The casts give the braced list a single element type; with mixed pointer types the loop
        // would not compile.
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(second), static_cast<QWidget *>(label)})
            layout->addWidget(w);
        ViewTags::setTag(first, 1);
        ViewTags::setTag(second, 2);
        ViewTags::setTag(label, 3);
        form->show();
        screen->activateWindow();
        // A field in an inactive window does not report hasFocus(), so the checks below depend on
        // this.
        QVERIFY(QTest::qWaitForWindowActive(screen.get(), 2000));
        first->setFocus();
        QVERIFY(Alerts::focusNextTextField(screen.get(), first));
        QTRY_VERIFY_WITH_TIMEOUT(second->hasFocus(), 2000);
        // The next tag exists but belongs to no text field: the call must return false and also
        // take the focus away from the current field.
        QVERIFY(!Alerts::focusNextTextField(screen.get(), second));
        QVERIFY(!second->hasFocus());
        // Confirms that the label can be found by its tag, so the refusal above was due to its
        // kind and not to a missing view.
        QCOMPARE(ViewTags::viewWithTag(screen.get(), 3), label);
    }
};

// Creates a full QApplication, which widgets and their key and focus events need.
QTEST_MAIN(TestAlerts)
#include "tst_alerts.moc"
