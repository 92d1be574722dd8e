#include "support/LoopbackProxy.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

LoopbackProxy::~LoopbackProxy()
{
    stop();
}

bool LoopbackProxy::start(std::optional<Credentials> credentials)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"), {QStringLiteral("/usr/bin"), QStringLiteral("/usr/sbin")});
    if (program.isEmpty() || !m_dir.isValid())
        return false;
    {
        // A port free now; tinyproxy takes no port of the system's choosing.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return false;
        m_port = probe.serverPort();
    }
    QByteArray configuration = "Port " + QByteArray::number(m_port) + "\nListen 127.0.0.1\nTimeout 30\n"
        "MaxClients 64\nAllow 127.0.0.1\nLogLevel Connect\nLogFile \"" + m_dir.filePath("proxy.log").toUtf8() + "\"\n";
    if (credentials)
        configuration += "BasicAuth " + credentials->user.toUtf8() + ' ' + credentials->password.toUtf8() + '\n';
    QFile file(m_dir.filePath(QStringLiteral("tinyproxy.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(configuration) != configuration.size())
        return false;
    file.close();
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(program, {QStringLiteral("-d"), QStringLiteral("-c"), file.fileName()});
    if (!m_process.waitForStarted(5000))
        return false;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(20);
    }
    stop();
    return false;
}

void LoopbackProxy::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString LoopbackProxy::url(const std::optional<Credentials> &credentials) const
{
    const QString who = credentials ? credentials->user + QLatin1Char(':') + credentials->password + QLatin1Char('@') : QString();
    return QStringLiteral("http://") + who + QStringLiteral("127.0.0.1:") + QString::number(m_port);
}

QByteArray LoopbackProxy::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("proxy.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
