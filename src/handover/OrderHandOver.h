#pragma once

#include "session/NetworkResponses.h"
#include "core/base/OrderKey.h"
#include "core/base/OrderRequestType.h"
#include "storage/DraftSyncRecords.h"
#include "storage/OrderDiskManager.h"
#include "storage/StoredOrderKey.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QStringView>

#include <functional>
#include <cstddef>
#include <iterator>
#include <optional>

// An alert of the hand-over: `title` (none: an alert without one), `message`, the one
// button `button`, and `then` once it is tapped.
struct OrderAlert {
    std::optional<QString> title;
    QString message;
    QString button = QStringLiteral("Aceptar");
    std::function<void()> then = {};
};

// What a send screen shows of an order's hand-over. The hand-over decides and gives the
// screen what to show, its texts included; the screen shows it and hands back what the
// user answered.
class OrderHandOverDisplay {
public:
    virtual ~OrderHandOverDisplay() = default;

    virtual void showAlert(const OrderAlert &alert) = 0;
    // An alert with `title`, `message` and the one button "Aceptar".
    void showMessage(const QString &title, const QString &message) { showAlert(OrderAlert{title, message}); }
    // A question whose `cancelTitle` closes it and runs `onCancel` (when given), and whose
    // `otherTitle` runs `onOther`.
    virtual void askQuestion(const QString &title, const QString &message, const QString &cancelTitle,
                             const QString &otherTitle, std::function<void()> onOther,
                             std::function<void()> onCancel = {}) = 0;
    // An offer after a refusal: `cancelTitle` only closes it, the default `actionTitle`
    // runs `onAction`.
    virtual void offerAction(const QString &title, const QString &message, const QString &actionTitle,
                             const QString &cancelTitle, std::function<void()> onAction) = 0;
    // The name of a new draft ("Guardar como"): `onName` takes what was typed.
    virtual void askDraftName(std::function<void(const QString &name)> onName) = 0;
    // A request that failed, as the shared request-failure alert titled `title` tells it
    // (an update-needed answer as its update alert, whatever the title).
    virtual void showRequestFailure(const NetworkError &error, const std::optional<QStringList> &messages,
                                    const QString &title) = 0;
    // The screen's veil while the hand-over works; a kind whose veil is the section's
    // own never asks.
    virtual void showVeil(bool shown) = 0;
    // The order is placed: from now on the place button opens `orderURL`.
    virtual void showPlacedOrder(const QUrl &orderURL) = 0;
    // The document the server rendered for a preview (empty: the answer named none).
    virtual void showPreview(const QUrl &previewURL) = 0;
};

// The order kinds, and where they differ on their way to the back office. Everything
// else (the in-flight guard, the veil, the keys, the request-failure alert, the draft of
// "Guardar como") is the same road for all of them.
//
// | kind          | an order that fails its checks          | no connection, before sending           | a request that never reached the back office | a failed placing is titled     | a placing the server took is told as
// |---------------|-----------------------------------------|-----------------------------------------|-----------------------------------------------|--------------------------------|------------------------------------------------
// | brochure      | "Pedido incompleto", "Aceptar"          | placing to the outbox ("Sin enviar");   | the same offline road                         | "El pedido no se puede         | "Éxito" with the server's "message"
// |               |                                         | preview "Error"/"No hay conexión a      |                                               | realizar"                      |
// |               |                                         | internet."; cloud save local, handed to |                                               |                                |
// |               |                                         | the background uploader                 |                                               |                                |
// | textile       | "Pedido incompleto", "Aceptar"          | as the brochure, no background uploader | the same offline road                         | "… realizar"                   | "Éxito" / "Pedido realizado correctamente."
// | selling sheet | (no check)                              | refused: "Error" / "No hay conexión a   | the request-failure alert                     | "… realizar"                   | no title / "Pedido enviado correctamente"; the
// |               |                                         | internet."                              |                                               |                                | draft's file goes
// | promotion     | "¡Atención!", "Ok"                      | refused: "Error" / "No hay conexión a   | the request-failure alert                     | "… generar"                    | no title / "Pedido realizado correctamente",
// |               |                                         | internet."                              |                                               |                                | button "Ok"
// | activation    | "Atención", "Aceptar"                   | not looked at: the request goes         | the request-failure alert                     | "… realizar"                   | "Éxito" / "Pedido realizado correctamente. ",
// |               |                                         |                                         |                                               |                                | or the question to relate another activation
// | saved order   | (none)                                  | refused: "No se ha podido enviar el     | "… realizar" with the messages, offering      | (the offer, not the alert)     | "Éxito" / "Pedido realizado correctamente.";
// | ("Enviar")    |                                         | pedido" / "Sin conexión a internet"     | "Editar pedido"                               |                                | the stored file goes
//
// A preview is titled "El pedido no se puede previsualizar" and a cloud save "… sincronizar"
// for every kind that has them. The table the code reads is orderKindPolicies below.
enum class OrderKind : quint8 { brochure, textile, sellingSheet, promotion, activation, savedOrder };

// What a kind does without a connection, looked at before anything is sent.
enum class WithoutConnection : quint8 {
    offlineRoad, // the outbox, the refused preview, the local save (sendOrderOffline)
    refuse,      // an alert of the kind's own texts; nothing is sent
    send,        // not looked at: the request goes and fails as any other
};

struct OrderKindPolicy {
    OrderKind kind;
    WithoutConnection withoutConnection;
    // A request that never reached the back office takes the offline road (else it is a
    // failure as any other).
    bool unreachableIsOffline;
    // The title and the button of the alert that lists what an order lacks.
    QStringView incompleteTitle;
    QStringView incompleteButton;
    // The refusal's texts, for WithoutConnection::refuse.
    QStringView noConnectionTitle;
    QStringView noConnectionText;
    // What follows "El pedido no se puede " when a placing fails.
    QStringView placingFailureVerb;
};

inline constexpr OrderKindPolicy orderKindPolicies[] = {
    {OrderKind::brochure, WithoutConnection::offlineRoad, true, u"Pedido incompleto", u"Aceptar", {}, {}, u"realizar"},
    {OrderKind::textile, WithoutConnection::offlineRoad, true, u"Pedido incompleto", u"Aceptar", {}, {}, u"realizar"},
    {OrderKind::sellingSheet, WithoutConnection::refuse, false, {}, {}, u"Error", u"No hay conexión a internet.",
     u"realizar"},
    {OrderKind::promotion, WithoutConnection::refuse, false, u"¡Atención!", u"Ok", u"Error",
     u"No hay conexión a internet.", u"generar"},
    {OrderKind::activation, WithoutConnection::send, false, u"Atención", u"Aceptar", {}, {}, u"realizar"},
    {OrderKind::savedOrder, WithoutConnection::refuse, false, {}, {}, u"No se ha podido enviar el pedido",
     u"Sin conexión a internet", u"realizar"},
};

constexpr bool policiesFollowTheKinds()
{
    for (std::size_t row = 0; row < std::size(orderKindPolicies); ++row) {
        if (orderKindPolicies[row].kind != OrderKind(row))
            return false;
    }
    return std::size(orderKindPolicies) == std::size_t(OrderKind::savedOrder) + 1;
}
static_assert(policiesFollowTheKinds(), "one row for every order kind, in the order of OrderKind");

constexpr const OrderKindPolicy &orderKindPolicy(OrderKind kind)
{
    return orderKindPolicies[std::size_t(kind)];
}

// The hand-over of one order to the back office: the steps every order kind takes alike.
// A kind derives from it, checks its editing state, builds its request and posts it; the
// road after that is this one, as the kind's row of the table above has it: the look at
// the connection, the answer by what was asked, the failure (for some kinds a back
// office out of reach is being offline), the offline road with its outbox, and the named
// draft of "Guardar como". Main thread only; it never touches a widget.
class OrderHandOver : public QObject {
    Q_OBJECT
public:
    // "El pedido no se puede " and what was asked: the kind's verb for a placing
    // ("realizar", "generar"), "previsualizar" or "sincronizar".
    static QString failureTitle(OrderRequestType requestType, OrderKind kind = OrderKind::brochure);

    OrderKind kind() const { return m_kind; }

    // An order is on its way to the server: nothing more is sent until it answers.
    bool requestInFlight() const { return m_requestInFlight; }

    // What a kind says when a draft cannot be written.
    struct DraftTexts {
        QString savingTitle; // a new draft (and a name too long)
        QString notSaved;
        QString overwritingTitle; // a draft of the same name replaced
        QString notOverwritten;
    };

protected:
    OrderHandOver(OrderKind kind, OrderHandOverDisplay &display, QObject *parent = nullptr);

    // What the steps below leave to the kind.
    // The veil while the hand-over works (the display's unless the kind has its own).
    virtual void setVeil(bool shown);
    // A placing without a connection, for a kind whose road without one is the offline
    // road: the kind keeps its order in the outbox (keepUnsentOrder).
    virtual void keepInOutbox() {}
    // A cloud save that did not reach the server: the kind may hand it on to a later
    // upload.
    virtual void handCloudSaveToBackground() {}
    // A placing the server took, before the user is told.
    virtual void orderPlaced() {}
    // A placing is settled, taken or refused by an answer about it: the kind's next
    // placing is another order, under a new key. A placing whose outcome is unknown (no
    // answer, a 5xx, a gateway's time-out, an answer that confirms nothing) keeps its key.
    virtual void placingSettled() {}

    OrderHandOverDisplay &display() const { return m_display; }
    // The key a request goes under: a placing the order's `placingKey` (every tap until
    // an answer settles it), a preview a new one each time (it places nothing), a cloud
    // save the key of the draft it saves.
    static std::optional<QString> requestKey(OrderRequestType requestType, const QString &placingKey,
                                             const std::optional<QString> &draftKey);
    void setRequestInFlight(bool inFlight) { m_requestInFlight = inFlight; }

    // The kind's alert of what the order lacks, `errors` one a line, when there are any;
    // true when the order may go on.
    bool acceptsOrder(const QStringList &errors);
    // The kind's look at the connection before `requestType` is sent: true when the
    // request may go; otherwise the kind's road without a connection has been taken.
    bool mayGoOut(OrderRequestType requestType);
    // A request leaves: the veil, and nothing more is sent until it is answered.
    void startRequest();
    // Its answer or failure came back.
    void endRequest();
    // The request cannot go out: nothing was built to send.
    void refuseUnbuiltOrder(OrderRequestType requestType);
    // A cloud save that stays on the device for now: "Guardado sólo localmente".
    void tellSavedOnlyLocally();
    // Without a connection: a placing goes to the outbox, a preview is only refused, a
    // cloud save stays on the device (its draft is written already).
    void sendOrderOffline(OrderRequestType requestType);
    // The server's answer to what was asked: the order's page, the preview's document, or
    // the number of the saved order, which `numbered` hands to the order. `placedMessage`
    // is what a placing tells the user.
    void handleAnswer(OrderRequestType requestType, const std::optional<QUrl> &urlOrder,
                      const std::optional<QUrl> &urlPDF, std::optional<qint64> orderId, const QString &placedMessage,
                      const std::function<void(qint64 orderId)> &numbered);
    // A failed request: one that never reached the back office takes the offline road
    // where the kind has one (nothing of it arrived, so keeping the order sends no second
    // copy); any other is told under failureTitle, and a cloud save is handed on all the
    // same. A refused placing is settled.
    void handleFailure(OrderRequestType requestType, const NetworkError &error, const std::optional<QStringList> &messages);
    // The failure callback of a request this hand-over started: the request ends and its
    // failure goes to handleFailure (nothing once the hand-over is gone).
    std::function<void(const NetworkError &, const std::optional<QStringList> &)>
    failureHandler(OrderRequestType requestType);

    // The outbox: `order` (nothing when it could not be built) under a key of its own,
    // the first free of "Sin enviar", "Sin enviar(1)", …
    template <StorableOrder T>
    void keepUnsentOrder(const std::function<std::optional<T>()> &build)
    {
        setVeil(true);
        std::optional<T> order = build();
        // The order the outbox keeps, under the key its copies and its sending will carry:
        // the placing's own (the kind builds it with it), so that the outbox's sending of an
        // order whose earlier placing went unanswered is that same order.
        if (order && (!order->idempotencyKey || order->idempotencyKey->isEmpty()))
            order->idempotencyKey = OrderKey::make();
        const std::optional<QString> name = order ? OrderDiskManager::shared().saveUnsentOrder(*order) : std::nullopt;
        setVeil(false);
        reportUnsentOrder(name);
    }

    // "Guardar como" with the name typed: `draft` (nothing when it could not be built)
    // becomes the draft `name`, after a question when one of that name exists, and then
    // goes on with `written`. An empty name does nothing; `nameChosen` hands the name
    // to the editing state first, which keeps it whatever follows.
    template <StorableOrder T>
    void saveDraftNamed(const QString &name, std::optional<T> draft, const DraftTexts &texts,
                        const std::function<void(const QString &)> &nameChosen,
                        const std::function<void(const T &)> &written)
    {
        if (name.isEmpty())
            return;
        // The field stops at the limit; a name that reaches here longer all the same is
        // refused before anything changes.
        if (name.toUtf8().size() > OrderDiskManager::maximumNameLength) {
            display().showMessage(texts.savingTitle, nameTooLongText());
            return;
        }
        nameChosen(name);
        if (!draft || !OrderDiskManager::isAcceptableNewName(name)) {
            display().showMessage(texts.savingTitle, texts.notSaved);
            return;
        }
        draft->filename = name;
        const OrderDiskManager &disk = OrderDiskManager::shared();
        const T named = *draft;
        if (disk.orderExists<T>(name, OrderDiskManager::DirectoryName::draft)) {
            QPointer<OrderHandOver> self(this);
            display().askQuestion(QStringLiteral("Atención"),
                                  QStringLiteral("Ya existe un archivo con ese nombre. ¿desea sobrescribirlo?"),
                                  QStringLiteral("No"), QStringLiteral("Sí"), [self, named, texts, written] {
                                      if (self)
                                          self->writeDraft(named, true, texts, written);
                                  });
            return;
        }
        writeDraft(named, false, texts, written);
    }

private:
    template <StorableOrder T>
    void writeDraft(T draft, bool replacing, const DraftTexts &texts, const std::function<void(const T &)> &written)
    {
        const OrderDiskManager &disk = OrderDiskManager::shared();
        const QString fileName = *draft.filename + QLatin1Char('.') + QLatin1String(OrderDiskManager::fileExtension);
        if (replacing)
            keepUnconfirmedDraftKey(draft, fileName);
        setVeil(true);
        const bool done = replacing ? disk.overwriteOrder(draft, fileName, OrderDiskManager::DirectoryName::draft)
                                    : disk.saveOrder(*draft.filename, draft, OrderDiskManager::DirectoryName::draft);
        setVeil(false);
        if (!done) {
            display().showMessage(replacing ? texts.overwritingTitle : texts.savingTitle,
                                  OrderDiskManager::failedSaveText(replacing ? texts.notOverwritten : texts.notSaved));
            return;
        }
        written(draft);
    }

    // The draft replaced went to the cloud and no answer said what became of it: the
    // server may hold it under its key. Saved again under that name it is the same draft
    // in the cloud, and keeps that key, so the server keeps one.
    template <StorableOrder T>
    static void keepUnconfirmedDraftKey(T &draft, const QString &fileName)
    {
        const auto directory = OrderDiskManager::DirectoryName::draft;
        const std::optional<T> replaced = OrderDiskManager::shared().loadOrder<T>(fileName, directory);
        if (!replaced)
            return;
        const QString key = storedOrderKey(*replaced, directory, fileName);
        if (DraftSyncRecords::of<T>().isUnconfirmed(fileName, key))
            draft.idempotencyKey = key;
    }

    void reportUnsentOrder(const std::optional<QString> &name);
    static QString nameTooLongText();

    const OrderKind m_kind;
    OrderHandOverDisplay &m_display;
    bool m_requestInFlight = false;
};
