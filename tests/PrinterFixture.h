#pragma once

#include "PrivateCups.h"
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

// The counter's two printers as raw queues of the test's own scheduler to socket printers; removed again
// on destruction.
class CounterPrinters {
public:
    explicit CounterPrinters(const PrivateCups& cups) : m_cups(cups) {
        m_cups.addQueue(TicketPrinter::kFirstPrinter, first.port());
        m_cups.addQueue(TicketPrinter::kFallbackPrinter, fallback.port());
    }
    ~CounterPrinters() {
        m_cups.removeQueue(TicketPrinter::kFirstPrinter);
        m_cups.removeQueue(TicketPrinter::kFallbackPrinter);
    }
    CounterPrinters(const CounterPrinters&) = delete;
    CounterPrinters& operator=(const CounterPrinters&) = delete;

    SocketPrinter first;
    SocketPrinter fallback;

private:
    const PrivateCups& m_cups;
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

// The program's first receipt printer as a raw queue of the test's own scheduler to a socket printer;
// removed again on destruction.
class TestPrinter {
public:
    explicit TestPrinter(const PrivateCups& cups) : m_cups(cups) {
        TicketPrinter::setRawPrinter(std::make_shared<CupsRawPrinter>());
        m_cups.addQueue(TicketPrinter::kFirstPrinter, m_printer.port());
    }
    ~TestPrinter() { m_cups.removeQueue(TicketPrinter::kFirstPrinter); }
    TestPrinter(const TestPrinter&) = delete;
    TestPrinter& operator=(const TestPrinter&) = delete;

    QByteArray& received() { return m_printer.received; }

private:
    const PrivateCups& m_cups;
    SocketPrinter m_printer;
};

}  // namespace testing

// In a test function: skipped where no cupsd is installed; a scheduler that is there but does not come up
// fails, with its log.
#define PLATTIX_REQUIRE_CUPS(cups)                              \
    do {                                                        \
        if (!(cups).installed()) {                              \
            QSKIP("cupsd is not installed (package cups)");     \
        }                                                       \
        QVERIFY2((cups).ready(), qPrintable((cups).problem())); \
    } while (false)
