#include "platform/ui/WidgetAlertPresenter.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
class AlertDialog : public QDialog {
public:
    AlertDialog(QWidget *parent, Alert alert)
        : QDialog(parent ? parent->window() : nullptr)
        , m_alert(std::move(alert))
    {
        setObjectName(QStringLiteral("alertDialog"));
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        setWindowTitle(m_alert.title.value_or(QString()));

        auto *layout = new QVBoxLayout(this);
        if (m_alert.title) {
            auto *title = new QLabel(*m_alert.title, this);
            title->setObjectName(QStringLiteral("alertTitle"));
            title->setAlignment(Qt::AlignCenter);
            title->setWordWrap(true);
            QFont font = title->font();
            font.setBold(true);
            title->setFont(font);
            layout->addWidget(title);
        }
        if (m_alert.message) {
            auto *message = new QLabel(*m_alert.message, this);
            message->setObjectName(QStringLiteral("alertMessage"));
            message->setAlignment(Qt::AlignCenter);
            message->setWordWrap(true);
            layout->addWidget(message);
        }
        for (int i = 0; i < m_alert.textFields.size(); ++i)
            layout->addWidget(makeField(i));

        // Two buttons of an alert sit side by side; more, or any action sheet, stack.
        const bool sideBySide = m_alert.style == Alert::Style::Alert && m_alert.actions.size() <= 2;
        auto *buttons = new QBoxLayout(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        for (int i = 0; i < m_alert.actions.size(); ++i)
            buttons->addWidget(makeButton(i));
        layout->addLayout(buttons);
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
    QLineEdit *makeField(int index)
    {
        const AlertTextField &config = m_alert.textFields.at(index);
        auto *field = new QLineEdit(this);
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

    QPushButton *makeButton(int index)
    {
        const AlertAction &action = m_alert.actions.at(index);
        auto *button = new QPushButton(action.title, this);
        button->setObjectName(QStringLiteral("alertButton%1").arg(index));
        button->setAutoDefault(false);
        if (action.style == AlertActionStyle::Destructive)
            button->setStyleSheet(QStringLiteral("color: #d0021b;"));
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
    QList<QLineEdit *> m_fields;
    bool m_tapped = false;
};
}

void WidgetAlertPresenter::present(QWidget *screen, const Alert &alert)
{
    auto *dialog = new AlertDialog(screen, alert);
    dialog->open();
    if (!alert.textFields.isEmpty())
        dialog->findChild<QLineEdit *>(QStringLiteral("alertTextField0"))->setFocus();
}
