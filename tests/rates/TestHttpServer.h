#pragma once

#include "RateServiceSettings.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

/// A small HTTP/1.1 server on 127.0.0.1 for the rate tests. It lives on the test's main thread and serves
/// while the test spins the event loop. Answers are looked up by the exact request target (path and query);
/// a target without an answer gets the service's "unknown symbol" document with status 404. Besides proper
/// answers it can stall, reset the connection, close without answering, or cut a body short.
class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    enum class Action {
        Respond, ///< send the reply
        Stall, ///< read the request and never answer
        Reset, ///< read the request and reset the connection
        CloseWithoutAnswer, ///< read the request and close the connection cleanly
        Truncate, ///< announce the whole body, send half of it and close
    };

    struct Reply {
        Action action = Action::Respond;
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        bool chunked = false; ///< chunked transfer without a Content-Length
        QByteArray location; ///< a Location header, for redirects

        static Reply json(const QByteArray &body, int status = 200);
        /// A file of the fixtures resource (":/fixtures/<name>").
        static Reply fixture(const QString &name, int status = 200);
        static Reply of(Action action);
    };

    explicit TestHttpServer(QObject *parent = nullptr);
    ~TestHttpServer() override;

    /// "http://127.0.0.1:<port>".
    [[nodiscard]] QString root() const;
    /// The service settings pointing at this server, with a short time-out.
    [[nodiscard]] RateServiceSettings settings(std::chrono::milliseconds timeout = std::chrono::seconds(2)) const;

    void setReply(const QString &target, const Reply &reply);
    void setFallback(const Reply &reply);

    /// The request targets received, in order.
    [[nodiscard]] QStringList requests() const { return m_requests; }
    /// Stalled connections the client has closed.
    [[nodiscard]] int stalledClosedByClient() const { return m_stalledClosedByClient; }

    /// The chart-service targets of the two request forms.
    static QString fiatTarget(const QString &symbol, const QString &range, const QString &interval);
    static QString cryptocurrencyTarget(const QString &code, const QString &range, const QString &interval);

    static QByteArray readFixture(const QString &name);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Reply &reply);

    QTcpServer m_server;
    QHash<QString, Reply> m_replies;
    Reply m_fallback;
    QStringList m_requests;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<QPointer<QTcpSocket>> m_stalled;
    int m_stalledClosedByClient = 0;
};

Q_DECLARE_METATYPE(TestHttpServer::Reply)

/// Removes the proxy variables of the environment: libcurl would send the requests for 127.0.0.1 to a proxy
/// set there instead of to the test's server.
void clearProxyVariables();
