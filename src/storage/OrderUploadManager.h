#pragma once

#include "core/base/JSONCoders.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/http/TransferPool.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// What the chain needs of the REST client: post one stored order (its JSON object) with
// its file name and call exactly one of the two callbacks, on the main thread. The error
// of a failure does not matter to the chain, so the interface leaves it out.
class RawOrderSender {
public:
    virtual ~RawOrderSender() = default;
    virtual void sendRawOrder(const QString &fileName, const QJsonObject &order, std::function<void()> success,
                              std::function<void()> failure) = 0;
    // The same with the request made before the chain started
    // (NetworkManager::rawOrderRequest): its body, which holds the file name already, and
    // the order's key for its header.
    virtual void sendRawOrderBody(const QString &fileName, const QByteArray &body, const QString &key,
                                  std::function<void()> success, std::function<void()> failure) = 0;

    // The request sendRawOrderBody() would send now for that body and key, as it goes on
    // the wire, and the bounds it goes with: the chain then sends it by itself, from the
    // thread its previous answer arrives on. Nothing when the orders must go through
    // sendRawOrderBody() on the main thread.
    struct Wire {
        http::TransferPool::Request request;
        http::TransferPool::Options options;
    };
    virtual std::optional<Wire> rawOrderWire(const QByteArray &body, const QString &key)
    {
        Q_UNUSED(body);
        Q_UNUSED(key);
        return std::nullopt;
    }
};

// Sends copies of the stored brochure orders to the server one after the other, when the
// server asks for them. Each "UploadOrder" takes the next order (from the end of the
// list) and starts its request; each finished request, successful or not, posts
// "UploadOrder" again, then "UploadingOrderChangedProgress" with the pair (done, total),
// then leaves the caller's group once. Done counts the order whose request has just been
// started as done, so the chain ends at (total, total). It never touches an order file and keeps no record of what
// reached the server.
//
// When the sender gives every order's request as it goes on the wire (rawOrderWire()),
// the chain runs on a thread of its own: each order's request leaves from where the
// previous answer arrives, however busy the main thread is, and the main thread follows
// with the posts and the group as the answers are in. An answer the REST client would
// act on (401: a new login; 419: later) hands the rest of the chain back to the sender.
//
// The home screen keeps the manager in a shared pointer; a running request keeps it alive
// until its callback has run, and a released manager stops observing.
class OrderUploadManager : public std::enable_shared_from_this<OrderUploadManager> {
public:
    struct PendingOrder {
        QString fileName;
        // Encodes the order when its turn comes; nothing when it cannot be encoded. The
        // object, not its text: the REST client adds the file name and writes the body,
        // so text made here would only be parsed again.
        std::function<std::optional<QJsonObject>()> encode;
        // The request body, made before the chain started (the home screen makes them on
        // the worker that reads the order files, so that a turn of the chain on the main
        // thread only sends), and the order's key that goes with it. When the body is set,
        // `encode` is not called; an order that could not be encoded has neither.
        std::optional<QByteArray> body;
        QString key;
    };

    // Starts nothing; the manager observes "UploadOrder" from any sender from now on.
    template <JsonRecord T>
    static std::shared_ptr<OrderUploadManager> create(const QList<std::pair<QString, T>> &orders,
                                                      std::weak_ptr<DispatchGroup> dispatchGroup,
                                                      RawOrderSender &sender)
    {
        QList<PendingOrder> pending;
        pending.reserve(orders.size());
        // Not a structured binding: Clang 14 cannot capture one.
        for (const auto &entry : orders)
            pending.append({entry.first, [order = entry.second] { return encodeToJSONObject(order); }, std::nullopt, {}});
        return create(std::move(pending), std::move(dispatchGroup), sender);
    }
    static std::shared_ptr<OrderUploadManager> create(QList<PendingOrder> orders,
                                                      std::weak_ptr<DispatchGroup> dispatchGroup,
                                                      RawOrderSender &sender);

    ~OrderUploadManager();
    OrderUploadManager(const OrderUploadManager &) = delete;
    OrderUploadManager &operator=(const OrderUploadManager &) = delete;

    // The observer action of "UploadOrder": sends the next order, or does nothing when
    // none is left.
    void uploadOrder(const Notification &notification);

    qint64 totalNumberOfOrders() const { return m_totalNumberOfOrders; }
    qsizetype remainingOrders() const { return m_orders.size(); }

private:
    class Line;
    OrderUploadManager(QList<PendingOrder> orders, std::weak_ptr<DispatchGroup> dispatchGroup,
                       RawOrderSender &sender);
    // `lineDone`: the orders done by the line's count, when it runs.
    void finished(std::optional<qint64> lineDone = std::nullopt);
    // Starts the chain on its own thread; false when the sender cannot give every request.
    bool startLine();
    // The main thread's side of one answer of the line (or of an order it skipped).
    void lineAnswered();
    // The line stopped at an answer the sender must see: it and those after go through
    // the sender from here.
    void lineHandedBack(qsizetype remaining);
    void stopLine();

    QList<PendingOrder> m_orders;
    qint64 m_totalNumberOfOrders;
    std::weak_ptr<DispatchGroup> m_dispatchGroup;
    RawOrderSender &m_sender;
    NotificationCenter::Token m_observer = 0;
    std::unique_ptr<Line> m_line;
    bool m_lineTried = false;
    // Answers of the line the main thread has followed.
    qsizetype m_lineAnswered = 0;
};
