#include "PrinterFixture.h"

#include <QtConcurrent/QtConcurrentRun>

using testing::addQueue;
using testing::removeQueue;
using testing::runTool;
using testing::SocketPrinter;

// Printing through a real CUPS scheduler to raw socket queues.
class PrintingTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<SocketPrinter> m_first;
    std::unique_ptr<SocketPrinter> m_fallback;
    const QByteArray m_ticket = QByteArray("\x1b\x74\x00receipt bytes\n\x1d\x56\x30", 21);

    QString log() const { return testing::readAll(m_dir.filePath("app_log.log")); }

    void print() {
        QFile::remove(m_dir.filePath("app_log.log"));
        // The printing runs on a worker thread; the sockets live on this one.
        auto done = QtConcurrent::run([this] { TicketPrinter::send(m_ticket); });
        QTRY_VERIFY_WITH_TIMEOUT(done.isFinished(), 30000);
    }

private Q_SLOTS:
    void initTestCase() {
        if (!testing::cupsRunning()) {
            QSKIP("no CUPS scheduler: scripts/test.sh starts one");
        }
        Log::setFilePath(m_dir.filePath("app_log.log"));
        TicketPrinter::setRawPrinter(std::make_shared<CupsRawPrinter>());
    }

    void init() {
        m_first = std::make_unique<SocketPrinter>();
        m_fallback = std::make_unique<SocketPrinter>();
        addQueue(TicketPrinter::kFirstPrinter, m_first->port());
        addQueue(TicketPrinter::kFallbackPrinter, m_fallback->port());
    }

    void cleanup() {
        removeQueue(TicketPrinter::kFirstPrinter);
        removeQueue(TicketPrinter::kFallbackPrinter);
    }

    void theFirstPrinterGetsTheExactBytes() {
        print();
        QTRY_COMPARE_WITH_TIMEOUT(m_first->received, m_ticket, 20000);
        QVERIFY(log().contains("flagsuccess"));
        QTest::qWait(300);
        QVERIFY(m_fallback->received.isEmpty());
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
            removeQueue(TicketPrinter::kFirstPrinter);
        } else if (how == "reject") {
            QVERIFY(runTool("cupsreject", {TicketPrinter::kFirstPrinter}));
        } else {
            QVERIFY(runTool("cupsdisable", {TicketPrinter::kFirstPrinter}));
        }
        print();
        QTRY_COMPARE_WITH_TIMEOUT(m_fallback->received, m_ticket, 20000);
        QVERIFY(log().contains("flagfailed"));
        QVERIFY(m_first->received.isEmpty());
    }

    void bothMissingIsNoCrash() {
        removeQueue(TicketPrinter::kFirstPrinter);
        removeQueue(TicketPrinter::kFallbackPrinter);
        print();
        QVERIFY(log().contains("flagfailed"));
    }
};

PLATTIX_TEST_MAIN(PrintingTest)
#include "tst_printing.moc"
