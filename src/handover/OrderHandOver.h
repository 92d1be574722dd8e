#pragma once

#include "session/NetworkResponses.h"
#include "core/base/OrderKey.h"
#include "core/base/OrderRequestType.h"
#include "storage/DraftPlacingKey.h"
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
    // The place button tapped once the order is placed: its page, outside the app.
    virtual void openPlacedOrder(const QUrl &orderURL) = 0;
    // The document the server rendered for a preview (empty: the answer named none).
    virtual void showPreview(const QUrl &previewURL) = 0;
};

// The order kinds, and where they differ on their way to the back office. Everything
// else (the in-flight guard, the veil, the keys, the request-failure alert, the draft of
// "Guardar como") is the same road for all of them.
//
// | kind          | an order that fails its checks | no connection, before sending            | a request that never reached the back office
// |---------------|--------------------------------|------------------------------------------|------------------------------------------------
// | brochure      | "Pedido incompleto", "Aceptar" | placing to the outbox ("Sin enviar");    | the same offline road
// |               |                                | preview "Error"/"No hay conexión a       |
// |               |                                | internet."; cloud save local, handed to  |
// |               |                                | the background uploader                  |
// | textile       | "Pedido incompleto", "Aceptar" | as the brochure, no background uploader  | the same offline road
// | selling sheet | (no check)                     | refused: "Error" / "No hay conexión a    | the request-failure alert
// |               |                                | internet."                               |
// | promotion     | "¡Atención!", "Ok"             | refused: "Error" / "No hay conexión a    | the request-failure alert
// |               |                                | internet."                               |
// | activation    | "Atención", "Aceptar"          | not looked at: the request goes          | the request-failure alert
// | saved order   | (none)                         | refused: "No se ha podido enviar el      | as any failure: the offer "Editar pedido"
// | ("Enviar")    |                                | pedido" / "Sin conexión a internet"      |
//
// | kind          | a failed placing is told as          | a placing the server took is told as         | a refusal inside a 200 answer
// |---------------|--------------------------------------|----------------------------------------------|-------------------------------
// | brochure      | "El pedido no se puede realizar"     | "Éxito" with the server's "message"          | (not read)
// | textile       | "… realizar"                         | "Éxito" / "Pedido realizado correctamente."  | (not read)
// | selling sheet | "… realizar"                         | no title / "Pedido enviado correctamente";   | "¡Atención!" with its "errors",
// |               |                                      | the draft's file goes                        | "Ok"; the draft stays
// | promotion     | "… generar"                          | no title / "Pedido realizado correctamente", | "¡Atención!" with its "errors",
// |               |                                      | "Ok"                                         | "Ok"; the placing is settled
// | activation    | "… realizar"                         | "Éxito" / "Pedido realizado correctamente. " | (not read)
// |               |                                      | with the quota's sentence, or the question   |
// |               |                                      | to relate another activation                 |
// | saved order   | "… realizar" with the messages, one  | "Éxito" / "Pedido realizado correctamente."; | (not read)
// |               | a line, offering "Editar pedido"     | the stored file goes                         |
// |               | (an update-needed answer: its alert) |                                              |
//
// | kind          | a placing's 200 without the order's page     | a preview without a document | once placed, the place button
// |---------------|----------------------------------------------|------------------------------|------------------------------
// | brochure      | "Error" / "No hay url para ver el pedido     | "Error" / "No hay url que    | opens the order's page
// |               | realizado. Contacte con soporte." instead of | previsualizar. …"            |
// |               | "Éxito"                                      |                              |
// | textile       | as the brochure                              | as the brochure              | opens the order's page
// | selling sheet | (not read): "Pedido enviado correctamente"   | opens the preview, empty     | (the draft is gone)
// | promotion     | (not read): "Pedido realizado correctamente" | nothing more is shown        | places again: another order
// | activation    | "Éxito", then "Error" / "No hay url para ver | (no preview)                 | opens the order's document
// |               | el pedido realizado. …"                      |                              |
// | saved order   | (not read): "Éxito", the stored file goes    | (no preview)                 | (the row is gone)
//
// A 200 whose body decodes is the back office's word about the order: it took it (or,
// with "errors" where the kind reads them, refused it), whatever else the answer leaves
// out. A number, a page or the counters missing change only what is told, never whether
// the order went: an empty object decodes to an answer with every field none, and the
// back office that sends it has the order. A body that does not decode (empty, a page, a
// value of the wrong type) says nothing of the order: a failure whose outcome is unknown.
// Such a failure (no answer, a 5xx, a body that does not decode) keeps the placing's key;
// a refusal, and every 200 that decodes, settle it. A preview is titled "El pedido no se
// puede previsualizar" and a cloud save "… sincronizar" for every kind that has them. The
// table the code reads is orderKindPolicies below.
enum class OrderKind : quint8 { brochure, textile, sellingSheet, promotion, activation, savedOrder };

// What a kind does without a connection, looked at before anything is sent.
enum class WithoutConnection : quint8 {
    offlineRoad, // the outbox, the refused preview, the local save (sendOrderOffline)
    refuse,      // an alert of the kind's own texts; nothing is sent
    send,        // not looked at: the request goes and fails as any other
};

// What a failed placing is told as.
enum class FailedPlacing : quint8 {
    alert,       // the request-failure alert, titled failureTitle
    offerToEdit, // an offer titled failureTitle with the messages, one a line: "Editar pedido"
                 // opens the order to edit, "Cancelar" only closes (the update-needed answer
                 // is its own alert all the same)
};

// What a placing's 200 that names no page of the placed order ("url_order", the
// activation's "url") shows.
enum class PlacedWithoutPage : quint8 {
    toldInstead, // "Error" / "No hay url para ver el pedido realizado. Contacte con soporte."
                 // in place of the success
    toldAfter,   // the success, and once it is read that same "Error"
    notRead,     // the kind reads no page: the success alone
};

// What a preview answered without a document shows.
enum class PreviewWithoutDocument : quint8 {
    told,       // "Error" / "No hay url que previsualizar. Contacte con soporte."
    opensEmpty, // the preview opens all the same, on no document
    nothing,    // nothing more
    noPreview,  // the kind has no preview
};

struct OrderKindPolicy {
    OrderKind kind;
    WithoutConnection withoutConnection;
    // A request that never reached the back office takes the offline road (else it is a
    // failure as any other).
    bool unreachableIsOffline;
    // The title and the button of the alert that lists what an order lacks.
    QStringView incompleteTitle = {};
    QStringView incompleteButton = {};
    // The refusal's texts, for WithoutConnection::refuse.
    QStringView noConnectionTitle = {};
    QStringView noConnectionText = {};
    // What follows "El pedido no se puede " when a placing fails, and how it is told.
    QStringView placingFailureVerb;
    FailedPlacing failedPlacing;
    // The alert of a placing the server took: its title (empty: none), its text (empty:
    // the answer's own "message") and its button.
    QStringView placedTitle = {};
    QStringView placedText = {};
    QStringView placedButton;
    // A 200 answer carrying "errors" is a refusal told under this title with this button;
    // empty: a 200 is never read as one.
    QStringView refusalTitle = {};
    QStringView refusalButton = {};
    // What a placing's 200 without the placed order's page shows.
    PlacedWithoutPage placedWithoutPage;
    PreviewWithoutDocument previewWithoutDocument;
    // Once the order is placed, the place button opens the placed order's page (instead
    // of placing another).
    bool placedOrderOpensPage;
};

inline constexpr OrderKindPolicy orderKindPolicies[] = {
    {.kind = OrderKind::brochure,
     .withoutConnection = WithoutConnection::offlineRoad,
     .unreachableIsOffline = true,
     .incompleteTitle = u"Pedido incompleto",
     .incompleteButton = u"Aceptar",
     .placingFailureVerb = u"realizar",
     .failedPlacing = FailedPlacing::alert,
     .placedTitle = u"Éxito",
     .placedButton = u"Aceptar",
     .placedWithoutPage = PlacedWithoutPage::toldInstead,
     .previewWithoutDocument = PreviewWithoutDocument::told,
     .placedOrderOpensPage = true},
    {.kind = OrderKind::textile,
     .withoutConnection = WithoutConnection::offlineRoad,
     .unreachableIsOffline = true,
     .incompleteTitle = u"Pedido incompleto",
     .incompleteButton = u"Aceptar",
     .placingFailureVerb = u"realizar",
     .failedPlacing = FailedPlacing::alert,
     .placedTitle = u"Éxito",
     .placedText = u"Pedido realizado correctamente.",
     .placedButton = u"Aceptar",
     .placedWithoutPage = PlacedWithoutPage::toldInstead,
     .previewWithoutDocument = PreviewWithoutDocument::told,
     .placedOrderOpensPage = true},
    {.kind = OrderKind::sellingSheet,
     .withoutConnection = WithoutConnection::refuse,
     .unreachableIsOffline = false,
     .noConnectionTitle = u"Error",
     .noConnectionText = u"No hay conexión a internet.",
     .placingFailureVerb = u"realizar",
     .failedPlacing = FailedPlacing::alert,
     .placedTitle = {},
     .placedText = u"Pedido enviado correctamente",
     .placedButton = u"Aceptar",
     .refusalTitle = u"¡Atención!",
     .refusalButton = u"Ok",
     .placedWithoutPage = PlacedWithoutPage::notRead,
     .previewWithoutDocument = PreviewWithoutDocument::opensEmpty,
     .placedOrderOpensPage = false},
    {.kind = OrderKind::promotion,
     .withoutConnection = WithoutConnection::refuse,
     .unreachableIsOffline = false,
     .incompleteTitle = u"¡Atención!",
     .incompleteButton = u"Ok",
     .noConnectionTitle = u"Error",
     .noConnectionText = u"No hay conexión a internet.",
     .placingFailureVerb = u"generar",
     .failedPlacing = FailedPlacing::alert,
     .placedTitle = {},
     .placedText = u"Pedido realizado correctamente",
     .placedButton = u"Ok",
     .refusalTitle = u"¡Atención!",
     .refusalButton = u"Ok",
     .placedWithoutPage = PlacedWithoutPage::notRead,
     .previewWithoutDocument = PreviewWithoutDocument::nothing,
     .placedOrderOpensPage = false},
    {.kind = OrderKind::activation,
     .withoutConnection = WithoutConnection::send,
     .unreachableIsOffline = false,
     .incompleteTitle = u"Atención",
     .incompleteButton = u"Aceptar",
     .placingFailureVerb = u"realizar",
     .failedPlacing = FailedPlacing::alert,
     // The quota's sentence follows, after a space that stays without it too.
     .placedTitle = u"Éxito",
     .placedText = u"Pedido realizado correctamente.",
     .placedButton = u"Aceptar",
     .placedWithoutPage = PlacedWithoutPage::toldAfter,
     .previewWithoutDocument = PreviewWithoutDocument::noPreview,
     .placedOrderOpensPage = true},
    {.kind = OrderKind::savedOrder,
     .withoutConnection = WithoutConnection::refuse,
     .unreachableIsOffline = false,
     .noConnectionTitle = u"No se ha podido enviar el pedido",
     .noConnectionText = u"Sin conexión a internet",
     .placingFailureVerb = u"realizar",
     .failedPlacing = FailedPlacing::offerToEdit,
     .placedTitle = u"Éxito",
     .placedText = u"Pedido realizado correctamente.",
     .placedButton = u"Aceptar",
     .placedWithoutPage = PlacedWithoutPage::notRead,
     .previewWithoutDocument = PreviewWithoutDocument::noPreview,
     .placedOrderOpensPage = false},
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

    // A tap on the place button once the order is placed, in a kind whose button then
    // opens the placed order's page: the display opens it, and nothing is placed (true).
    bool opensPlacedOrder();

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
    // "Editar pedido" in the offer after a failed placing (FailedPlacing::offerToEdit):
    // what opens the order to edit, taken when the offer is made.
    virtual std::function<void()> editingOffer() const { return {}; }

    OrderHandOverDisplay &display() const { return m_display; }
    // The key a request goes under: a placing the order's `placingKey` (every tap until
    // an answer settles it, on whatever road: the next tap then goes under the next key,
    // which `placingKey` takes), a preview a new one each time (it places nothing), a
    // cloud save the key of the draft it saves, which its sender moves on (cloudSaveKey)
    // once an answer has settled it. An answer that says nothing of the order (none, a
    // 5xx, a body that does not decode) settles nothing.
    static std::optional<QString> requestKey(OrderRequestType requestType, QString &placingKey,
                                             const std::optional<QString> &draftKey);
    // The key the order's next placing goes under, which `placingKey` takes: itself until
    // an answer settles it, then the next (SettledOrderKeys::unsettled). What the outbox
    // keeps and what "Guardar como" hands to the draft is this one.
    static QString currentPlacingKey(QString &placingKey);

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
    // the number of the saved order, which `numbered` hands to the order. `answerMessage`
    // is the answer's own "message", for a kind whose placing tells it.
    void handleAnswer(OrderRequestType requestType, const std::optional<QUrl> &urlOrder,
                      const std::optional<QUrl> &urlPDF, std::optional<qint64> orderId, const QString &answerMessage,
                      const std::function<void(qint64 orderId)> &numbered);
    // The 200 answer of a placing without the placed order's page, as the kind's row has
    // it: true when it is told in place of the success (which then is not told).
    bool toldWithoutPage(const std::optional<QUrl> &orderPage);
    // The "Error" of a placed order without its page, told after the success.
    void tellNoOrderPage();
    // The refusal a 200 answer carries (its "errors"), for a kind that reads one: told,
    // and true; false when there is none or the kind does not read it.
    bool tellsRefusal(const std::optional<QString> &refusal);
    // The kind's alert of a placing the server took; `text` replaces the row's (the
    // answer's own "message", the activation's quota sentence), `then` follows its tap.
    OrderAlert placedAlert(const std::optional<QString> &text = std::nullopt, std::function<void()> then = {}) const;
    // The order is placed, its page `orderURL`: the display shows it, and the place
    // button opens it from now on where the kind's row has it so.
    void showPlacedOrder(const QUrl &orderURL);
    // A preview's answer: its document, or what the kind shows without one.
    void showPreviewAnswer(const std::optional<QUrl> &document);
    // A failed request: one that never reached the back office takes the offline road
    // where the kind has one (nothing of it arrived, so keeping the order sends no second
    // copy); any other is told under failureTitle as the kind's row has it (the alert, or
    // the offer to edit the order), and a cloud save is handed on all the same. A refused
    // placing is settled.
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
        // The outbox's file is that placing now: a draft kept from the order from here on
        // is another one (DraftPlacingKey::adopt).
        if (name)
            DraftPlacingKey::noteKeptInOutbox(*order->idempotencyKey);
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
        if (DraftSyncRecords::of<T>().isUnconfirmed(fileName, cloudSaveKey(key)))
            draft.idempotencyKey = key;
    }

    void reportUnsentOrder(const std::optional<QString> &name);
    static QString nameTooLongText();

    const OrderKind m_kind;
    OrderHandOverDisplay &m_display;
    bool m_requestInFlight = false;
    // The page of the order placed, which the place button opens from then on.
    std::optional<QUrl> m_placedOrder;
};
