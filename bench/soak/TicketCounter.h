/*
 * Listens on a loopback port the system picks and swallows whatever arrives, adding up the bytes
 * and counting a connection as one job at its first data. The work is done in socket signals, so
 * the counters need a turning event loop to move.
 */
#pragma once

#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

namespace soak {

// A receipt printer on a raw socket, behind a CUPS queue: counts the jobs and their bytes.
class TicketCounter : public QObject {
public:
    TicketCounter() {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    const QByteArray bytes = socket->readAll();
                    if (!bytes.isEmpty() && !m_counted.contains(socket)) {
                        m_counted.insert(socket);
                        ++jobs;
                    }
                    received += bytes.size();
                });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    // A later socket can be allocated at the same address; were this one left in
                    // the set, that job would go uncounted.
                    m_counted.remove(socket);
                    socket->deleteLater();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    int jobs = 0;
    qint64 received = 0;

private:
    QTcpServer m_server;
    QSet<QTcpSocket*> m_counted;
};

}  // namespace soak
