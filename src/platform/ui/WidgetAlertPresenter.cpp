#include "platform/ui/WidgetAlertPresenter.h"

#include "platform/ui/KeyboardScope.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The accessible role a sheet announces itself with, kept on the sheet.
const char *const accessibleRoleProperty = "velmoAccessibleRole";

// A sheet inside the window is a plain child widget to the accessibility tree, which
// would present it as an unnamed dialog: this gives it the role of what it is (an
// alert, or a dialog of choices for an action sheet). Its name and description are the
// widget's accessible name (the title) and description (the message).
QAccessibleInterface *sheetAccessible(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(accessibleRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
}

void installSheetAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&sheetAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

class AlertDialog : public QDialog {
public:
    AlertDialog(QWidget *parent, Alert alert)
        : QDialog(parent ? parent->window() : nullptr)
        , m_alert(std::move(alert))
        , m_host(parent ? parent->window() : nullptr)
    {
        // Before anything that an assistive tool hears of, so that it is told of the
        // sheet as what it is from the start.
        installSheetAccessibility();
        setProperty(accessibleRoleProperty,
                    int(m_alert.style == Alert::Style::Alert ? QAccessible::AlertMessage : QAccessible::Dialog));
        // Without a title (a bare message), the message names the sheet.
        const QString title = m_alert.title.value_or(QString());
        const QString message = m_alert.message.value_or(QString());
        setAccessibleName(title.isEmpty() ? message : title);
        setAccessibleDescription(message);
        setObjectName(QStringLiteral("alertDialog"));
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(m_alert.title.value_or(QString()));

        QWidget *panel = this;
        if (m_host) {
            // A sheet inside the app's window rather than a window of its own: a separate
            // dialog window can end up behind the app's, which then looks frozen.
            setWindowFlags(Qt::Widget);
            setGeometry(m_host->rect());
            m_host->installEventFilter(this);
            // Not being a window of its own, the sheet keeps the keyboard from the screens
            // it covers itself.
            KeyboardScope::ownWhileShown(this);
            auto *backdrop = new QVBoxLayout(this);
            backdrop->setContentsMargins(24, 24, 24, 24);
            panel = new QFrame(this);
            m_panel = panel;
            panel->setObjectName(QStringLiteral("alertPanel"));
            // In the app's colours, so that its texts keep the app's text colour.
            panel->setStyleSheet(QStringLiteral(
                "#alertPanel { background: palette(alternate-base); border: 1px solid palette(mid); border-radius: 14px; }"));
            panel->setMinimumWidth(300);
            panel->setMaximumWidth(qMax(300, m_host->width() * 2 / 3));
            panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
            backdrop->addStretch();
            backdrop->addWidget(panel, 0, Qt::AlignHCenter);
            backdrop->addStretch();
        } else {
            setWindowModality(Qt::ApplicationModal);
        }

        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(20, 18, 20, 14);
        layout->setSpacing(10);
        if (m_alert.title) {
            auto *title = new QLabel(*m_alert.title, panel);
            title->setObjectName(QStringLiteral("alertTitle"));
            title->setAlignment(Qt::AlignCenter);
            title->setWordWrap(true);
            QFont font = title->font();
            font.setBold(true);
            title->setFont(font);
            layout->addWidget(title);
        }
        if (m_alert.message) {
            auto *message = new QLabel(*m_alert.message, panel);
            message->setObjectName(QStringLiteral("alertMessage"));
            message->setAlignment(Qt::AlignCenter);
            message->setWordWrap(true);
            layout->addWidget(message);
        }
        for (int i = 0; i < m_alert.textFields.size(); ++i)
            layout->addWidget(makeField(i, panel));

        // Two buttons of an alert sit side by side; more, or any action sheet, stack.
        const bool sideBySide = m_alert.style == Alert::Style::Alert && m_alert.actions.size() <= 2;
        auto *buttons = new QBoxLayout(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        for (int i = 0; i < m_alert.actions.size(); ++i)
            buttons->addWidget(makeButton(i, panel));
        layout->addLayout(buttons);
    }

    // The button that Return presses: the first plain one (in "Guardar como" that is
    // "Guardar"), else the cancel button, so a question answered by Return never takes
    // the destructive choice.
    QPushButton *preferredButton() const
    {
        int preferred = -1;
        for (int i = 0; i < m_alert.actions.size() && preferred < 0; ++i) {
            if (m_alert.actions.at(i).style == AlertActionStyle::Default)
                preferred = i;
        }
        for (int i = 0; i < m_alert.actions.size() && preferred < 0; ++i) {
            if (m_alert.actions.at(i).style == AlertActionStyle::Cancel)
                preferred = i;
        }
        if (preferred < 0 && !m_alert.actions.isEmpty())
            preferred = 0;
        return preferred < 0 ? nullptr : findChild<QPushButton *>(QStringLiteral("alertButton%1").arg(preferred));
    }

    void showSheet()
    {
        if (QPushButton *preferred = preferredButton())
            preferred->setDefault(true);
        if (m_host) {
            fitPanel();
            raise();
        }
        open();
        // A screen reader reads an alert out as it appears.
        if (m_alert.style == Alert::Style::Alert) {
            QAccessibleEvent shown(this, QAccessible::Alert);
            QAccessible::updateAccessibility(&shown);
        }
        if (!m_fields.isEmpty())
            m_fields.first()->setFocus();
        else if (QPushButton *preferred = preferredButton())
            preferred->setFocus();
        else
            setFocus();
    }

    // A wrapped text's height depends on the width it gets; the layout alone sizes the
    // panel from a guessed width and cuts off the last line of a long title or message.
    void fitPanel()
    {
        if (!m_panel || !m_panel->layout())
            return;
        const int widest = qMax(300, m_host->width() * 2 / 3);
        const int width = qBound(300, m_panel->sizeHint().width(), widest);
        m_panel->setFixedWidth(width);
        if (m_panel->layout()->hasHeightForWidth())
            m_panel->setFixedHeight(m_panel->layout()->totalHeightForWidth(width));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_host && event->type() == QEvent::Resize) {
            setGeometry(m_host->rect());
            fitPanel();
        }
        return QDialog::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *event) override
    {
        if (!m_host) {
            QDialog::paintEvent(event);
            return;
        }
        // The window behind stays visible, dimmed, as under a sheet.
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 110));
    }

    void reject() override
    {
        for (int i = 0; i < m_alert.actions.size(); ++i) {
            if (m_alert.actions.at(i).style == AlertActionStyle::Cancel) {
                tap(i);
                return;
            }
        }
    }

private:
    QLineEdit *makeField(int index, QWidget *panel)
    {
        const AlertTextField &config = m_alert.textFields.at(index);
        auto *field = new QLineEdit(panel);
        field->setObjectName(QStringLiteral("alertTextField%1").arg(index));
        field->setPlaceholderText(config.placeholder);
        field->setText(config.text);
        if (config.tag)
            field->setProperty("tag", *config.tag);
        if (!config.capitalizeSentences)
            field->setInputMethodHints(Qt::ImhNoAutoUppercase);
        if (config.secure)
            field->setEchoMode(QLineEdit::Password);
        if (config.shouldChange) {
            // Keep the last accepted text, so a refused edit puts it back.
            field->setProperty("acceptedText", config.text);
            const auto filter = config.shouldChange;
            connect(field, &QLineEdit::textEdited, field, [field, filter](const QString &text) {
                if (filter(text)) {
                    field->setProperty("acceptedText", text);
                } else {
                    const int cursor = field->cursorPosition();
                    const QString previous = field->property("acceptedText").toString();
                    field->setText(previous);
                    field->setCursorPosition(qMin(cursor, int(previous.size())));
                }
            });
        }
        m_fields.append(field);
        return field;
    }

    QPushButton *makeButton(int index, QWidget *panel)
    {
        const AlertAction &action = m_alert.actions.at(index);
        auto *button = new QPushButton(action.title, panel);
        button->setObjectName(QStringLiteral("alertButton%1").arg(index));
        button->setAutoDefault(false);
        if (action.style == AlertActionStyle::Destructive)
            button->setStyleSheet(QStringLiteral("color: #FF4A4A;"));
        if (action.style == AlertActionStyle::Cancel) {
            QFont font = button->font();
            font.setBold(true);
            button->setFont(font);
        }
        connect(button, &QPushButton::clicked, this, [this, index] { tap(index); });
        return button;
    }

    void tap(int index)
    {
        if (m_tapped)
            return;
        m_tapped = true;
        AlertResponse response;
        response.actionIndex = index;
        response.actionTitle = m_alert.actions.at(index).title;
        response.actionStyle = m_alert.actions.at(index).style;
        for (QLineEdit *field : m_fields)
            response.texts.append(field->text());
        const auto handler = m_alert.actions.at(index).handler;
        // The alert is gone before the handler runs, so the handler may show another.
        done(index);
        if (handler)
            handler(response);
    }

    Alert m_alert;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_panel;
    QList<QLineEdit *> m_fields;
    bool m_tapped = false;
};
}

void WidgetAlertPresenter::present(QWidget *screen, const Alert &alert)
{
    auto *dialog = new AlertDialog(screen, alert);
    dialog->showSheet();
}
