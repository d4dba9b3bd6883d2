/*
 * Runs the real ticket printing code against a private CUPS scheduler and checks, byte for byte,
 * which of two raw socket printers received the ticket. Each case starts with a fresh pair of
 * printers, may break a queue, prints, then compares the received bytes and the result words in
 * the log. The printers' sockets are served by the test thread, so the blocking send runs on
 * another thread while the QTRY macros keep the event loop turning. Sending to a scheduler that
 * hangs is tested apart, with a fake one that speaks just enough HTTP.
 */
#include "PrinterFixture.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStringEncoder>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

using testing::SocketPrinter;

namespace {

QByteArray gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    // encode() returns a lazy proxy that refers to the encoder; the QByteArray return type forces
    // the conversion while the encoder still exists, which an auto return type would not.
    return encoder.encode(text);
}

// One dish with a variant, not paid; written with ' for " (a raw string here hides the test class from moc).
OrderInf noodleOrder(const QString& dish) {
    // goodsSuk is JSON held in a string: \\' in the source is \' in the text and \" after the
    // replace, so its inner quotes stay escaped. The replace runs after arg(), so a dish name must
    // not contain ' either.
    const QString json =
        QString(
            "{'orderDetailList':[{'goodsInd':101,'goodsName':'%1','goodsSum':1,'goodsSumAmt':28,'goodsAmt':'"
            "28',"
            "'goodsOrgPrice':'28','goodsUnit':'碗','ind':1,'merCd':'M1001','merOrderNo':'202501050002',"
            "'payStatus':'0003','storeCd':'S1001',"
            "'goodsSuk':'{\\'goodsSkuId\\':11,\\'skuName\\':\\'大碗\\',\\'sellPrice\\':28}'}],"
            "'merOrderNo':'202501050002','orderAmt':28,'payStatus':'0003'}")
            .arg(dish)
            .replace('\'', '"');
    return recordFromText<OrderInf>(json.toStdString());
}

// A scheduler that takes each connection and then never finishes an answer.
class StalledScheduler : public QObject {
public:
    // answerHeader: each connection gets an answer's header, then nothing; otherwise nothing at all.
    explicit StalledScheduler(bool answerHeader) {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this, answerHeader] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, answerHeader] {
                    const QByteArray bytes = socket->readAll();
                    received += bytes;
                    // The property is kept per socket, so further request data on a connection
                    // does not bring a second header. The header promises 4096 body bytes that
                    // never come, which leaves the client waiting in the middle of an answer.
                    if (answerHeader && bytes.contains("\r\n\r\n") &&
                        !socket->property("answered").toBool()) {
                        socket->setProperty("answered", true);
                        socket->write(
                            "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
                            "Content-Length: 4096\r\n\r\n");
                    }
                });
            }
        });
    }
    QString address() const { return QString("127.0.0.1:%1").arg(m_server.serverPort()); }
    QByteArray received;

private:
    QTcpServer m_server;
};

}  // namespace

// Printing through a real CUPS scheduler of the test's own to raw socket queues.
class PrintingTest : public QObject {
    Q_OBJECT
    // First: CUPS_SERVER names it before anything prints, and it outlives the printers' queues.
    testing::PrivateCups m_cups;
    QTemporaryDir m_dir;
    std::unique_ptr<testing::CounterPrinters> m_printers;
    // The length is given because the third byte is zero and would otherwise end the text after
    // two bytes. The 21 are 3 + 13 + 1 + 3 = 20 written bytes and the literal's closing null.
    const QByteArray m_ticket = QByteArray("\x1b\x74\x00receipt bytes\n\x1d\x56\x30", 21);

    QString log() const { return testing::readAll(m_dir.filePath("app_log.log")); }

    void print() {
        // The log is removed first, so a result word found afterwards comes from this run and not
        // from an earlier case.
        QFile::remove(m_dir.filePath("app_log.log"));
        // The printing runs on a worker thread; the sockets live on this one.
        auto done = QtConcurrent::run([this] { TicketPrinter::send(m_ticket); });
        QTRY_VERIFY_WITH_TIMEOUT(done.isFinished(), 30000);
    }

private Q_SLOTS:
    void initTestCase() {
        PLATTIX_REQUIRE_CUPS(m_cups);
        Log::setFilePath(m_dir.filePath("app_log.log"));
        TicketPrinter::setRawPrinter(std::make_shared<CupsRawPrinter>());
    }

    void init() { m_printers = std::make_unique<testing::CounterPrinters>(m_cups); }

    // Reset here because the assignment in init() builds the new pair before dropping an old one,
    // and two pairs would then overlap.
    void cleanup() { m_printers.reset(); }

    void theFirstPrinterGetsTheExactBytes() {
        print();
        QTRY_COMPARE_WITH_TIMEOUT(m_printers->first.received, m_ticket, 20000);
        QVERIFY(log().contains("flagsuccess"));
        // A wrongly sent second copy would arrive late, so the fallback gets 300 ms to show it
        // before it is checked for silence.
        QTest::qWait(300);
        QVERIFY(m_printers->fallback.received.isEmpty());
    }

    void theFallbackTakesOver_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("first printer missing") << "missing";
        QTest::newRow("first printer rejects jobs") << "reject";
        QTest::newRow("first printer stopped") << "stopped";
    }

    void theFallbackTakesOver() {
        QFETCH(QString, how);
        if (how == "missing") {
            QVERIFY(m_cups.removeQueue(TicketPrinter::kFirstPrinter));
        } else if (how == "reject") {
            QVERIFY(m_cups.run("cupsreject", {TicketPrinter::kFirstPrinter}));
        } else {
            // Unlike cupsreject, cupsdisable leaves the queue accepting jobs, so a ticket sent
            // there would wait instead of being refused.
            QVERIFY(m_cups.run("cupsdisable", {TicketPrinter::kFirstPrinter}));
        }
        print();
        QTRY_COMPARE_WITH_TIMEOUT(m_printers->fallback.received, m_ticket, 20000);
        QVERIFY(log().contains("flagfailed"));
        QVERIFY(m_printers->first.received.isEmpty());
    }

    void aDishWithAnEmojiPrintsWithAQuestionMark() {
        const OrderInf order = noodleOrder("🍜牛肉面");
        const QByteArray expected = TicketPrinter::generateTicket(order, "收银员小王");
        QFile::remove(m_dir.filePath("app_log.log"));
        auto done = TicketPrinter::printOrder(order, "收银员小王");
        QTRY_COMPARE_WITH_TIMEOUT(m_printers->first.received, expected, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(done.isFinished(), 20000);
        // Comparing with generateTicket() only shows that nothing changed on the way; this line
        // pins the replacement itself, one question mark for the whole emoji.
        QVERIFY(m_printers->first.received.contains(gbk("【") + "?" + gbk("牛肉面】")));
        QVERIFY(m_printers->first.received.endsWith("\x1d\x56\x30"));
        QVERIFY(log().contains("flagsuccess"));
        QVERIFY(log().contains("🍜"));
    }

    void printingIsNotHeldUpByABusySharedPool() {
        // Every thread of the shared pool (where the start-up log trim runs) is kept busy meanwhile.
        QThreadPool* shared = QThreadPool::globalInstance();
        QSemaphore release;
        const int busy = shared->maxThreadCount();
        for (int i = 0; i < busy; ++i) {
            shared->start([&release] { release.acquire(); });
        }
        // The QTRY macros return from the function on failure, so the guard frees the pool on
        // every way out. Declared after the semaphore, it runs before that is destroyed, and
        // waitForDone() lets the blocked tasks leave it first. The print() helper would not do
        // here: QtConcurrent::run uses this same full pool.
        const auto freeThePool = qScopeGuard([&] {
            release.release(busy);
            shared->waitForDone();
        });
        const OrderInf order = noodleOrder("牛肉面");
        auto done = TicketPrinter::printOrder(order, "收银员小王");
        QTRY_COMPARE_WITH_TIMEOUT(m_printers->first.received,
                                  TicketPrinter::generateTicket(order, "收银员小王"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(done.isFinished(), 20000);
    }

    void aSchedulerThatStopsAnsweringIsGivenUp_data() {
        QTest::addColumn<bool>("answerHeader");
        QTest::newRow("never answers") << false;
        QTest::newRow("stops in the middle of an answer") << true;
    }

    void aSchedulerThatStopsAnsweringIsGivenUp() {
        QFETCH(bool, answerHeader);
        StalledScheduler scheduler(answerHeader);
        CupsRawPrinter printer(std::chrono::milliseconds(1000), scheduler.address());
        QElapsedTimer clock;
        clock.start();
        auto answer = QtConcurrent::run(
            [&printer, this] { return printer.print(TicketPrinter::kFirstPrinter, m_ticket); });
        QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), 60000);
        qInfo("given up after %lld ms", clock.elapsed());
        QCOMPARE(answer.result(), QString("failed"));
        // Shows that the request did reach the scheduler, so the failure came from the missing
        // answer and not from a refused connection.
        QVERIFY(scheduler.received.startsWith("POST "));
    }

    void bothMissingIsNoCrash() {
        QVERIFY(m_cups.removeQueue(TicketPrinter::kFirstPrinter));
        QVERIFY(m_cups.removeQueue(TicketPrinter::kFallbackPrinter));
        print();
        QVERIFY(log().contains("flagfailed"));
    }
};

PLATTIX_TEST_MAIN(PrintingTest)
#include "tst_printing.moc"
