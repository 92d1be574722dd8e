#include "platform/ui/KeyboardScope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

namespace {
bool within(const QWidget *scope, const QWidget *widget)
{
    return widget && (widget == scope || scope->isAncestorOf(widget));
}

// Whether `upper` is drawn above `lower`: a widget lies above its ancestors, and of two
// branches of one parent the one raised later lies above (a parent's children are kept
// in their stacking order).
bool isAbove(const QWidget *upper, const QWidget *lower)
{
    if (upper->isAncestorOf(lower))
        return false;
    if (lower->isAncestorOf(upper))
        return true;
    QList<const QWidget *> upperChain;
    for (const QWidget *w = upper; w; w = w->parentWidget())
        upperChain.prepend(w);
    QList<const QWidget *> lowerChain;
    for (const QWidget *w = lower; w; w = w->parentWidget())
        lowerChain.prepend(w);
    qsizetype depth = 0;
    while (depth < upperChain.size() && depth < lowerChain.size() && upperChain.at(depth) == lowerChain.at(depth))
        ++depth;
    if (depth == 0 || depth >= upperChain.size() || depth >= lowerChain.size())
        return false;
    const QObjectList &siblings = upperChain.at(depth - 1)->children();
    return siblings.indexOf(upperChain.at(depth)) > siblings.indexOf(lowerChain.at(depth));
}

bool takesTabFocus(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
           && !widget->focusProxy();
}

// The widgets of `scope` that Tab visits, in the window's focus order.
QList<QWidget *> tabStops(QWidget *scope)
{
    QList<QWidget *> stops;
    QWidget *w = scope;
    do {
        if (within(scope, w) && takesTabFocus(w))
            stops.append(w);
        w = w->nextInFocusChain();
    } while (w && w != scope);
    return stops;
}

class KeyboardGuard : public QObject {
public:
    static KeyboardGuard &instance()
    {
        // Parented to the application, so it goes with it; made on the first owner.
        static QPointer<KeyboardGuard> guard;
        if (!guard) {
            guard = new KeyboardGuard(qApp);
            qApp->installEventFilter(guard);
        }
        return *guard;
    }

    void add(QWidget *owner)
    {
        if (m_owners.contains(owner))
            return;
        m_owners.insert(owner);
        connect(owner, &QObject::destroyed, this, [this, owner] {
            m_owners.remove(owner);
            m_focusBefore.remove(owner);
            m_lastFocus.remove(owner);
        });
        if (owner->isVisible())
            ownerShown(owner);
    }

    QWidget *ownerOf(const QWidget *window, const QWidget *leaving = nullptr) const
    {
        QWidget *top = nullptr;
        for (QWidget *owner : m_owners) {
            if (owner == leaving || owner->window() != window || !owner->isVisible())
                continue;
            if (!top || isAbove(owner, top))
                top = owner;
        }
        return top;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return keyEvent(watched, event);
        case QEvent::FocusIn:
            return focusIn(watched, static_cast<QFocusEvent *>(event)->reason());
        case QEvent::FocusOut:
            if (watched == m_bounced) {
                // It never heard that it had the focus.
                m_bounced = nullptr;
                return true;
            }
            return false;
        case QEvent::Show:
            if (auto *owner = asOwner(watched))
                ownerShown(owner);
            return false;
        case QEvent::Hide:
            if (auto *owner = asOwner(watched))
                ownerHidden(owner);
            return false;
        default:
            return false;
        }
    }

private:
    explicit KeyboardGuard(QObject *parent)
        : QObject(parent)
    {
    }

    QWidget *asOwner(QObject *object) const
    {
        auto *widget = static_cast<QWidget *>(object);
        return object->isWidgetType() && m_owners.contains(widget) ? widget : nullptr;
    }

    bool keyEvent(QObject *watched, QEvent *event)
    {
        if (!watched->isWidgetType())
            return false;
        auto *receiver = static_cast<QWidget *>(watched);
        QWidget *owner = ownerOf(receiver->window());
        if (!owner || within(owner, receiver))
            return false;
        event->accept();
        // A key the owner's widgets left unanswered goes no further back (nor does one
        // handed to the owner below).
        if (m_forwarding || within(owner, QApplication::focusWidget()))
            return true;
        // The focus was behind the owner after all: it comes into the owner, and so does
        // the key.
        QWidget *target = focusInto(owner, Qt::OtherFocusReason);
        if (target) {
            const std::unique_ptr<QEvent> copy(event->clone());
            m_forwarding = true;
            QCoreApplication::sendEvent(target, copy.get());
            m_forwarding = false;
        }
        return true;
    }

    bool focusIn(QObject *watched, Qt::FocusReason reason)
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *owner = ownerOf(widget->window());
        if (!owner)
            return false;
        if (within(owner, widget)) {
            m_lastFocus.insert(owner, widget);
            return false;
        }
        // A widget behind asks for the focus (Tab walked out of the owner, a screen behind
        // focused a field of its own): the focus stays in the owner, Tab wrapping round.
        m_bounced = widget;
        focusInto(owner, reason);
        return true;
    }

    // Gives the focus to a widget of `owner`: its first Tab stop for Tab, its last for
    // Backtab, else the one that had it last, else the owner itself when it takes the
    // focus (a sheet that opens puts no control of its own in the way of a key: not a
    // field that opens its picker, nor a button that erases the order), else its first
    // Tab stop. Answers it (null: none).
    QWidget *focusInto(QWidget *owner, Qt::FocusReason reason)
    {
        const QList<QWidget *> stops = tabStops(owner);
        const bool tab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        QWidget *target = nullptr;
        if (reason == Qt::BacktabFocusReason && !stops.isEmpty())
            target = stops.last();
        else if (!tab) {
            QWidget *last = m_lastFocus.value(owner);
            if (last && last->isVisible() && last->isEnabled() && within(owner, last))
                target = last;
            else if (owner->focusPolicy() != Qt::NoFocus && owner->isEnabled())
                target = owner;
        }
        if (!target && !stops.isEmpty())
            target = stops.first();
        if (target)
            target->setFocus(tab ? reason : Qt::OtherFocusReason);
        return target;
    }

    void ownerShown(QWidget *owner)
    {
        if (ownerOf(owner->window()) != owner)
            return;
        QWidget *focused = owner->window()->focusWidget();
        if (within(owner, focused))
            return;
        m_focusBefore.insert(owner, focused);
        m_lastFocus.remove(owner);
        focusInto(owner, Qt::OtherFocusReason);
    }

    void ownerHidden(QWidget *owner)
    {
        QWidget *window = owner->window();
        // The window itself going keeps everything for when it comes back.
        if (!window->isVisible())
            return;
        QWidget *focused = window->focusWidget();
        const QPointer<QWidget> before = m_focusBefore.take(owner);
        if (focused && !within(owner, focused))
            return;
        QWidget *next = ownerOf(window, owner);
        if (before && before->window() == window && before->isVisible() && before->isEnabled() && !within(owner, before)
            && (!next || within(next, before))) {
            before->setFocus(Qt::OtherFocusReason);
        } else if (next) {
            focusInto(next, Qt::OtherFocusReason);
        } else if (focused) {
            // Rather no focus than whatever comes next in the window (a button that erases
            // the order, say).
            focused->clearFocus();
        }
    }

    QSet<QWidget *> m_owners;
    QHash<QWidget *, QPointer<QWidget>> m_focusBefore;
    QHash<QWidget *, QPointer<QWidget>> m_lastFocus;
    QPointer<QWidget> m_bounced;
    bool m_forwarding = false;
};

class ReturnPresses : public QObject {
public:
    explicit ReturnPresses(QAbstractButton *button)
        : QObject(button)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
            return false;
        auto *button = static_cast<QAbstractButton *>(watched);
        if (!button->isEnabled())
            return false;
        key->accept();
        button->click();
        return true;
    }
};

class EscapePresses : public QObject {
public:
    EscapePresses(QWidget *owner, QAbstractButton *cancel)
        : QObject(owner)
        , m_cancel(cancel)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Reached by the keys the focused widget inside leaves to its parents (a field,
        // a button, a list: none of them takes Escape).
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        key->accept();
        if (m_cancel && m_cancel->isVisible() && m_cancel->isEnabled())
            m_cancel->click();
        return true;
    }

private:
    QPointer<QAbstractButton> m_cancel;
};
}

void KeyboardScope::ownWhileShown(QWidget *owner)
{
    if (owner)
        KeyboardGuard::instance().add(owner);
}

void KeyboardScope::pressOnReturn(QAbstractButton *button)
{
    if (button)
        button->installEventFilter(new ReturnPresses(button));
}

void KeyboardScope::pressOnEscape(QWidget *owner, QAbstractButton *cancel)
{
    if (owner && cancel)
        owner->installEventFilter(new EscapePresses(owner, cancel));
}
