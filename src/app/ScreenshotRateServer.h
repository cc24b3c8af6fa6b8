#pragma once

#include "RateServiceSettings.h"

#include <QByteArray>
#include <QHash>
#include <QTcpServer>

class QTcpSocket;

/// The rate service of the screenshot mode: a small HTTP server on 127.0.0.1 that answers the chart requests of
/// one pair, USD to EUR, with the daily closes of a fixture (":/charts/usdeur_5y.json"), cut to the requested
/// range, so that the chart screen's pictures show real curves without the network. Every other request gets
/// 404. It serves while the event loop runs.
class ScreenshotRateServer : public QObject
{
    Q_OBJECT
public:
    explicit ScreenshotRateServer(QObject *parent = nullptr);

    /// Whether the server listens.
    [[nodiscard]] bool isListening() const { return m_server.isListening(); }
    /// The rate-service settings that point at this server.
    [[nodiscard]] RateServiceSettings settings() const;

    /// The answer to a request target (path and query): the status and the body.
    [[nodiscard]] std::pair<int, QByteArray> answer(const QByteArray &target) const;

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);

    QTcpServer m_server;
    QByteArray m_fixture;
    QHash<QTcpSocket *, QByteArray> m_pending;
};
