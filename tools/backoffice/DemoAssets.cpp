#include "DemoAssets.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCache>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QUrl>
#include <QRunnable>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>
#include <QWaitCondition>

namespace DemoAssets {
namespace {
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One steady colour per picture name, so a picture looks the same at every start.
QColor colourFor(const QString &name)
{
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1);
    const int hue = (quint8(digest.at(0)) << 8 | quint8(digest.at(1))) % 360;
    return QColor::fromHsv(hue, 110, 200);
}

QByteArray drawPicture(const QString &fileName)
{
    const QString name = QFileInfo(fileName).completeBaseName();
    const bool off = name.endsWith(QLatin1String("_off"));
    const bool thumb = name.contains(QLatin1String("thumb"));
    const QSize size = thumb ? QSize(160, 120) : QSize(400, 300);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = colourFor(name.left(name.size() - (off ? 4 : 0)));
    if (off)
        colour = colour.lighter(140);
    painter.setBrush(colour);
    painter.setPen(QPen(colour.darker(140), 4));
    painter.drawRoundedRect(QRectF(image.rect()).adjusted(3, 3, -3, -3), 18, 18);
    // The name is drawn whole: the font shrinks until the wrapped lines fit the picture,
    // and a word too long for any line breaks where it must.
    const QRect box = image.rect().adjusted(10, 10, -10, -10);
    const QString caption = QString(name).replace(u'_', u' ');
    QFont font;
    font.setBold(true);
    int flags = Qt::AlignCenter | Qt::TextWordWrap;
    for (int pixels = thumb ? 16 : 32;; --pixels) {
        font.setPixelSize(pixels);
        const QRect needed = QFontMetrics(font).boundingRect(box, flags, caption);
        if (needed.width() <= box.width() && needed.height() <= box.height())
            break;
        if (pixels <= 8) {
            flags = Qt::AlignCenter | Qt::TextWrapAnywhere;
            break;
        }
    }
    painter.setFont(font);
    painter.setPen(off ? QColor(90, 90, 90) : Qt::white);
    painter.drawText(box, flags, caption);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The fastest compression: a flat drawing gains little from more, and costs far more time.
    image.save(&buffer, "PNG", 80);
    return bytes;
}

// A picture is drawn once per name (a catalogue names thousands, and drawing one takes
// far longer than sending it): kept in memory up to a budget, and as a file in the
// user's cache folder, so that a later start serves it from there. Safe on any thread.
class PictureStore {
public:
    static PictureStore &shared()
    {
        static PictureStore store;
        return store;
    }

    QByteArray picture(const QString &fileName)
    {
        {
            QMutexLocker locker(&m_lock);
            // One drawing per name: a request for a picture that a thread is drawing
            // waits for it rather than drawing it a second time.
            while (m_drawing.contains(fileName))
                m_drawn.wait(&m_lock);
            if (const QByteArray *kept = m_memory.object(fileName))
                return *kept;
            m_drawing.insert(fileName);
        }
        const QByteArray bytes = readOrDraw(fileName);
        const QMutexLocker locker(&m_lock);
        m_memory.insert(fileName, new QByteArray(bytes), int(qMin<qsizetype>(bytes.size(), INT_MAX)));
        m_drawing.remove(fileName);
        m_drawn.wakeAll();
        return bytes;
    }

private:
    QByteArray readOrDraw(const QString &fileName) const
    {
        const QString path = filePath(fileName);
        QByteArray bytes;
        if (QFile file(path); !path.isEmpty() && file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        if (bytes.isEmpty()) {
            bytes = drawPicture(fileName);
            if (!path.isEmpty()) {
                QSaveFile file(path);
                if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
                    file.commit();
            }
        }
        return bytes;
    }

public:
    bool isKept(const QString &fileName)
    {
        {
            const QMutexLocker locker(&m_lock);
            if (m_memory.contains(fileName))
                return true;
        }
        const QString path = filePath(fileName);
        return !path.isEmpty() && QFileInfo(path).size() > 0;
    }

private:
    PictureStore()
    {
        // The drawing's version names the folder: pictures drawn otherwise are never served.
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (!cache.isEmpty() && QDir().mkpath(cache + QStringLiteral("/velmo-backoffice/pictures-1")))
            m_folder = cache + QStringLiteral("/velmo-backoffice/pictures-1");
    }

    // The file of a picture: its name comes from a request, so the file is named by the
    // name's hash, one plain component in the folder.
    QString filePath(const QString &fileName) const
    {
        if (m_folder.isEmpty())
            return {};
        return m_folder + u'/'
               + QString::fromLatin1(QCryptographicHash::hash(fileName.toUtf8(), QCryptographicHash::Sha1).toHex())
               + QStringLiteral(".png");
    }

    QMutex m_lock;
    QWaitCondition m_drawn;
    QSet<QString> m_drawing;
    // About 4,000 pictures of a big catalogue.
    QCache<QString, QByteArray> m_memory{96 * 1024 * 1024};
    QString m_folder;
};

// A one-page PDF naming the document, small enough to write by hand.
QByteArray document(const QString &path)
{
    QString title = QStringLiteral("Velmo Pedidos - documento de ejemplo");
    QString line = QStringLiteral("Direccion: ") + path;
    const auto escape = [](QString text) {
        return text.replace(u'\\', QStringLiteral("\\\\")).replace(u'(', QStringLiteral("\\(")).replace(u')', QStringLiteral("\\)")).toLatin1();
    };
    const QByteArray content = "BT /F1 22 Tf 60 760 Td (" + escape(title) + ") Tj ET\n"
                               "BT /F1 12 Tf 60 730 Td (" + escape(line) + ") Tj ET\n"
                               "0.2 0.5 0.8 rg 60 400 475 280 re f\n";
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray page(const QString &path)
{
    return "<!DOCTYPE html>\n<html lang=\"es\"><head><meta charset=\"utf-8\"><title>Velmo Pedidos</title></head>"
           "<body style=\"font-family: sans-serif; margin: 3em\"><h1>Velmo Pedidos</h1>"
           "<p>P&aacute;gina de ejemplo del back office de pruebas: <code>"
           + path.toHtmlEscaped().toUtf8() + "</code></p></body></html>\n";
}

QString folded(const QString &text)
{
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c.toLower());
    }
    return out;
}
}

std::optional<ScriptedAnswer> fileAnswer(const QDir &assets, const RecordedRequest &request)
{
    const QString path = request.path;
    const QString fileName = QFileInfo(path).fileName();
    if (path.startsWith(QLatin1String("/images/")))
        return ScriptedAnswer::of(200, PictureStore::shared().picture(fileName), "image/png");
    if (path.startsWith(QLatin1String("/fonts/"))) {
        const QByteArray font = readFile(assets.filePath(QStringLiteral("fonts/") + fileName));
        if (font.isEmpty())
            return std::nullopt;
        return ScriptedAnswer::of(200, font, fileName.endsWith(QLatin1String(".otf")) ? "font/otf" : "font/ttf");
    }
    if ((path.startsWith(QLatin1String("/docs/")) || path.startsWith(QLatin1String("/web/")))
        && fileName.endsWith(QLatin1String(".pdf")))
        return ScriptedAnswer::of(200, document(path), "application/pdf");
    // The validity marks the document cache compares; any steady text serves.
    if (fileName.endsWith(QLatin1String(".token")))
        return ScriptedAnswer::of(200, QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5).toHex(), "text/plain");
    if (path.startsWith(QLatin1String("/web/")) || path.startsWith(QLatin1String("/videos/")))
        return ScriptedAnswer::of(200, page(path), "text/html; charset=utf-8");
    return std::nullopt;
}

int drawPicturesAhead(const QByteArray &catalogue, QThreadPool &pool)
{
    // The pictures the home screen's refresh fetches: those of the catalogue's image list
    // it prefetches with a progress bar (download type 1), then the silent ones (type 2).
    // The rest (thousands in a big catalogue) are drawn when first asked for.
    const QJsonArray images = QJsonDocument::fromJson(catalogue).object().value(QStringLiteral("images")).toArray();
    QStringList names;
    QSet<QString> seen;
    for (const int downloadType : {1, 2}) {
        for (const QJsonValue &entry : images) {
            const QJsonObject image = entry.toObject();
            const QString path = QUrl(image.value(QStringLiteral("path")).toString()).path();
            if (image.value(QStringLiteral("download_type")).toInt() != downloadType
                || !path.startsWith(QLatin1String("/images/")))
                continue;
            const QString name = QFileInfo(path).fileName();
            if (!name.isEmpty() && !seen.contains(name)) {
                seen.insert(name);
                names.append(name);
            }
        }
    }
    int queued = 0;
    for (const QString &name : std::as_const(names)) {
        if (PictureStore::shared().isKept(name))
            continue;
        pool.start([name] { PictureStore::shared().picture(name); });
        ++queued;
    }
    return queued;
}

QByteArray customerSearchAnswer(const QDir &assets, const RecordedRequest &request)
{
    const QJsonArray customers = QJsonDocument::fromJson(readFile(assets.filePath(QStringLiteral("customers.json")))).array();
    QList<QPair<QString, QString>> fields = request.queryItems();
    fields.append(request.formItems());
    const QHash<QString, QStringList> keysOf{
        {QStringLiteral("orvo"), {QStringLiteral("cod_orvo")}},
        {QStringLiteral("id"), {QStringLiteral("cod_orvo"), QStringLiteral("id")}},
        {QStringLiteral("name"), {QStringLiteral("name")}},
        {QStringLiteral("zip"), {QStringLiteral("placePostalCode")}},
        {QStringLiteral("municipio"), {QStringLiteral("placeLocality")}},
        {QStringLiteral("address_state_id"), {QStringLiteral("placeProvinceId")}},
    };
    QJsonArray found;
    for (const QJsonValue &entry : customers) {
        const QJsonObject customer = entry.toObject();
        bool matches = true;
        for (const auto &[field, value] : fields) {
            if (value.trimmed().isEmpty() || !keysOf.contains(field))
                continue;
            bool any = false;
            for (const QString &key : keysOf.value(field)) {
                const QJsonValue stored = customer.value(key);
                const QString text = stored.isDouble() ? QString::number(qint64(stored.toDouble())) : stored.toString();
                any = any || folded(text).contains(folded(value.trimmed()));
            }
            matches = matches && any;
        }
        if (matches)
            found.append(customer);
    }
    return QJsonDocument(found).toJson(QJsonDocument::Compact);
}
}
