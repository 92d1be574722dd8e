#include "platform/http/TransferPool.h"

#include "platform/http/SystemProxy.h"

#include <QPointer>
#include <QSocketNotifier>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include <sys/socket.h>
#include <unistd.h>

namespace http {

namespace {
void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int defaultPort(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool fetchable(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

bool sameOrigin(const QUrl &from, const QUrl &to)
{
    return to.scheme() == from.scheme() && to.host().compare(from.host(), Qt::CaseInsensitive) == 0
        && defaultPort(to) == defaultPort(from);
}

bool carriesField(const HeaderList &fields, QByteArrayView name)
{
    return std::any_of(fields.cbegin(), fields.cend(),
                       [name](const auto &field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
}

long wholeSeconds(std::chrono::milliseconds duration)
{
    return long(std::max<qint64>(1, (duration.count() + 999) / 1000));
}

TransferPool::Failure failureOf(CURLcode code, bool tooLarge)
{
    using Failure = TransferPool::Failure;
    if (tooLarge)
        return Failure::tooLarge;
    switch (code) {
    case CURLE_OK:
        return Failure::none;
    case CURLE_OPERATION_TIMEDOUT:
        return Failure::timedOut;
    case CURLE_FILESIZE_EXCEEDED:
        return Failure::tooLarge;
    case CURLE_COULDNT_CONNECT:
    case CURLE_PROXY:
        return Failure::cannotConnect;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return Failure::hostNotFound;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
        return Failure::secureConnection;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_FAIL_REWIND:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return Failure::connectionLost;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return Failure::refused;
    case CURLE_ABORTED_BY_CALLBACK:
        return Failure::cancelled;
    default:
        return Failure::malformed;
    }
}
}

namespace {
struct OnceSends {
    std::mutex mutex;
    int underWay = 0;
    quint64 nextWatch = 1;
    std::vector<std::pair<quint64, std::function<void()>>> watches;
};

OnceSends &onceSends()
{
    static OnceSends sends;
    return sends;
}

std::atomic<int> onceSendsUnderWay{0};
}

bool OnceSendsUnderWay::any()
{
    return onceSendsUnderWay.load(std::memory_order_acquire) > 0;
}

OnceSendsUnderWay::Watch OnceSendsUnderWay::watch(std::function<void()> resumed)
{
    OnceSends &sends = onceSends();
    std::lock_guard lock(sends.mutex);
    const quint64 id = sends.nextWatch++;
    sends.watches.emplace_back(id, std::move(resumed));
    return id;
}

void OnceSendsUnderWay::unwatch(Watch watch)
{
    OnceSends &sends = onceSends();
    std::lock_guard lock(sends.mutex);
    std::erase_if(sends.watches, [watch](const auto &entry) { return entry.first == watch; });
}

void OnceSendsUnderWay::began()
{
    OnceSends &sends = onceSends();
    std::lock_guard lock(sends.mutex);
    onceSendsUnderWay.store(++sends.underWay, std::memory_order_release);
}

void OnceSendsUnderWay::ended()
{
    OnceSends &sends = onceSends();
    // Under the lock: a watcher that has unwatched is never called after.
    std::lock_guard lock(sends.mutex);
    onceSendsUnderWay.store(--sends.underWay, std::memory_order_release);
    if (sends.underWay > 0)
        return;
    for (const auto &[id, resumed] : sends.watches)
        resumed();
}

struct TransferPool::Transfer {
    CURL *easy = nullptr;
    Request request;
    Completion completion;
    bool once = false;
    // Counted in OnceSendsUnderWay (a send that was handed to curl) until it has completed.
    bool countedAsOnce = false;
    bool keepHeaders = false;
    bool follows = false;
    int redirects = 0;
    qint64 cap = 0;
    QByteArray body;
    HeaderList headers;
    // How much of the request's body curl has taken.
    qsizetype bodyOffset = 0;
    bool tooLarge = false;
    // Whether the empty line that ends the answer's header came: curl takes a connection
    // closed within the header for an answer without a body.
    bool headerEnded = false;
    // When a byte of it last moved (once its connection is ready); none before.
    std::optional<std::chrono::steady_clock::time_point> lastActivity;
    bool silent = false;
    // When it was handed to curl: it waits from here for a connection ready to carry it.
    std::chrono::steady_clock::time_point added;
    curl_slist *fields = nullptr;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        // Dropped without its completion (the pool destroyed under it).
        if (countedAsOnce)
            OnceSendsUnderWay::ended();
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(fields);
    }
};

struct TransferPool::Watch {
    std::unique_ptr<QSocketNotifier> read;
    std::unique_ptr<QSocketNotifier> write;
    // A connection of the pool's own: its notifiers stay, turned off, while it waits in
    // curl's cache between two requests, and go when it closes.
    bool connection = false;
};

struct TransferPool::Callbacks {
    static int socket(CURL *, curl_socket_t socket, int what, void *pool, void *)
    {
        static_cast<TransferPool *>(pool)->watchSocket(socket, what);
        return 0;
    }
    static int timer(CURLM *, long milliseconds, void *data)
    {
        auto *pool = static_cast<TransferPool *>(data);
        if (milliseconds < 0)
            pool->m_timer->stop();
        else
            pool->m_timer->start(int(std::min<long>(milliseconds, 24L * 3600 * 1000)));
        return 0;
    }
    static curl_socket_t openSocket(void *pool, curlsocktype, curl_sockaddr *address)
    {
        auto *self = static_cast<TransferPool *>(pool);
        const curl_socket_t opened = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (opened != CURL_SOCKET_BAD) {
            ++self->m_openSockets;
            std::unique_ptr<Watch> &watch = self->m_watches[qintptr(opened)];
            if (!watch)
                watch = std::make_unique<Watch>();
            watch->connection = true;
        }
        return opened;
    }
    static int closeSocket(void *pool, curl_socket_t socket)
    {
        auto *self = static_cast<TransferPool *>(pool);
        --self->m_openSockets;
        self->dropWatch(qintptr(socket));
        return ::close(socket);
    }
    // The answer's body as it arrives, refused the moment it would pass its cap.
    static size_t write(char *data, size_t size, size_t count, void *pointer)
    {
        auto *transfer = static_cast<Transfer *>(pointer);
        transfer->lastActivity = std::chrono::steady_clock::now();
        const qsizetype bytes = qsizetype(size * count);
        const qsizetype at = transfer->body.size();
        if (at + bytes > transfer->cap) {
            transfer->tooLarge = true;
            return 0;
        }
        const qsizetype needed = at + bytes;
        if (transfer->body.capacity() < needed) {
            curl_off_t length = -1;
            curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            qsizetype wanted = std::max<qsizetype>(transfer->body.capacity() * 2, needed);
            if (at == 0 && length > 0 && length <= transfer->cap)
                wanted = std::max<qsizetype>(needed, qsizetype(length));
            transfer->body.reserve(std::min<qsizetype>(wanted, transfer->cap));
        }
        transfer->body.append(data, bytes);
        return size_t(bytes);
    }
    static size_t header(char *data, size_t size, size_t count, void *pointer)
    {
        auto *transfer = static_cast<Transfer *>(pointer);
        transfer->lastActivity = std::chrono::steady_clock::now();
        const size_t bytes = size * count;
        const QByteArrayView line(data, qsizetype(bytes));
        // Every status line (an interim answer, a redirect) starts a new set of fields.
        if (line.startsWith("HTTP/")) {
            transfer->headers.clear();
            transfer->headerEnded = false;
        } else if (line.trimmed().isEmpty()) {
            transfer->headerEnded = true;
        }
        return bytes;
    }
    // The connection is ready and the request about to go: the silence counts from here.
    static int ready(void *pointer, char *, char *, int, int)
    {
        static_cast<Transfer *>(pointer)->lastActivity = std::chrono::steady_clock::now();
        return CURL_PREREQFUNC_OK;
    }
    // The request's body, handed over once: no seek callback exists, so curl can never
    // rewind it to send it again on another connection.
    static size_t read(char *buffer, size_t size, size_t count, void *pointer)
    {
        auto *transfer = static_cast<Transfer *>(pointer);
        transfer->lastActivity = std::chrono::steady_clock::now();
        const QByteArray &body = transfer->request.body;
        const qsizetype taken = std::min<qsizetype>(body.size() - transfer->bodyOffset, qsizetype(size * count));
        std::memcpy(buffer, body.constData() + transfer->bodyOffset, size_t(taken));
        transfer->bodyOffset += taken;
        return size_t(taken);
    }
};

TransferPool::TransferPool(QObject *parent) : TransferPool(Options{}, parent)
{
}

TransferPool::TransferPool(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_timer(new QTimer(this))
{
    initialiseCurl();
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &Callbacks::socket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &Callbacks::timer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, long(connectionsPerHost));
    curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, long(connectionsPerHost * 8));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { perform(CURL_SOCKET_TIMEOUT, 0); });
    // Silence and the wait for a connection are looked for every half of the shorter
    // bound: a transfer past its bound ends within one and a half of it.
    m_silence = new QTimer(this);
    m_silence->setInterval(
        std::max<qint64>(20, std::min(m_options.silenceTimeout, connectTimeout()).count() / 2));
    connect(m_silence, &QTimer::timeout, this, [this] { endSilentTransfers(); });
}

TransferPool::TransferPool(Options options, OnceLane, QObject *parent) : TransferPool(std::move(options), parent)
{
    m_isOnceLane = true;
    // However many orders go at once, each takes its connection as soon as it is sent.
    curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, 0L);
}

TransferPool *TransferPool::onceLane()
{
    if (!m_onceLane)
        m_onceLane = new TransferPool(m_options, OnceLane{}, this);
    return m_onceLane;
}

std::chrono::milliseconds TransferPool::connectTimeout() const
{
    return m_options.connectTimeout.value_or(m_options.silenceTimeout);
}

int TransferPool::openConnections() const
{
    return m_openSockets + (m_onceLane ? m_onceLane->openConnections() : 0);
}

TransferPool::~TransferPool()
{
    delete m_onceLane;
    m_destroying = true;
    for (const auto &[easy, transfer] : m_transfers)
        curl_multi_remove_handle(m_multi, easy);
    m_transfers.clear();
    for (void *easy : m_idleEasy)
        curl_easy_cleanup(easy);
    curl_multi_cleanup(m_multi);
    curl_slist_free_all(static_cast<curl_slist *>(m_plainFields));
    m_watches.clear();
}

void TransferPool::get(const QUrl &url, Completion completion)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->request.url = url;
    transfer->completion = std::move(completion);
    start(std::move(transfer));
}

void TransferPool::request(Request request, Completion completion)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->completion = std::move(completion);
    transfer->keepHeaders = true;
    start(std::move(transfer));
}

void TransferPool::send(OnceRequest request, Completion completion)
{
    // Kept apart from the other requests: a server holding all the host's connections
    // with slow answers would otherwise keep the order waiting while its clock runs.
    if (!m_isOnceLane) {
        onceLane()->send(std::move(request), std::move(completion));
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->completion = std::move(completion);
    transfer->keepHeaders = true;
    transfer->once = true;
    start(std::move(transfer));
}

void TransferPool::start(std::unique_ptr<Transfer> transfer)
{
    const Request &request = transfer->request;
    if (!fetchable(request.url)) {
        Answer answer;
        answer.failure = Failure::refused;
        answer.error = QStringLiteral("not an http or https address");
        complete(std::move(transfer), std::move(answer));
        return;
    }
    transfer->cap = request.maximumBodySize.value_or(m_options.limits.maximumBodySize);
    transfer->follows = !transfer->once && request.method == "GET" && request.body.isEmpty();
    // A handle of an ended transfer is taken again: a refresh of thousands of pictures
    // would otherwise set one up and tear it down (with its buffers) for each.
    CURL *easy = nullptr;
    if (!m_idleEasy.empty()) {
        easy = m_idleEasy.back();
        m_idleEasy.pop_back();
        curl_easy_reset(easy);
    } else {
        easy = curl_easy_init();
    }
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_URL, request.url.toEncoded().constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Callbacks::write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Callbacks::header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Callbacks::openSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &Callbacks::closeSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(transfer->cap));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(m_options.limits.totalTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeout().count()));
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Callbacks::ready);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, wholeSeconds(m_options.idleTimeout));
    // Chosen here, never by curl from the environment on its own: an empty proxy is a
    // direct connection.
    curl_easy_setopt(easy, CURLOPT_PROXY, proxyFor(request.url).toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (!m_options.extraCertificates.isEmpty()) {
        curl_blob blob{const_cast<char *>(m_options.extraCertificates.constData()),
                       size_t(m_options.extraCertificates.size()), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (request.acceptCompressed)
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");

    // Nothing but the caller's fields: curl would add an "Accept", a form content type
    // to a body without one, and an "Expect" that waits a second for a big body.
    const bool hasBody = !request.body.isEmpty() || request.method == "POST";
    if (request.headers.isEmpty() && !hasBody) {
        // A picture's request: the same list for all of them.
        if (!m_plainFields)
            m_plainFields = curl_slist_append(curl_slist_append(nullptr, "Accept:"), "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist *>(m_plainFields));
    } else {
        for (const auto &[name, value] : request.headers)
            transfer->fields = curl_slist_append(transfer->fields, (name + ": " + value).constData());
        if (!carriesField(request.headers, "Accept"))
            transfer->fields = curl_slist_append(transfer->fields, "Accept:");
        transfer->fields = curl_slist_append(transfer->fields, "Expect:");
        if (hasBody && !carriesField(request.headers, "Content-Type"))
            transfer->fields = curl_slist_append(transfer->fields, "Content-Type:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->fields);
    }

    if (hasBody) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Callbacks::read);
        curl_easy_setopt(easy, CURLOPT_READDATA, transfer.get());
        if (request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.constData());
    } else if (request.method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }
    // A connection of its own: a kept one that the server closed meanwhile would break
    // under the order. But for the next order of a chain (see send()).
    if (transfer->once && !m_inOnceCompletion)
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);

    if (transfer->once) {
        transfer->countedAsOnce = true;
        OnceSendsUnderWay::began();
    }
    transfer->added = std::chrono::steady_clock::now();
    curl_multi_add_handle(m_multi, easy);
    m_transfers.emplace(easy, std::move(transfer));
    if (!m_silence->isActive())
        m_silence->start();
    // Added from a completion (the next of a list as one ends): curl starts it right
    // after, not a turn of the event loop later through its timer.
    if (m_performing)
        m_kick = true;
}

void TransferPool::endSilentTransfers()
{
    const auto now = std::chrono::steady_clock::now();
    const std::chrono::milliseconds connectBound = connectTimeout();
    QList<void *> silent;
    for (const auto &[easy, transfer] : m_transfers) {
        // curl's own connect time-out does not count a request waiting for one of the
        // host's connections (all of them busy): that wait is bounded here.
        const bool past = transfer->lastActivity ? now - *transfer->lastActivity >= m_options.silenceTimeout
                                                 : now - transfer->added >= connectBound;
        if (past)
            silent.append(easy);
    }
    QPointer<TransferPool> self(this);
    for (void *easy : std::as_const(silent)) {
        if (!self)
            return;
        const auto found = m_transfers.find(easy);
        if (found == m_transfers.end())
            continue;
        found->second->silent = true;
        finish(easy, CURLE_OPERATION_TIMEDOUT);
    }
    if (self && m_transfers.empty())
        m_silence->stop();
}

void TransferPool::dropWatch(qintptr socket)
{
    const auto found = m_watches.find(socket);
    if (found == m_watches.end())
        return;
    // Its notifier may be the one whose signal is being handled.
    for (std::unique_ptr<QSocketNotifier> *notifier : {&found->second->read, &found->second->write}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            if (m_destroying)
                notifier->reset();
            else
                notifier->release()->deleteLater();
        }
    }
    m_watches.erase(found);
}

void TransferPool::watchSocket(qintptr socket, int what)
{
    if (what == CURL_POLL_REMOVE) {
        const auto found = m_watches.find(socket);
        if (found == m_watches.end())
            return;
        // A kept-alive connection is given back to curl's cache after every answer and
        // taken again by the next request: a refresh of thousands would make and drop a
        // notifier for each of them.
        if (found->second->connection) {
            for (const std::unique_ptr<QSocketNotifier> *notifier : {&found->second->read, &found->second->write}) {
                if (*notifier)
                    (*notifier)->setEnabled(false);
            }
            return;
        }
        dropWatch(socket);
        return;
    }
    std::unique_ptr<Watch> &watch = m_watches[socket];
    if (!watch)
        watch = std::make_unique<Watch>();
    const auto follow = [this, socket](std::unique_ptr<QSocketNotifier> &notifier, QSocketNotifier::Type type,
                                       bool wanted, int event) {
        if (wanted && !notifier) {
            notifier = std::make_unique<QSocketNotifier>(socket, type);
            connect(notifier.get(), &QSocketNotifier::activated, this,
                    [this, socket, event] { perform(socket, event); });
        }
        if (notifier && notifier->isEnabled() != wanted)
            notifier->setEnabled(wanted);
    };
    follow(watch->read, QSocketNotifier::Read, what & CURL_POLL_IN, CURL_CSELECT_IN);
    follow(watch->write, QSocketNotifier::Write, what & CURL_POLL_OUT, CURL_CSELECT_OUT);
}

void TransferPool::perform(qintptr socket, int events)
{
    QPointer<TransferPool> self(this);
    const bool outer = std::exchange(m_performing, true);
    int running = 0;
    curl_multi_socket_action(m_multi, curl_socket_t(socket), events, &running);
    takeFinished();
    while (self && m_kick) {
        m_kick = false;
        curl_multi_socket_action(m_multi, CURL_SOCKET_TIMEOUT, 0, &running);
        takeFinished();
    }
    if (self)
        m_performing = outer;
}

void TransferPool::takeFinished()
{
    QPointer<TransferPool> self(this);
    int left = 0;
    while (self) {
        CURLMsg *message = curl_multi_info_read(m_multi, &left);
        if (!message)
            break;
        if (message->msg == CURLMSG_DONE)
            finish(message->easy_handle, message->data.result);
    }
}

void TransferPool::finish(void *easy, int code)
{
    const auto found = m_transfers.find(easy);
    if (found == m_transfers.end())
        return;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    m_transfers.erase(found);
    curl_multi_remove_handle(m_multi, easy);

    Answer answer;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    long requestBytes = 0;
    curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &requestBytes);
    answer.requestSent = requestBytes > 0 || transfer->bodyOffset > 0;
    CURLcode result = CURLcode(code);
    if (result == CURLE_OK && !transfer->headerEnded)
        result = CURLE_PARTIAL_FILE;
    if (result == CURLE_OK) {
        const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        char *location = nullptr;
        if (redirect && transfer->follows && curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK
            && location) {
            const QUrl next = QUrl::fromEncoded(QByteArray(location));
            const QUrl &from = transfer->request.url;
            const bool allowed = sameOrigin(from, next)
                || (transfer->request.followsToOtherServers && fetchable(next)
                    && !(from.scheme() == QLatin1String("https") && next.scheme() == QLatin1String("http")));
            if (!allowed || ++transfer->redirects > maximumRedirects) {
                answer.failure = Failure::redirectRefused;
                answer.error = QStringLiteral("a redirect that is not followed");
                complete(std::move(transfer), std::move(answer));
                return;
            }
            transfer->request.url = next;
            transfer->body.clear();
            transfer->headers.clear();
            transfer->headerEnded = false;
            curl_easy_setopt(easy, CURLOPT_URL, next.toEncoded().constData());
            // Another server may go another way (no_proxy).
            curl_easy_setopt(easy, CURLOPT_PROXY, proxyFor(next).toUtf8().constData());
            curl_multi_add_handle(m_multi, easy);
            m_transfers.emplace(easy, std::move(transfer));
            return;
        }
        answer.arrived = true;
        answer.status = int(status);
        answer.body = std::move(transfer->body);
        if (transfer->keepHeaders) {
            // The fields of the last answer, as curl read them.
            struct curl_header *field = nullptr;
            while ((field = curl_easy_nextheader(easy, CURLH_HEADER, -1, field)))
                transfer->headers.append({QByteArray(field->name), QByteArray(field->value)});
        }
        answer.headers = std::move(transfer->headers);
    } else {
        answer.failure = failureOf(result, transfer->tooLarge);
        answer.error = answer.failure == Failure::tooLarge
            ? QStringLiteral("the answer is larger than %1 bytes").arg(transfer->cap)
            : QString::fromUtf8(transfer->error[0] ? transfer->error : curl_easy_strerror(result));
    }
    complete(std::move(transfer), std::move(answer));
}

void TransferPool::complete(std::unique_ptr<Transfer> transfer, Answer answer)
{
    Completion completion = std::move(transfer->completion);
    const bool once = transfer->once;
    // Ends once the completion has returned, so that the next order of a chain, sent
    // from within it, follows with no moment between them for the downloads.
    const bool counted = std::exchange(transfer->countedAsOnce, false);
    // Out of the multi handle by now: kept for the next request, a few of them.
    if (transfer->easy && m_idleEasy.size() < size_t(connectionsPerHost)) {
        m_idleEasy.push_back(transfer->easy);
        transfer->easy = nullptr;
    }
    transfer.reset();
    if (!once) {
        if (completion)
            completion(std::move(answer));
        return;
    }
    QPointer<TransferPool> self(this);
    if (completion) {
        const bool outer = std::exchange(m_inOnceCompletion, true);
        completion(std::move(answer));
        if (self)
            m_inOnceCompletion = outer;
    }
    if (counted)
        OnceSendsUnderWay::ended();
}

void TransferPool::abortAll()
{
    QPointer<TransferPool> self(this);
    if (m_onceLane)
        m_onceLane->abortAll();
    if (!self)
        return;
    auto transfers = std::move(m_transfers);
    m_transfers.clear();
    for (const auto &[easy, transfer] : transfers)
        curl_multi_remove_handle(m_multi, easy);
    for (auto &[easy, transfer] : transfers) {
        Answer answer;
        answer.failure = Failure::cancelled;
        answer.error = QStringLiteral("cancelled");
        if (self)
            complete(std::move(transfer), std::move(answer));
    }
}

}
