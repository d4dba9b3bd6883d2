#include "PrinterFixture.h"
#include "core/base/Navigator.h"
#include "router/Routers.h"
#include "utils/PrintQueue.h"

#include <QSignalSpy>

using testing::paidOrder;
using testing::runTool;

namespace {

// Takes every job at once and says nothing more of it: many tickets without a spooler's pace.
class InstantPrinter : public RawPrinter {
public:
    QString print(const QString&, const QByteArray&) override { return QStringLiteral("success"); }
};

}  // namespace

// The print queue through a real CUPS scheduler: each ticket's jobs, their states as the spooler reports
// them, the fallback, the failure said once, and sending again without printing twice.
class PrintQueueTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<testing::CounterPrinters> m_printers;
    PrintQueue& queue = PrintQueue::instance();
    Navigator& nav = Navigator::instance();

    // The newest job of that printer.
    const PrintQueue::Job* newest(const QString& printer) const {
        for (const PrintQueue::Job& job : queue.jobs()) {
            if (job.printer == printer) {
                return &job;
            }
        }
        return nullptr;
    }
    PrintQueue::State stateOf(const QString& printer) const {
        const PrintQueue::Job* job = newest(printer);
        return job ? job->state : PrintQueue::State::queued;
    }
    int rowOf(const QString& printer) const {
        for (int row = 0; row < queue.jobs().size(); ++row) {
            if (queue.jobs()[row].printer == printer) {
                return row;
            }
        }
        return -1;
    }
    void printAndWait(const QString& number) {
        auto done = TicketPrinter::printOrder(paidOrder(number), "收银员小王");
        QTRY_VERIFY_WITH_TIMEOUT(done.isFinished(), 30000);
    }

private Q_SLOTS:
    void initTestCase() {
        if (!testing::cupsRunning()) {
            QSKIP("no CUPS scheduler: scripts/test.sh starts one");
        }
        Log::setFilePath(m_dir.filePath("app_log.log"));
        queue.setPollInterval(100);
        Routers::install(nav);
    }

    void init() {
        TicketPrinter::setRawPrinter(std::make_shared<CupsRawPrinter>());
        queue.clear();
        nav.setTimeScale(1);
        while (!nav.snackBar().isEmpty()) {
            nav.closeSnackBar();
        }
        m_printers = std::make_unique<testing::CounterPrinters>();
    }

    void cleanup() { m_printers.reset(); }

    // A ticket's job is followed through the spooler until it printed.
    void followedToCompleted() {
        const QByteArray expected = TicketPrinter::generateTicket(paidOrder("ORD-1"), "收银员小王");
        printAndWait("ORD-1");
        QTRY_COMPARE_WITH_TIMEOUT(m_printers->first.received, expected, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(TicketPrinter::kFirstPrinter), PrintQueue::State::completed, 20000);
        QCOMPARE(queue.count(), 1);
        const PrintQueue::Job& job = queue.jobs().first();
        QCOMPARE(job.orderNo, QString("ORD-1"));
        QCOMPARE(job.kind, PrintQueue::Kind::settlement);
        QVERIFY(job.spoolerId > 0);
        QCOMPARE(job.bytes, expected);
        QCOMPARE(queue.lastTicket(), expected);
        QCOMPARE(queue.data(queue.index(0), PrintQueue::StateTextRole).toString(), QString("已打印"));
        QVERIFY(nav.snackBar().isEmpty());
    }

    // The first printer does not take the job: the fallback prints it, and both jobs are listed.
    void rejectedThenFallback() {
        QVERIFY(runTool("cupsreject", {TicketPrinter::kFirstPrinter}));
        printAndWait("ORD-2");
        QTRY_VERIFY_WITH_TIMEOUT(!m_printers->fallback.received.isEmpty(), 20000);
        QTRY_COMPARE(queue.count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(TicketPrinter::kFallbackPrinter), PrintQueue::State::completed,
                                  20000);
        QCOMPARE(stateOf(TicketPrinter::kFirstPrinter), PrintQueue::State::failed);
        QVERIFY2(newest(TicketPrinter::kFirstPrinter)->reason.startsWith("打印机拒绝任务"),
                 qPrintable(newest(TicketPrinter::kFirstPrinter)->reason));
        QVERIFY(m_printers->first.received.isEmpty());
        QVERIFY(nav.snackBar().isEmpty());
    }

    // Both stopped: the red snack bar once, naming the order; sent again once the queue runs, it prints.
    void stoppedOnBothThenSentAgain() {
        QVERIFY(runTool("cupsdisable", {TicketPrinter::kFirstPrinter}));
        QVERIFY(runTool("cupsdisable", {TicketPrinter::kFallbackPrinter}));
        QSignalSpy failed(&queue, &PrintQueue::ticketFailed);
        printAndWait("ORD-3");
        QTRY_COMPARE(failed.count(), 1);
        QTRY_COMPARE(queue.count(), 2);
        QCOMPARE(stateOf(TicketPrinter::kFirstPrinter), PrintQueue::State::failed);
        QCOMPARE(stateOf(TicketPrinter::kFallbackPrinter), PrintQueue::State::failed);
        QVERIFY(newest(TicketPrinter::kFirstPrinter)->reason.startsWith("打印机已停止"));
        QCOMPARE(nav.snackBar().value("title").toString(), QString("小票未打印"));
        QVERIFY(nav.snackBar().value("message").toString().contains("ORD-3"));
        QVERIFY(nav.snackBar().value("tappable").toBool());
        QTest::qWait(300);
        QCOMPARE(failed.count(), 1);

        QVERIFY(runTool("cupsenable", {TicketPrinter::kFirstPrinter}));
        const int failedRow = rowOf(TicketPrinter::kFirstPrinter);
        queue.sendAgain(failedRow, false);
        queue.sendAgain(failedRow, false);  // a second tap on the same job sends nothing more
        QVERIFY(!queue.data(queue.index(failedRow), PrintQueue::CanSendAgainRole).toBool());
        QTRY_COMPARE(queue.count(), 3);
        QVERIFY(queue.jobs().first().again);
        QTRY_COMPARE_WITH_TIMEOUT(queue.jobs().first().state, PrintQueue::State::completed, 20000);
        QCOMPARE(m_printers->first.received, queue.jobs().first().bytes);
        QVERIFY(m_printers->fallback.received.isEmpty());
        QCOMPARE(failed.count(), 1);
        // The snack bar leads to the queue.
        nav.replaceAll("/login");
        nav.tapSnackBar();
        QCOMPARE(nav.currentRoute(), QString("/printQueue"));
        nav.replaceAll("/login");
    }

    // A job the spooler took but cannot deliver waits; sent again elsewhere, the waiting one is taken
    // back, so the ticket comes out once.
    void stuckJobTakenBackWhenSentAgain() {
        testing::removeQueue(TicketPrinter::kFirstPrinter);
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 nobody = closed.serverPort();
        closed.close();  // the printer's address answers nothing
        testing::addQueue(TicketPrinter::kFirstPrinter, nobody);
        printAndWait("ORD-4");
        QTRY_VERIFY(newest(TicketPrinter::kFirstPrinter) &&
                    newest(TicketPrinter::kFirstPrinter)->spoolerId > 0);
        QTest::qWait(500);
        const PrintQueue::State waiting = stateOf(TicketPrinter::kFirstPrinter);
        QVERIFY2(waiting == PrintQueue::State::pending || waiting == PrintQueue::State::processing,
                 qPrintable(PrintQueue::stateText(waiting)));
        QVERIFY(queue.data(queue.index(rowOf(TicketPrinter::kFirstPrinter)), PrintQueue::CanSendAgainRole)
                    .toBool() ||
                waiting == PrintQueue::State::processing);
        const int spoolerId = newest(TicketPrinter::kFirstPrinter)->spoolerId;
        queue.sendAgain(rowOf(TicketPrinter::kFirstPrinter), true);
        QTRY_VERIFY_WITH_TIMEOUT(!m_printers->fallback.received.isEmpty(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(TicketPrinter::kFirstPrinter), PrintQueue::State::cancelled, 20000);
        CupsRawPrinter cups;
        QTRY_COMPARE_WITH_TIMEOUT(int(cups.jobStatus(TicketPrinter::kFirstPrinter, spoolerId)->state),
                                  int(SpoolerJobStatus::State::cancelled), 20000);
    }

    // The system's printers and their state, as the settings list them.
    void systemPrinters() {
        CupsRawPrinter cups;
        const auto find = [&cups](const QString& name) {
            for (const SystemPrinter& printer : cups.printers()) {
                if (printer.name == name) {
                    return std::optional<SystemPrinter>(printer);
                }
            }
            return std::optional<SystemPrinter>();
        };
        QVERIFY(find(TicketPrinter::kFirstPrinter));
        QVERIFY(find(TicketPrinter::kFirstPrinter)->ready);
        QVERIFY(runTool("cupsdisable", {TicketPrinter::kFirstPrinter}));
        QCOMPARE(find(TicketPrinter::kFirstPrinter)->state, QString("stopped"));
        QVERIFY(!find(TicketPrinter::kFirstPrinter)->ready);
    }

    // No scheduler at the address: both fail with the reason, no crash.
    void noScheduler() {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const QString address = QString("127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        TicketPrinter::setRawPrinter(
            std::make_shared<CupsRawPrinter>(std::chrono::milliseconds(1000), address));
        QSignalSpy failed(&queue, &PrintQueue::ticketFailed);
        printAndWait("ORD-5");
        QTRY_COMPARE(failed.count(), 1);
        QTRY_COMPARE(queue.count(), 2);
        QCOMPARE(queue.jobs().first().reason, QString("打印服务无响应或没有打印机"));
    }

    // A ticket that could not be built: a row says so, the failure is told once, nothing to send again.
    void unbuiltTicket() {
        QSignalSpy failed(&queue, &PrintQueue::ticketFailed);
        auto done = queue.print(PrintQueue::Kind::settlement, "ORD-6", [] { return QByteArray(); });
        QTRY_VERIFY(done.isFinished());
        QTRY_COMPARE(queue.count(), 1);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(queue.jobs().first().reason, QString("小票生成失败"));
        QVERIFY(!queue.data(queue.index(0), PrintQueue::CanSendAgainRole).toBool());
        queue.sendAgain(0, false);
        QTest::qWait(200);
        QCOMPARE(queue.count(), 1);
    }

    // A thousand tickets in a day: every one listed, newest first.
    void aThousandJobs() {
        TicketPrinter::setRawPrinter(std::make_shared<InstantPrinter>());
        const QByteArray ticket("\x1b@ticket\n", 9);
        for (int i = 0; i < 1000; ++i) {
            QVERIFY(queue.sendNow(PrintQueue::Kind::other, QString::number(i), ticket));
        }
        QCOMPARE(queue.count(), 1000);
        QCOMPARE(queue.jobs().first().orderNo, QString("999"));
        QCOMPARE(queue.jobs().first().state, PrintQueue::State::completed);
        QCOMPARE(queue.data(queue.index(999), PrintQueue::OrderNoRole).toString(), QString("0"));
    }
};

PLATTIX_TEST_MAIN(PrintQueueTest)
#include "tst_print_queue.moc"
