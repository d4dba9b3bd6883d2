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

// The counter's two printers as CUPS raw queues to socket printers; removed again on destruction. Tests
// that use them run serially (the queue names are the program's fixed ones).
class CounterPrinters {
public:
    CounterPrinters() {
        addQueue(TicketPrinter::kFirstPrinter, first.port());
        addQueue(TicketPrinter::kFallbackPrinter, fallback.port());
    }
    ~CounterPrinters() {
        removeQueue(TicketPrinter::kFirstPrinter);
        removeQueue(TicketPrinter::kFallbackPrinter);
    }
    CounterPrinters(const CounterPrinters&) = delete;
    CounterPrinters& operator=(const CounterPrinters&) = delete;

    SocketPrinter first;
    SocketPrinter fallback;
};

// A paid order of two bowls of one dish; written with ' for " (a raw string in a test hides its class from
// moc).
inline OrderInf paidOrder(const QString& number) {
    const QString json =
        QString(
            "{'orderDetailList':[{'goodsInd':101,'goodsName':'牛肉面','goodsSum':2,'goodsSumAmt':56,'"
            "goodsAmt':'28',"
            "'goodsOrgPrice':'28','goodsUnit':'碗','ind':1,'merCd':'M1001','merOrderNo':'%1',"
            "'payStatus':'0000','storeCd':'S1001'}],"
            "'merOrderNo':'%1','orderAmt':56,'payStatus':'0000','ext3':'0007'}")
            .arg(number)
            .replace('\'', '"');
    return recordFromText<OrderInf>(json.toStdString());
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
