// TestHttpServer itself: the rate tests end while connections are still open (a request not read yet, an answer
// stalled on purpose), so tearing the server down with open connections must close them and touch nothing that
// is already gone.
#include "TestHttpServer.h"

#include <QTcpSocket>
#include <QTest>

class TestHttpServerTest : public QObject
{
    Q_OBJECT

private slots:
    void destroyedWithOpenConnections_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("clients");
        QTest::newRow("a request not read in full") << QByteArray("GET /partial HTTP/1.1\r\nHost: x\r\n") << 2;
        QTest::newRow("stalled answers") << QByteArray("GET /stall HTTP/1.1\r\nHost: x\r\n\r\n") << 3;
    }

    void destroyedWithOpenConnections()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, clients);
        auto server = std::make_unique<TestHttpServer>();
        server->setReply(QStringLiteral("/stall"), TestHttpServer::Reply::of(TestHttpServer::Action::Stall));
        const QUrl root(server->root());
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < clients; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            sockets.back()->connectToHost(root.host(), quint16(root.port()));
            QVERIFY(sockets.back()->waitForConnected(5000));
            sockets.back()->write(request);
            QVERIFY(sockets.back()->waitForBytesWritten(5000));
        }
        // The server has taken the connections and read what came; none of them is answered.
        if (request.endsWith("\r\n\r\n"))
            QTRY_COMPARE(server->requests().size(), clients);
        else
            QTest::qWait(100);
        for (const auto &socket : sockets)
            QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);

        server.reset();
        for (const auto &socket : sockets) {
            QTRY_COMPARE(socket->state(), QAbstractSocket::UnconnectedState);
            QCOMPARE(socket->readAll(), QByteArray());
        }
    }
};

QTEST_GUILESS_MAIN(TestHttpServerTest)
#include "tst_testhttpserver.moc"
