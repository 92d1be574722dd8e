/*
 * Loads an address and ends in one of three ways: a PDF shown in place, a web page passed to the
 * system's browser, or a blank page. load() first cancels what was under way, then either reads a
 * local file at once or sends a request whose completion picks the finishing method. m_generation
 * ties a completion to the load that started it, so a late answer to a replaced load changes
 * nothing. The content state is settled before loadFinished is emitted, so a listener can read
 * content() in its slot.
 */
#include "app/preview/PreviewWebView.h"

#include "platform/http/HttpSession.h"
#include "platform/http/PdfDocument.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/UrlOpener.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QStackedLayout>

PreviewWebView::PreviewWebView(QWidget *parent)
    : QWidget(parent)
{
    m_pages = new QStackedLayout(this);
    m_blank = new QWidget(this);
    m_message = new QLabel(this);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_document = new QPdfDocument(this);
    m_pdfView = new QPdfView(this);
    m_pdfView->setDocument(m_document);
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_pages->addWidget(m_blank);
    m_pages->addWidget(m_message);
    m_pages->addWidget(m_pdfView);
    m_pages->setCurrentWidget(m_blank);
}

PreviewWebView::~PreviewWebView()
{
    // The document reads from the buffer until it is closed.
    m_document->close();
}

bool PreviewWebView::isPdf(const QByteArray &body, const QByteArray &contentType)
{
    return http::isPdfDocument(body, contentType);
}

// Keeps one session and reuses it while the timeout stays the same, because the timeout is part of
// the configuration a session is built with. Asking for 30 s after 60 s deletes the old session
// and makes a new one.
http::Session *PreviewWebView::sessionFor(std::chrono::milliseconds timeout)
{
    if (!m_session || m_sessionTimeout != timeout) {
        // A session of its own, never the REST client's: no app headers, no token.
        delete m_session;
        http::SessionConfiguration configuration;
        configuration.timeout = timeout;
        // A document, as large as a published file may be.
        configuration.maximumBodySize = http::maximumFileBodySize;
        m_session = new http::Session(configuration, this);
        m_sessionTimeout = timeout;
    }
    return m_session;
}

// Closes the document before deleting the buffer it reads from. m_content is left alone: load()
// and fail() set it themselves.
void PreviewWebView::showEmpty()
{
    m_document->close();
    delete m_buffer;
    m_buffer = nullptr;
    m_pages->setCurrentWidget(m_blank);
}

void PreviewWebView::stop()
{
    // Raised even when nothing is loading, so a completion still on its way carries an older
    // number and is dropped.
    ++m_generation;
    // Only a load still in progress is reported as failed; a document or message already shown
    // stays as it is.
    if (m_content == Content::loading) {
        m_content = Content::empty;
        emit loadFinished(false);
    }
}

void PreviewWebView::load(const QUrl &url, std::chrono::milliseconds timeout)
{
    stop();
    // If the previous load held number 4, stop() has made it 5 and this makes it 6, so a
    // completion that captured 4 no longer matches.
    const quint64 generation = ++m_generation;
    ++m_loadCount;
    m_url = url;
    m_content = Content::loading;
    showEmpty();

    // A local file is read and shown within this call, so loadFinished is emitted before load()
    // returns. When local files are not allowed, the address goes on to the http or https check
    // below.
    if (url.isLocalFile() && m_allowsLocalFiles) {
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("the local file cannot be read"));
        const QByteArray data = file.readAll();
        if (!isPdf(data, {}))
            return fail(QStringLiteral("the local file is not a PDF document"));
        return finishWithPdf(data);
    }
    if (!UrlOpener::isWebLink(url)) {
        // The scheme alone: the rest of the address may carry a user's values.
        return fail(QStringLiteral("refused an address that is not http or https, scheme: %1")
                        .arg(url.scheme().isEmpty() ? QStringLiteral("(none)") : url.scheme()));
    }

    http::HttpRequest request;
    request.url = url;
    request.method = http::Method::get;
    sessionFor(timeout)->send(request, [this, generation](const http::RawResponse &response) {
        if (generation != m_generation)
            return;
        if (response.error)
            return fail(response.error->toString());
        QByteArray contentType;
        // The header name matches in upper or lower case; if it occurs more than once, the last
        // value wins.
        for (const auto &[name, value] : response.headers) {
            if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
                contentType = value;
        }
        const QByteArray body = response.body.value_or(QByteArray());
        if (isPdf(body, contentType))
            finishWithPdf(body);
        else
            finishWithWebPage();
    });
}

void PreviewWebView::finishWithPdf(const QByteArray &data)
{
    // Relies on showEmpty() having deleted the former buffer, which load() sees to; otherwise this
    // would lose the old one. The buffer stays a member because the document goes on reading from
    // it while it is shown.
    m_buffer = new QBuffer(this);
    m_buffer->setData(data);
    m_buffer->open(QIODevice::ReadOnly);
    m_document->load(m_buffer);
    if (m_document->status() == QPdfDocument::Status::Error || m_document->pageCount() <= 0) {
        // Read before fail(), which closes the document through showEmpty().
        const QPdfDocument::Error error = m_document->error();
        return fail(QStringLiteral("the document cannot be read (error %1)").arg(int(error)));
    }
    m_pdfView->setDocument(m_document);
    m_pages->setCurrentWidget(m_pdfView);
    m_content = Content::document;
    emit loadFinished(true);
}

void PreviewWebView::finishWithWebPage()
{
    // No browser engine in the app: the page goes to the system's browser, once per load.
    UrlOpener &opener = UrlOpener::shared();
    // Emptied so that the text of an earlier load is not seen while the browser's answer is
    // awaited.
    m_message->clear();
    m_pages->setCurrentWidget(m_message);
    // Say it was opened only when the desktop took the link.
    QPointer<PreviewWebView> self(this);
    openWebLink(opener, m_url, [self](bool opened) {
        if (!self)
            return;
        if (opened) {
            self->m_message->setText(QStringLiteral("La página se ha abierto en el navegador."));
            return;
        }
        self->m_message->setText(QStringLiteral("No se ha podido abrir la página."));
        Alerts::showOneButtonAlert(AlertPresenter::shared(), self, QStringLiteral("Atención"),
                                   QStringLiteral("No se ha podido abrir la página en el navegador."));
    });
    // Does not depend on whether the browser took the link: the load counts as finished either
    // way, and a refusal is told by the message and the alert.
    m_content = Content::externalPage;
    emit loadFinished(true);
}

// The page is blanked again although load() did so at the start, because a PDF that proves
// unreadable has an open buffer by then, which showEmpty() frees.
void PreviewWebView::fail(const QString &why)
{
    qInfo().noquote() << "Preview not loaded:" << why;
    showEmpty();
    m_content = Content::empty;
    emit loadFinished(false);
}
