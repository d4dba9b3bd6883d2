#include "PreferencesFixture.h"
#include "PrinterFixture.h"
#include "ServiceFixture.h"
#include "ViewFixture.h"
#include "pages/loading/LoadingLogic.h"
#include "pages/login/LoginLogic.h"
#include "utils/PrintQueue.h"
#include "utils/SpUtil.h"

using testing::paidOrder;

namespace {}  // namespace

// The print queue through the real views: a ticket neither printer took, the snack bar that leads to the
// queue, sending it again, its receipt on screen, the printers in the settings and the template preview.
class PrintQueueViewTest : public testing::ViewTest {
    Q_OBJECT
    // First: CUPS_SERVER names it before anything prints, and it outlives the printers' queues.
    testing::PrivateCups m_cups;
    QTemporaryDir m_dir;
    std::unique_ptr<testing::ServiceFixture> m_service;
    std::unique_ptr<testing::CounterPrinters> m_printers;

private Q_SLOTS:
    void initTestCase() {
        PLATTIX_REQUIRE_CUPS(m_cups);
        testing::ViewFixture::prepare(m_dir, "PlattixPrintQueueViewTest");
        m_service = std::make_unique<testing::ServiceFixture>(m_dir.path());
        m_printers = std::make_unique<testing::CounterPrinters>(m_cups);
        m_window = m_view.start();
        m_window->resize(1500, 1000);
        TicketPrinter::setRawPrinter(std::make_shared<CupsRawPrinter>());
        PrintQueue::instance().clear();
        PrintQueue::instance().setPollInterval(100);
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        QTRY_VERIFY(testing::ViewFixture::loadsSettled());
        LoginLogic& login = Registry::instance().get<LoginLogic>();
        login.setUserName("snake");
        login.setPassword(testing::kDemoPassword);
        login.login();
        QTRY_COMPARE_WITH_TIMEOUT(nav.stackNames(), QStringList{"/layout"}, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(Registry::instance().get<LoadingLogic>().loadsRunning(), 0, 30000);
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
    }

    void cleanupTestCase() {
        m_printers.reset();
        SpUtil::removeToken();
        testing::settle(Registry::instance().get<PreferenceStore>());
        m_view.stop();
    }

    // Neither printer takes the ticket: the red snack bar names the order and leads to the queue, where the
    // ticket is sent again once the printer runs, and its receipt is shown on screen.
    void failedTicketSentAgain() {
        QVERIFY(m_cups.run("cupsdisable", {TicketPrinter::kFirstPrinter}));
        QVERIFY(m_cups.run("cupsdisable", {TicketPrinter::kFallbackPrinter}));
        auto done = TicketPrinter::printOrder(paidOrder("202612150001"), "收银员小王");
        QTRY_VERIFY_WITH_TIMEOUT(done.isFinished(), 30000);
        QTRY_VERIFY(showing("snackBar"));
        QCOMPARE(nav.snackBar().value("title").toString(), QString("小票未打印"));
        QVERIFY(m_view.accessibleName("snackBar").contains("202612150001"));
        shot("print-failed-snackbar");
        tap("snackBar");
        QTRY_COMPARE(nav.currentRoute(), QString("/printQueue"));
        QTRY_VERIFY(showing("printJob_1"));
        QTRY_VERIFY(item("printJobState_0"));
        QCOMPARE(item("printJobState_0")->property("text").toString(), QString("未打印"));
        QVERIFY(m_view.accessibleName("printJob_1").contains(TicketPrinter::kFirstPrinter));
        QCOMPARE(m_view.outsideWhenSettled({"printQueueBack", "printJob_0", "sendAgain_0", "sendFallback_0"}),
                 QString());
        shot("print-queue-failed");

        QVERIFY(m_cups.run("cupsenable", {TicketPrinter::kFirstPrinter}));
        tap("sendAgain_1");  // the first printer's job, to the first printer
        QTRY_VERIFY(showing("printJob_2"));
        QTRY_VERIFY(item("printJobState_0"));
        QTRY_COMPARE_WITH_TIMEOUT(item("printJobState_0")->property("text").toString(), QString("已打印"),
                                  20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_printers->first.received, PrintQueue::instance().lastTicket(), 20000);
        QVERIFY(m_printers->fallback.received.isEmpty());
        QVERIFY(!showing("sendAgain_0"));
        shot("print-queue");

        tap("printJob_0");
        QTRY_VERIFY(showing("ticketPreview"));
        QTest::qWait(200);
        QCOMPARE(m_view.accessibleName("ticketPreview"), QString("小票预览"));
        QVERIFY(item("ticketPreview")->property("lines").toStringList().join("\n").contains("202612150001"));
        QCOMPARE(m_view.outsideWhenSettled({"ticketPreviewDialog", "ticketPreviewClose"}), QString());
        shot("ticket-preview");
        tap("ticketPreviewClose");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
        tap("printQueueBack");
        QTRY_COMPARE(nav.currentRoute(), QString("/layout"));
    }

    // The settings list the system's printers with their state and lead to the queue; the template page
    // previews the newest ticket.
    void printersAndTemplatePreview() {
        QVERIFY(m_cups.run("cupsdisable", {TicketPrinter::kFallbackPrinter}));
        tap("menuItem_管理");
        QTRY_VERIFY(showing("settingPage"));
        tap("printerRefresh");  // the list as the system has it now
        const auto names = [this] {
            QStringList found;
            for (int i = 0; item(QString("printer_%1").arg(i)); ++i) {
                found << m_view.accessibleName(QString("printer_%1").arg(i));
            }
            return found;
        };
        QTRY_VERIFY2(names().contains(TicketPrinter::kFallbackPrinter + "：已停止"),
                     qPrintable(names().join(" | ")));
        QVERIFY2(names().contains(TicketPrinter::kFirstPrinter + "：空闲"), qPrintable(names().join(" | ")));
        shot("settings-printers");
        tap("printQueueButton");
        QTRY_COMPARE(nav.currentRoute(), QString("/printQueue"));
        nav.back();
        QTRY_COMPARE(nav.currentRoute(), QString("/layout"));

        nav.push("/printTemplateConfig");
        QTRY_VERIFY(showing("templateLastTicket"));
        QVERIFY(!item("templateLastTicket")->property("empty").toBool());
        QTest::qWait(200);
        shot("print-template-preview");
        nav.back();
    }

    // Last: after the walk, the program's log, settings and saved cart hold none of the secrets used.
    void leavesNoSecrets() {
        QCOMPARE(testing::secretHits(testing::programFiles(m_dir.path()), m_service->secrets()),
                 QStringList());
    }
};

QTEST_MAIN(PrintQueueViewTest)
#include "tst_print_queue_view.moc"
