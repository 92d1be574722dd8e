#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <memory>

class QBuffer;
class QLabel;
class QPdfDocument;
class QPdfView;
class QStackedLayout;

namespace http {
class Session;
}

// What the preview screens show in place of a browser engine: documents (PDF) in the
// app, any other page in the system's browser. One load fetches the address as a
// browser would, with neither the app's headers nor its token (these are public
// pages), and shows a PDF answer here; an answer that is not a PDF is a web page,
// handed to the browser. A load that fails or runs out of time leaves an empty page,
// as a web view does.
class PreviewWebView : public QWidget {
    Q_OBJECT
public:
    enum class Content {
        empty,        // nothing loaded (also after a failed load)
        loading,
        document,     // a PDF shown here
        externalPage, // a web page, opened in the browser
    };

    explicit PreviewWebView(QWidget *parent = nullptr);
    ~PreviewWebView() override;

    // Starts loading `url`, replacing what is shown and any load under way. Only http
    // and https addresses are fetched (the address comes from the server); a local
    // file is shown only when local files are allowed. `timeout` is the longest
    // silence of the connection before the load fails.
    void load(const QUrl &url, std::chrono::milliseconds timeout);
    void stop();

    // Local files (a document cache's copies); off by default.
    void setAllowsLocalFiles(bool allows) { m_allowsLocalFiles = allows; }

    QUrl url() const { return m_url; }
    Content content() const { return m_content; }
    QPdfDocument *document() const { return m_document; }
    QPdfView *pdfView() const { return m_pdfView; }
    QLabel *messageLabel() const { return m_message; }
    // Loads started since the view was made.
    int loadCount() const { return m_loadCount; }

    static bool isPdf(const QByteArray &body, const QByteArray &contentType);

signals:
    void loadFinished(bool ok);

private:
    void showEmpty();
    void finishWithPdf(const QByteArray &data);
    void finishWithWebPage();
    void fail(const QString &why);
    http::Session *sessionFor(std::chrono::milliseconds timeout);

    QUrl m_url;
    Content m_content = Content::empty;
    bool m_allowsLocalFiles = false;
    int m_loadCount = 0;
    // Completions of a load that was replaced or stopped are ignored by this number.
    quint64 m_generation = 0;
    http::Session *m_session = nullptr;
    std::chrono::milliseconds m_sessionTimeout{0};

    QStackedLayout *m_pages = nullptr;
    QWidget *m_blank = nullptr;
    QLabel *m_message = nullptr;
    QPdfView *m_pdfView = nullptr;
    QPdfDocument *m_document = nullptr;
    QBuffer *m_buffer = nullptr;
};
