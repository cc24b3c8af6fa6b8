/*
 * Runs a loopback HTTP endpoint on a port the system picks and answers chart requests from a JSON
 * fixture read from resources at construction. onNewConnection() connects each socket.
 * onReadyRead() collects that socket's bytes in m_pending until the headers end, takes the request
 * target from the first line and passes it to answer(). answer() trims the fixture's timestamps
 * and closes to the range's count. Each reply is written with "Connection: close", and the socket
 * is deleted once it reports its disconnection.
 */
#include "ScreenshotRateServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

namespace
{

/// The daily closes of each range, counted back from the fixture's last day.
qsizetype pointsOfRange(const QString &range)
{
    static const QHash<QString, qsizetype> points {
        {QStringLiteral("3mo"), 63},
        {QStringLiteral("6mo"), 126},
        {QStringLiteral("1y"), 252},
        {QStringLiteral("2y"), 504},
        {QStringLiteral("5y"), 1 << 20},
    };
    // A missing or unknown range gives 0, which answer() turns into a 404.
    return points.value(range, 0);
}

QJsonArray lastOf(const QJsonArray &array, qsizetype count)
{
    QJsonArray cut;
    // Copying starts at size minus count, clamped at 0. A count of 63 on a 100-entry array copies
    // entries 37 to 99, and a count at least the size copies the whole array.
    for (qsizetype i = std::max<qsizetype>(0, array.size() - count); i < array.size(); ++i)
        cut.append(array.at(i));
    return cut;
}

} // namespace

ScreenshotRateServer::ScreenshotRateServer(QObject *parent) : QObject(parent)
{
    QFile file(QStringLiteral(":/charts/usdeur_5y.json"));
    // An unreadable fixture leaves m_fixture empty, and answer() then returns 404 for every
    // request.
    if (file.open(QIODevice::ReadOnly))
        m_fixture = file.readAll();
    connect(&m_server, &QTcpServer::newConnection, this, &ScreenshotRateServer::onNewConnection);
    // Port 0 lets the system choose a free port, which settings() reads back into the service
    // root.
    m_server.listen(QHostAddress::LocalHost, 0);
}

RateServiceSettings ScreenshotRateServer::settings() const
{
    return RateServiceSettings::forServiceRoot(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

std::pair<int, QByteArray> ScreenshotRateServer::answer(const QByteArray &target) const
{
    const QUrl url(QString::fromLatin1(target));
    const QUrlQuery query(url);
    const qsizetype count = pointsOfRange(query.queryItemValue(QStringLiteral("range")));
    if (url.path() != u"/v7/finance/chart/USDEUR=x" || query.queryItemValue(QStringLiteral("interval")) != u"1d"
        || count == 0 || m_fixture.isEmpty())
        return {404, QByteArrayLiteral(R"({"chart":{"result":null,"error":{"code":"Not Found"}}})")};

    // QJson values come out as copies, so each nested level is edited and then written back into
    // its parent, innermost first, up to the document.
    QJsonObject document = QJsonDocument::fromJson(m_fixture).object();
    QJsonObject chart = document.value(u"chart").toObject();
    QJsonArray results = chart.value(u"result").toArray();
    QJsonObject result = results.at(0).toObject();
    QJsonObject indicators = result.value(u"indicators").toObject();
    QJsonArray quotes = indicators.value(u"quote").toArray();
    QJsonObject quote = quotes.at(0).toObject();
    quote.insert(u"close", lastOf(quote.value(u"close").toArray(), count));
    quotes.replace(0, quote);
    indicators.insert(u"quote", quotes);
    result.insert(u"indicators", indicators);
    result.insert(u"timestamp", lastOf(result.value(u"timestamp").toArray(), count));
    results.replace(0, result);
    chart.insert(u"result", results);
    document.insert(u"chart", chart);
    return {200, QJsonDocument(document).toJson(QJsonDocument::Compact)};
}

void ScreenshotRateServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void ScreenshotRateServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &request = m_pending[socket];
    request += socket->readAll();
    // A request larger than 16 KiB is dropped without any answer.
    if (request.size() > 16 * 1024) {
        socket->abort();
        return;
    }
    // Nothing is sent until the blank line that ends the headers has arrived; partial data stays
    // buffered for the next readyRead.
    if (!request.contains("\r\n\r\n"))
        return;
    // "GET <target> HTTP/1.1"
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    // A first line that does not split into exactly three space-separated parts gets a 400 with an
    // empty body.
    const auto [status, body] = line.size() == 3 ? answer(line.at(1)) : std::pair {400, QByteArray()};
    m_pending.remove(socket);
    socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error")
        + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}
