#include "PrinterFixture.h"
#include "core/base/Navigator.h"
#include "core/support/Clock.h"
#include "router/Routers.h"
#include "utils/PrintQueue.h"

#include <cups/cups.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>

using testing::paidOrder;

namespace {

// Takes every job at once and says nothing more of it: many tickets without a spooler's pace.
class InstantPrinter : public RawPrinter {
public:
    QString print(const QString&, const QByteArray&) override { return QStringLiteral("success"); }
};

// The answer only, no job id, as from the Windows spooler; here through the real scheduler.
class AnswerOnlyPrinter : public RawPrinter {
public:
    QString print(const QString& name, const QByteArray& bytes) override { return m_cups.print(name, bytes); }

private:
    CupsRawPrinter m_cups;
};

// Between the program and the scheduler's local socket. Passes everything until one connection has sent
// kUpload bytes (a document upload), then stops reading that one, so its sender blocks, and leaves every
// later connection unanswered unless it names the fallback printer, until release().
class StallingRelay : public QObject {
public:
    static constexpr qint64 kUpload = 64 * 1024;

    explicit StallingRelay(const QString& path) {
        QLocalServer::removeServer(path);
        m_server.listen(path);
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* client = m_server.nextPendingConnection()) {
                relay(client);
            }
        });
    }
    QString address() const { return m_server.fullServerName(); }
    void release() { m_released = true; }

private:
    struct Leg {
        QLocalSocket* client = nullptr;
        QLocalSocket* upstream = nullptr;
        bool held = false;
        bool stalled = false;
        QByteArray said;  // what a held connection asked so far
        qint64 sent = 0;
    };

    void relay(QLocalSocket* client) {
        client->setParent(this);
        client->setReadBufferSize(kUpload);  // unread bytes then back up to the sender
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        auto leg = std::make_shared<Leg>();
        leg->client = client;
        leg->held = m_stalled && !m_released;
        if (!leg->held) {
            open(leg);
        }
        connect(client, &QLocalSocket::readyRead, this, [this, leg] { pass(leg); });
    }

    void open(const std::shared_ptr<Leg>& leg) {
        leg->upstream = new QLocalSocket(leg->client);
        leg->upstream->connectToServer(QString::fromUtf8(cupsServer()));
        leg->upstream->waitForConnected(5000);
        connect(leg->upstream, &QLocalSocket::readyRead, leg->client,
                [leg] { leg->client->write(leg->upstream->readAll()); });
    }

    void pass(const std::shared_ptr<Leg>& leg) {
        if (leg->stalled) {
            return;
        }
        const QByteArray bytes = leg->client->readAll();
        if (leg->held) {
            leg->said += bytes;
            if (leg->said.contains(TicketPrinter::kFallbackPrinter.toUtf8())) {
                leg->held = false;
                open(leg);
                leg->upstream->write(leg->said);
            }
            return;
        }
        if (!m_stalled && leg->sent + bytes.size() > kUpload) {
            leg->upstream->write(bytes.left(kUpload - leg->sent));
            leg->stalled = m_stalled = true;
            return;
        }
        leg->sent += bytes.size();
        leg->upstream->write(bytes);
    }

    QLocalServer m_server;
    bool m_stalled = false;
    bool m_released = false;
};

}  // namespace

// The print queue through a real CUPS scheduler: each ticket's jobs, their states as the spooler reports
// them, the fallback, the failure said once, and sending again without printing twice.
class PrintQueueTest : public QObject {
    Q_OBJECT
    // First: CUPS_SERVER names it before anything prints, and it outlives the printers' queues.
    testing::PrivateCups m_cups;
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
    // The newest job of that order.
    const PrintQueue::Job* ofOrder(const QString& number) const {
        for (const PrintQueue::Job& job : queue.jobs()) {
            if (job.orderNo == number) {
                return &job;
            }
        }
        return nullptr;
    }
    int rowOfJob(int id) const {
        for (int row = 0; row < queue.jobs().size(); ++row) {
            if (queue.jobs()[row].id == id) {
                return row;
            }
        }
        return -1;
    }
    // What the scheduler says of a first-printer job (unknown when it cannot be asked).
    static SpoolerJobStatus::State atScheduler(int spoolerId) {
        const auto status = CupsRawPrinter().jobStatus(TicketPrinter::kFirstPrinter, spoolerId);
        return status ? status->state : SpoolerJobStatus::State::unknown;
    }
    // The first printer's address answers nothing: its first job stays at the printer, the next waits.
    static quint16 nobody() {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        return closed.serverPort();  // closed again on return
    }

private Q_SLOTS:
    void initTestCase() {
        PLATTIX_REQUIRE_CUPS(m_cups);
        Log::setFilePath(m_dir.filePath("app_log.log"));
        queue.setPollInterval(100);
        Routers::install(nav);
    }

    void init() {
        TicketPrinter::setRawPrinter(std::make_shared<CupsRawPrinter>());
        Clock::setFixed(std::nullopt);
        queue.setPollInterval(100);
        queue.clear();
        nav.setTimeScale(1);
        while (!nav.snackBar().isEmpty()) {
            nav.closeSnackBar();
        }
        nav.dismissToast(nav.toast().value("id").toInt());  // a toast left by the last case says nothing here
        m_printers = std::make_unique<testing::CounterPrinters>(m_cups);
    }

    void cleanup() {
        m_printers.reset();
        Clock::setFixed(std::nullopt);
    }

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
        QVERIFY(m_cups.run("cupsreject", {TicketPrinter::kFirstPrinter}));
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
        QVERIFY(m_cups.run("cupsdisable", {TicketPrinter::kFirstPrinter}));
        QVERIFY(m_cups.run("cupsdisable", {TicketPrinter::kFallbackPrinter}));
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

        QVERIFY(m_cups.run("cupsenable", {TicketPrinter::kFirstPrinter}));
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

    void sendAgainWhileTheSchedulerHasIt_data() {
        QTest::addColumn<QString>("order");    // ORD-A is at the printer, ORD-B waits behind it
        QTest::addColumn<bool>("aged");        // followed too long: the row says 未确认
        QTest::addColumn<bool>("unpolled");    // the row still says 等待打印
        QTest::addColumn<QString>("refusal");  // the toast; empty when it is sent again
        const QString printing("这张小票已在打印，未重新发送");
        QTest::newRow("waiting") << "ORD-B" << false << false << QString();
        QTest::newRow("waiting, unconfirmed") << "ORD-B" << true << false << QString();
        QTest::newRow("printing") << "ORD-A" << false << false << printing;
        QTest::newRow("printing, row says waiting") << "ORD-A" << false << true << printing;
        QTest::newRow("printing, unconfirmed") << "ORD-A" << true << false << printing;
    }

    // Sent again elsewhere, a job the scheduler still holds is taken back first; one at the printer is not
    // sent again, whatever its row says, so the ticket comes out once.
    void sendAgainWhileTheSchedulerHasIt() {
        QFETCH(QString, order);
        QFETCH(bool, aged);
        QFETCH(bool, unpolled);
        QFETCH(QString, refusal);
        QVERIFY(m_cups.removeQueue(TicketPrinter::kFirstPrinter));
        QVERIFY(m_cups.addQueue(TicketPrinter::kFirstPrinter, nobody()));
        const QDateTime noon(QDate::currentDate(), QTime(12, 0));
        Clock::setFixed(noon);
        if (unpolled) {
            queue.setPollInterval(3600 * 1000);
        }
        printAndWait("ORD-A");
        printAndWait("ORD-B");
        QTRY_VERIFY(ofOrder("ORD-A") && ofOrder("ORD-B") && ofOrder("ORD-B")->spoolerId > 0);
        const PrintQueue::Job job = *ofOrder(order);
        QTRY_COMPARE_WITH_TIMEOUT(atScheduler(ofOrder("ORD-A")->spoolerId),
                                  SpoolerJobStatus::State::processing, 20000);
        QCOMPARE(atScheduler(ofOrder("ORD-B")->spoolerId), SpoolerJobStatus::State::pending);
        if (aged) {
            Clock::setFixed(noon.addSecs(PrintQueue::kFollowSeconds + 60));
            QTRY_COMPARE(queue.job(job.id)->state, PrintQueue::State::unconfirmed);
        }
        if (unpolled) {
            QCOMPARE(queue.job(job.id)->state, PrintQueue::State::pending);
        }
        queue.sendAgain(rowOfJob(job.id), true);
        if (refusal.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(m_printers->fallback.received, job.bytes, 20000);
            QCOMPARE(atScheduler(job.spoolerId), SpoolerJobStatus::State::cancelled);
            QTRY_COMPARE(queue.job(job.id)->state, PrintQueue::State::cancelled);
            QVERIFY(queue.jobs().first().again);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(nav.toast().value("text").toString(), refusal, 20000);
            QCOMPARE(queue.count(), 2);
            QCOMPARE(atScheduler(job.spoolerId), SpoolerJobStatus::State::processing);
        }
    }

    // The upload to the first printer breaks off and the scheduler cannot say what it kept: the ticket may
    // print there, so the fallback is left alone and the cashier decides. Sending again is refused while
    // the scheduler cannot tell; once it can, the job is taken back first.
    void brokenOffUploadIsTheCashiersCall() {
        if (!QString::fromUtf8(cupsServer()).startsWith('/')) {
            QSKIP("the relay needs the scheduler's local socket");
        }
        StallingRelay relay(m_dir.filePath("scheduler.sock"));
        TicketPrinter::setRawPrinter(
            std::make_shared<CupsRawPrinter>(std::chrono::milliseconds(1000), relay.address()));
        QSignalSpy failed(&queue, &PrintQueue::ticketFailed);
        // More than the sockets between hold, so the stalled upload blocks the sender until it gives up.
        const QByteArray ticket = QByteArray("\x1b@") + QByteArray(4 << 20, '.') + "\n";
        auto done = queue.print(PrintQueue::Kind::settlement, "ORD-8", [ticket] { return ticket; });
        QTRY_VERIFY_WITH_TIMEOUT(done.isFinished(), 60000);
        QTRY_COMPARE(nav.snackBar().value("title").toString(), QString("小票未确认"));
        QVERIFY(nav.snackBar().value("message").toString().contains("ORD-8"));
        QCOMPARE(failed.count(), 0);
        QCOMPARE(queue.count(), 1);
        const PrintQueue::Job job = queue.jobs().first();
        QCOMPARE(job.printer, TicketPrinter::kFirstPrinter);
        QCOMPARE(queue.data(queue.index(0), PrintQueue::StateTextRole).toString(), QString("未确认"));
        QVERIFY(job.spoolerId > 0);
        QVERIFY(queue.data(queue.index(0), PrintQueue::CanSendAgainRole).toBool());

        queue.sendAgain(0, true);
        QTRY_COMPARE_WITH_TIMEOUT(nav.toast().value("text").toString(), QString("小票可能仍在打印，请先取消"),
                                  20000);
        QCOMPARE(queue.count(), 1);
        QVERIFY(queue.data(queue.index(0), PrintQueue::CanSendAgainRole).toBool());

        relay.release();
        queue.sendAgain(0, true);
        QTRY_COMPARE_WITH_TIMEOUT(m_printers->fallback.received, ticket, 30000);
        QCOMPARE(atScheduler(job.spoolerId), SpoolerJobStatus::State::cancelled);
        QVERIFY(m_printers->first.received.isEmpty());
    }

    // A spooler that gives no job id took the ticket: the job reads 已发送, never 已打印, and is not sent
    // again.
    void withoutAJobIdItIsSentNotPrinted() {
        TicketPrinter::setRawPrinter(std::make_shared<AnswerOnlyPrinter>());
        const QByteArray expected = TicketPrinter::generateTicket(paidOrder("ORD-7"), "收银员小王");
        printAndWait("ORD-7");
        QTRY_COMPARE_WITH_TIMEOUT(m_printers->first.received, expected, 20000);
        QTRY_COMPARE(queue.data(queue.index(0), PrintQueue::StateTextRole).toString(), QString("已发送"));
        QCOMPARE(queue.count(), 1);
        QVERIFY(!queue.data(queue.index(0), PrintQueue::PrintedRole).toBool());
        QVERIFY(!queue.data(queue.index(0), PrintQueue::CanSendAgainRole).toBool());
        QVERIFY(queue.data(queue.index(0), PrintQueue::AccessibleRole).toString().contains("已发送"));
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
        QVERIFY(m_cups.run("cupsdisable", {TicketPrinter::kFirstPrinter}));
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
        QCOMPARE(queue.jobs().first().state, PrintQueue::State::sent);
        QCOMPARE(queue.data(queue.index(999), PrintQueue::OrderNoRole).toString(), QString("0"));
    }
};

PLATTIX_TEST_MAIN(PrintQueueTest)
#include "tst_print_queue.moc"
