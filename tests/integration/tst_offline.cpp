#include "CashierFixture.h"
#include "Catalogue.h"
#include "PrinterFixture.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "flows/Outbox.h"
#include "flows/PaymentFlow.h"
#include "http/Connectivity.h"
#include "http/HttpApi.h"
#include "pages/snake/SnakeLogic.h"
#include "pages/snake/SnakeState.h"
#include "session/LayoutState.h"
#include "utils/LocalStore.h"

#include <QCoroTask>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringEncoder>

// Counter sales while the service is out: taken in cash into the outbox, printed as offline sales, and
// each sent to the service exactly once when it answers again, whatever answer is lost on the way.
class OfflineTest : public QObject {
    Q_OBJECT
    // First: CUPS_SERVER names it before anything prints, and it outlives the printers' queues.
    testing::PrivateCups m_cups;
    QTemporaryDir m_dir;
    std::unique_ptr<testing::CashierFixture> m_cashier;
    testing::ServiceFixture* m_service = nullptr;
    std::unique_ptr<testing::TestPrinter> m_printer;
    QSqlDatabase m_db;
    QString m_base;
    Navigator& nav = Navigator::instance();
    Connectivity& net = Connectivity::instance();

    SnakeLogic& logic() { return Registry::instance().get<SnakeLogic>(); }
    SnakeState& state() { return Registry::instance().get<SnakeState>(); }
    Outbox& outbox() { return Registry::instance().get<Outbox>(); }
    QString toast() const { return nav.toast().value("text").toString(); }

    static Product dish(int64_t ind, int64_t price) { return testing::dish(ind, "离线菜", price, price); }
    void fillCart() {
        logic().addProduct(dish(601, 12));
        logic().addProduct(dish(602, 8));
    }
    void pay(PaymentFlow::Way way) { QCoro::waitFor(logic().pay()->pay(way)); }

    void goOffline() {
        AppConfig::setRestBaseUrl(testing::unreachableBase());
        QCoro::waitFor(HttpApi::call(Method::get, "/user/profile"));
        QVERIFY(!net.online());
    }
    // The probe finds the service and the outbox goes.
    void comeBack() { AppConfig::setRestBaseUrl(m_base); }

    std::vector<LocalStore::OutboxEntry> entries() {
        return QCoro::waitFor(Registry::instance().get<LocalStore>().outbox("S1001", "snake", false));
    }
    qint64 scalar(const QString& sql, const QVariantList& values = {}) {
        QSqlQuery q(m_db);
        q.prepare(sql);
        for (const QVariant& value : values) {
            q.addBindValue(value);
        }
        return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
    }
    qint64 orders() { return scalar("SELECT COUNT(*) FROM orders WHERE store_cd = 'S1001'"); }
    qint64 payments(const QString& number) {
        return scalar("SELECT COUNT(*) FROM payments WHERE mer_order_no = ? AND status = 'paid'", {number});
    }

private Q_SLOTS:
    void initTestCase() {
        m_cashier = std::make_unique<testing::CashierFixture>(m_dir, "PlattixOfflineTest");
        m_service = &m_cashier->service();
        m_base = AppConfig::restBaseUrl();
        testing::CashierFixture::registerAll();
        m_cashier->signInAndLoad("snake");
        for (const Product& product : {dish(601, 12), dish(602, 8)}) {
            QVERIFY(m_service->server->store().putProduct("S1001", testing::catalogueJson(product)));
        }
        if (m_cups.ready()) {
            m_printer = std::make_unique<testing::TestPrinter>(m_cups);
        }
        m_db = QSqlDatabase::addDatabase("QSQLITE", "offlineService");
        m_db.setDatabaseName(m_dir.filePath("service.db"));
        m_db.setConnectOptions("QSQLITE_OPEN_READONLY");
        QVERIFY(m_db.open());
        net.setProbeIntervals(50, 200);
    }

    void init() {
        nav.replaceAll("/layout");
        state().cartList().assign({});
        state().setMerOrderNo("");
        m_service->clearFaults();
        comeBack();
        net.reset();
        QTRY_VERIFY(!outbox().syncing());
        if (m_printer) {
            m_printer->received().clear();
        }
    }

    void cleanupTestCase() {
        comeBack();
        net.setProbeIntervals(0, 0);
        net.reset();
        m_printer.reset();
        m_db.close();
        Registry::instance().clear();
    }

    // Cash without the service: on disk, printed as an offline sale with its number and time, the cart
    // cleared; back online it becomes one paid order of the same amount, and the entry names it.
    void aCashSaleOfflineReachesTheServiceOnce() {
        const qint64 before = orders();
        const size_t kept = entries().size();
        goOffline();
        fillCart();
        pay(PaymentFlow::Way::cash);
        QCOMPARE(entries().size(), kept + 1);
        const LocalStore::OutboxEntry entry = entries().back();
        QVERIFY(entry.localNo.startsWith("L"));
        QCOMPARE(entry.state, QString("pending"));
        QCOMPARE(outbox().pending(), 1);
        QVERIFY(logic().cartEmpty());
        QVERIFY2(toast().contains(entry.localNo), qPrintable(toast()));
        if (m_printer) {
            QTRY_VERIFY_WITH_TIMEOUT(m_printer->received().contains(entry.localNo.toUtf8()), 20000);
            QStringEncoder gbk("GBK");
            QVERIFY(m_printer->received().contains(QByteArray(gbk.encode(QString("离线单")))));
        }
        QCOMPARE(orders(), before);

        comeBack();
        QTRY_VERIFY_WITH_TIMEOUT(net.online(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(outbox().pending(), 0, 10000);
        const LocalStore::OutboxEntry synced = entries().back();
        QCOMPARE(synced.state, QString("synced"));
        QVERIFY(!synced.serviceNo.isEmpty());
        QCOMPARE(orders(), before + 1);
        QCOMPARE(payments(synced.serviceNo), 1);
        const QJsonObject order = *m_service->server->store().order("S1001", synced.serviceNo);
        QCOMPARE(order.value("payStatus").toString(), QString("0000"));
        QCOMPARE(order.value("orderAmt").toDouble(), 20.0);
    }

    // Code and balance need the service: nothing is taken, the cart stays.
    void codeAndBalanceWaitForTheService() {
        goOffline();
        const size_t kept = entries().size();
        fillCart();
        for (const auto way : {PaymentFlow::Way::code, PaymentFlow::Way::balance}) {
            pay(way);
            QCOMPARE(toast(), PaymentFlow::kNeedsService);
            QCOMPARE(entries().size(), kept);
            QVERIFY(!logic().cartEmpty());
        }
    }

    // An answer lost on the way: the request goes again with its id and the service answers it from
    // its record, so the sale is one order and one payment. A refusal stops the entry and keeps it.
    void whatTheSyncMeetsOnTheWay_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("reaches");
        QTest::newRow("the order's answer dropped") << "/prod-api/order/v2"
                                                    << "drop" << 200 << "" << true;
        QTest::newRow("the payment's answer dropped") << "/prod-api/order/payOutLine"
                                                      << "drop" << 200 << "" << true;
        QTest::newRow("the payment's answer broken off") << "/prod-api/order/payOutLine"
                                                         << "midbody" << 200 << "" << true;
        QTest::newRow("the order refused")
            << "/prod-api/order/v2"
            << "body" << 200 << R"({"code":500,"message":"商品价格已变更"})" << false;
    }
    void whatTheSyncMeetsOnTheWay() {
        QFETCH(QString, path);
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, reaches);
        const qint64 before = orders();
        goOffline();
        fillCart();
        pay(PaymentFlow::Way::cash);
        const qint64 id = entries().back().id;
        m_service->fault(path, fault, status, body);
        comeBack();
        QTRY_VERIFY_WITH_TIMEOUT(net.online(), 5000);
        const auto entry = [&] {
            for (const LocalStore::OutboxEntry& e : entries()) {
                if (e.id == id) {
                    return e;
                }
            }
            return LocalStore::OutboxEntry{};
        };
        if (!reaches) {
            QTRY_COMPARE_WITH_TIMEOUT(entry().state, QString("stopped"), 10000);
            QCOMPARE(entry().reason, QString("商品价格已变更"));
            QCOMPARE(outbox().pending(), 1);  // kept until the cashier decides
            QCOMPARE(orders(), before);
            return;
        }
        // Let the fault meet the sync a few times, then lift it.
        QTest::qWait(600);
        m_service->clearFaults();
        QTRY_COMPARE_WITH_TIMEOUT(entry().state, QString("synced"), 15000);
        QCOMPARE(orders(), before + 1);
        QCOMPARE(payments(entry().serviceNo), 1);
        QCOMPARE(m_service->server->store().order("S1001", entry().serviceNo)->value("payStatus").toString(),
                 QString("0000"));
    }
};

PLATTIX_TEST_MAIN(OfflineTest)
#include "tst_offline.moc"
