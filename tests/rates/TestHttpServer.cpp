/*
 * Serves canned HTTP/1.1 answers on a loopback port for the rate tests. Each accepted socket
 * gathers bytes in m_pending until the blank line that ends the request head. The target from the
 * request line is then logged in m_requests and matched exactly against m_replies, falling back to
 * m_fallback. respond() either sends that reply or carries out its action (stall, reset, close,
 * truncate). Stalled sockets wait in m_stalled until the client hangs up, which bumps a counter,
 * and the destructor detaches and aborts still-open sockets so their disconnect handler never
 * touches members being destroyed.
 */
#include "TestHttpServer.h"

#include <QFile>
#include <QTcpSocket>

#include <sys/socket.h>

namespace
{

// Reason phrase for the status line; a code not listed here, such as 301, gets the placeholder
// word "Status".
QByteArray statusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

TestHttpServer::Reply TestHttpServer::Reply::json(const QByteArray &body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::fixture(const QString &name, int status)
{
    // The body is the fixture's bytes; only names ending in ".html" change the content type, every
    // other file keeps the default application/json.
    Reply reply = json(readFixture(name), status);
    if (name.endsWith(u".html"))
        reply.contentType = "text/html; charset=utf-8";
    return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::of(Action action)
{
    Reply reply;
    reply.action = action;
    return reply;
}

QByteArray TestHttpServer::readFixture(const QString &name)
{
    // Fixtures come from the Qt resource system; a missing one stops the whole test run through
    // qFatal instead of serving an empty body.
    QFile file(QStringLiteral(":/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent)
{
    // The default fallback is the unknown-symbol document with status 404, so a request for a
    // target no test has set up is answered like an unknown symbol.
    m_fallback = Reply::json(readFixture(QStringLiteral("unknown_symbol.json")), 404);
    connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::onNewConnection);
    // No port is given, so listen picks a free one on the loopback address, and root() reads it
    // back.
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("the test server cannot listen: %s", qPrintable(m_server.errorString()));
}

TestHttpServer::~TestHttpServer()
{
    // The connections still open (a request not read yet, a stalled answer) are closed here, before the members
    // go: a socket closing reports "disconnected", and the handler of that report works on m_pending and
    // m_stalled. Cut off from this server first, the sockets report nothing while they close.
    m_server.close();
    // Accepted sockets are children of the QTcpServer, so its direct children are the connections
    // not yet deleted.
    const QList<QTcpSocket *> sockets = m_server.findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly);
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
}

QString TestHttpServer::root() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

RateServiceSettings TestHttpServer::settings(std::chrono::milliseconds timeout) const
{
    RateServiceSettings settings = RateServiceSettings::forServiceRoot(root());
    settings.timeout = timeout;
    return settings;
}

void TestHttpServer::setReply(const QString &target, const Reply &reply)
{
    // Replaces any earlier reply for the same target; the key must equal the request target text
    // exactly, query order included.
    m_replies.insert(target, reply);
}

void TestHttpServer::setFallback(const Reply &reply)
{
    m_fallback = reply;
}

QString TestHttpServer::fiatTarget(const QString &symbol, const QString &range, const QString &interval)
{
    return QStringLiteral("/v7/finance/chart/%1?indicators=close&includeTimestamps=true&range=%2&interval=%3")
        .arg(symbol, range, interval);
}

QString TestHttpServer::cryptocurrencyTarget(const QString &code, const QString &range, const QString &interval)
{
    return QStringLiteral(
        "/v8/finance/chart/%1-USD?formatted=true&lang=en-US&region=US&corsDomain=finance.yahoo.com&range=%2"
        "&interval=%3")
        .arg(code, range, interval);
}

void TestHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // An empty buffer marks the socket as still reading its request head; the entry goes when
        // the head is complete or the peer disconnects.
        m_pending.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            // A stalled socket closed by the client is taken out and counted once, at the first
            // match.
            for (qsizetype i = 0; i < m_stalled.size(); ++i) {
                if (m_stalled.at(i) == socket) {
                    m_stalled.removeAt(i);
                    ++m_stalledClosedByClient;
                    break;
                }
            }
            // deleteLater rather than delete, because this runs inside a signal of the socket
            // itself.
            socket->deleteLater();
        });
    }
}

void TestHttpServer::onReadyRead(QTcpSocket *socket)
{
    auto pending = m_pending.find(socket);
    // A socket already answered has left m_pending; any further bytes it sends are drained and
    // ignored.
    if (pending == m_pending.end()) {
        socket->readAll();
        return;
    }
    pending->append(socket->readAll());
    // Only the head is awaited; a request body, if any, is never read.
    const qsizetype end = pending->indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // Example: "GET /v7/finance/chart/EUR=X?range=1d HTTP/1.1" splits on spaces into three parts,
    // and part 1 is the target; a line with fewer than two parts gives an empty target, which is
    // looked up like any other.
    const QList<QByteArray> requestLine = pending->left(pending->indexOf("\r\n")).split(' ');
    m_pending.erase(pending);
    const QString target = requestLine.size() >= 2 ? QString::fromLatin1(requestLine.at(1)) : QString();
    m_requests.append(target);
    // The target is recorded before answering, so stalled and reset requests still appear in
    // requests().
    respond(socket, m_replies.value(target, m_fallback));
}

void TestHttpServer::respond(QTcpSocket *socket, const Reply &reply)
{
    switch (reply.action) {
    case Action::Stall:
        // The socket stays open with nothing written until the client gives up or the server is
        // destroyed.
        m_stalled.append(socket);
        return;
    case Action::Reset: {
        // A zero linger time makes the close send a reset instead of the orderly end of the stream.
        const linger immediate {1, 0};
        setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &immediate, sizeof immediate);
        socket->abort();
        return;
    }
    case Action::CloseWithoutAnswer:
        // An orderly close with nothing written, so the client sees the stream end before any
        // status line.
        socket->disconnectFromHost();
        return;
    case Action::Respond:
    case Action::Truncate:
        break;
    }

    // Example: status 404 gives "HTTP/1.1 404 Not Found\r\n".
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + statusText(reply.status) + "\r\n";
    // "Connection: close" matches the disconnect after the body: no second request is served on
    // this socket.
    head += "Content-Type: " + reply.contentType + "\r\nConnection: close\r\n";
    if (!reply.location.isEmpty())
        head += "Location: " + reply.location + "\r\n";
    if (reply.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "\r\n";
    socket->write(head);

    if (reply.action == Action::Truncate) {
        // Half the body, rounded down: a 9-byte body sends 4 bytes against a Content-Length of 9.
        socket->write(reply.body.left(reply.body.size() / 2));
    } else if (reply.chunked) {
        constexpr qsizetype kChunk = 64 * 1024;
        // Each chunk is its size in hex, CRLF, the data and CRLF; a 70000-byte body gives a chunk
        // of 65536 bytes (size line "10000") and one of 4464 ("1170"), then the zero-size last
        // chunk.
        for (qsizetype offset = 0; offset < reply.body.size(); offset += kChunk) {
            const QByteArray chunk = reply.body.mid(offset, kChunk);
            socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
        }
        socket->write("0\r\n\r\n");
    } else {
        socket->write(reply.body);
    }
    // The written bytes are pushed out before the orderly close.
    socket->flush();
    socket->disconnectFromHost();
}

void clearProxyVariables()
{
    // Both lower- and upper-case spellings are removed, since either may be set in the
    // environment.
    for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        qunsetenv(name);
}
