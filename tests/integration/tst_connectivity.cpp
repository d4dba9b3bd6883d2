#include "ServiceFixture.h"
#include "TestSupport.h"
#include "http/Connectivity.h"
#include "http/HttpApi.h"
#include "http/UserApi.h"
#include "router/WelcomeBinding.h"

#include <QCoroTask>

// Whether the service can be reached, as the request layer learns it: what puts the program offline,
// what does not, and how it comes back.
class ConnectivityTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<testing::ServiceFixture> m_service;
    Connectivity& net = Connectivity::instance();
    QString m_serviceBase;

    QString log() const { return testing::readAll(m_dir.filePath("app_log.log")); }

    ApiReply get(const QString& path) { return QCoro::waitFor(HttpApi::call(Method::get, path)); }

private Q_SLOTS:
    void initTestCase() {
        Log::setFilePath(m_dir.filePath("app_log.log"));
        testing::openStore(m_dir.filePath("settings.ini"), "PlattixConnectivityTest");
        m_service = std::make_unique<testing::ServiceFixture>(m_dir.path());
        m_serviceBase = AppConfig::restBaseUrl();
        WelcomeBinding::connectRequests();
    }

    void init() {
        m_service->clearFaults();
        AppConfig::setRestBaseUrl(m_serviceBase);
        net.setProbeIntervals(50, 200);
        net.reset();
    }

    void cleanupTestCase() {
        net.setProbeIntervals(0, 0);
        net.reset();
    }

    // What a request's end says about the service: only no answer at all puts the program offline.
    void whatCountsAsUnreachable_data() {
        QTest::addColumn<QString>("fault");  // "" for none, "closed" for nothing listening
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("online");
        QTest::newRow("an answer") << "" << 200 << "" << true;
        QTest::newRow("a refusal in the envelope")
            << "body" << 200 << R"({"code":500,"message":"商品价格已变更"})" << true;
        QTest::newRow("a refusal with its status")
            << "body" << 500 << R"({"code":500,"message":"x"})" << true;
        QTest::newRow("nothing listening") << "closed" << 0 << "" << false;
        QTest::newRow("the connection dropped") << "drop" << 0 << "" << false;
        // The status line came: the service is there, whatever cut the body.
        QTest::newRow("the body broken off") << "midbody" << 200 << "" << true;
        QTest::newRow("a gateway's page") << "status" << 503 << "<html>Service Unavailable</html>" << false;
    }
    void whatCountsAsUnreachable() {
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, online);
        const QString token = m_service->login("snake");
        SpUtil::setToken(token);
        if (fault == "closed") {
            AppConfig::setRestBaseUrl(testing::unreachableBase());
        } else if (!fault.isEmpty()) {
            m_service->fault("/prod-api/user/profile", fault, status, body);
        }
        QSignalSpy changed(&net, &Connectivity::onlineChanged);
        try {
            get("/user/profile");
        } catch (const std::exception&) {
            // A page that is no envelope fails the call; what matters here is what it said about the service.
        }
        QCOMPARE(net.online(), online);
        QCOMPARE(changed.count(), online ? 0 : 1);
        if (!online) {
            QVERIFY(log().contains("service unreachable"));
        }
    }

    // A request the program cancels itself says nothing about the service.
    void aCancelledRequestLeavesItOnline() {
        m_service->fault("/prod-api/user/profile", "hang");
        CancelToken cancel;
        auto request = HttpApi::request(Method::get, "/user/profile", std::nullopt, {}, {}, &cancel);
        QTimer::singleShot(50, &cancel, &CancelToken::cancel);
        QCoro::waitFor(std::move(request));
        QVERIFY(net.online());
    }

    // Offline, the probe waits longer after each miss, up to its bound, and the first answer ends it.
    void theProbeBacksOffAndBringsItBack() {
        AppConfig::setRestBaseUrl(testing::unreachableBase());
        get("/user/profile");
        QVERIFY(!net.online());
        QCOMPARE(net.probeIntervalMs(), 50);
        QTRY_COMPARE_WITH_TIMEOUT(net.probeIntervalMs(), 200, 5000);
        QTest::qWait(450);
        QVERIFY(!net.online());
        QCOMPARE(net.probeIntervalMs(), 200);  // bounded

        QSignalSpy changed(&net, &Connectivity::onlineChanged);
        AppConfig::setRestBaseUrl(m_serviceBase);
        QTRY_VERIFY_WITH_TIMEOUT(net.online(), 5000);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toBool(), true);
        QCOMPARE(net.probeIntervalMs(), 50);  // the next outage starts with short waits again
        QVERIFY(log().contains("service reachable again"));
    }

    // Any answer of a request brings it back at once, without waiting for the probe.
    void anAnswerBringsItBackAtOnce() {
        net.setProbeIntervals(60000, 60000);
        AppConfig::setRestBaseUrl(testing::unreachableBase());
        get("/user/profile");
        QVERIFY(!net.online());
        AppConfig::setRestBaseUrl(m_serviceBase);
        get("/user/profile");
        QVERIFY(net.online());
    }
};

PLATTIX_TEST_MAIN(ConnectivityTest)
#include "tst_connectivity.moc"
