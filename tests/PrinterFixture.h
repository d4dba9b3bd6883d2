#pragma once

#include "TestSupport.h"
#include "utils/CupsRawPrinter.h"
#include "utils/TicketPrinter.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

namespace testing {

// Stands in for a receipt printer on a raw socket: keeps every byte of every job.
class SocketPrinter : public QObject {
public:
    SocketPrinter() {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this,
                        [this, socket] { received += socket->readAll(); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QByteArray received;

private:
    QTcpServer m_server;
};

inline bool runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

inline bool cupsRunning() {
    QProcess status;
    status.start("lpstat", {"-r"});
    status.waitForFinished(10000);
    return QString::fromUtf8(status.readAllStandardOutput()).contains("is running");
}

inline void addQueue(const QString& name, quint16 port) {
    runTool("lpadmin", {"-p", name, "-E", "-v", QString("socket://127.0.0.1:%1").arg(port), "-m", "raw"});
}

inline void removeQueue(const QString& name) {
    runTool("lpadmin", {"-x", name});
}

// The program's first receipt printer as a CUPS raw queue to a socket printer; removed again on
// destruction. Tests that use it run serially (the queue name is the program's fixed one).
class TestPrinter {
public:
    TestPrinter() {
        TicketPrinter::setRawPrinter(std::make_shared<CupsRawPrinter>());
        addQueue(TicketPrinter::kFirstPrinter, m_printer.port());
    }
    ~TestPrinter() { removeQueue(TicketPrinter::kFirstPrinter); }
    TestPrinter(const TestPrinter&) = delete;
    TestPrinter& operator=(const TestPrinter&) = delete;

    QByteArray& received() { return m_printer.received; }

private:
    SocketPrinter m_printer;
};

}  // namespace testing
