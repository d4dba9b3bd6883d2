/*
 * Exercises the cashier's HTTP client end to end: login, answer envelopes, URL joining, headers,
 * streaming, masking in the log and transport errors. Most cases go through call(), which runs one
 * HttpApi request to its end on the test's event loop and records in an Outcome which callback
 * ran. The answers come from a ServiceFixture shared by the whole run, whose faults are set per
 * path, or from a local socket server when a case needs exact bytes or a broken connection. Cases
 * share the base address, token, navigation stack and log file. init() clears faults, shell and
 * time-out, but a case that points the base address elsewhere has to set it back itself.
 */
#include "ServiceFixture.h"
#include "http/HttpApi.h"
#include "http/UserApi.h"
#include "router/WelcomeBinding.h"

#include <QCoroTask>
#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>

#include <sched.h>

namespace {

// Answers every connection with the given bytes; then closes it, or keeps it open.
class ScriptedServer : public QTcpServer {
public:
    // Port 0 lets the system pick a free port, which base() reads afterwards. The answer goes out
    // as soon as request bytes arrive, without parsing them. Each socket is the context of its own
    // lambda, so the connection goes away together with the socket.
    ScriptedServer(QByteArray answer, bool closeAfter) : m_answer(std::move(answer)), m_close(closeAfter) {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    socket->write(m_answer);
                    socket->flush();
                    if (m_close) {
                        // abort() drops whatever is still in Qt's write buffer, so the flush()
                        // before it is what gets the answer on the wire. Without it the client
                        // could see a closed connection and no headers at all.
                        socket->abort();
                    }
                });
            }
        });
    }
    QString base() const { return QString("http://127.0.0.1:%1/prod-api/").arg(serverPort()); }

private:
    QByteArray m_answer;
    bool m_close;
};

// The process on one CPU while it lives: the client's HTTP thread and the scripted server in the test's
// thread take turns, as on a busy till, and the races between them show.
class OneCpu {
public:
    // Linux lists the threads of a process under /proc/self/task, one directory per thread id.
    // Each thread is pinned to the lowest CPU of its own current mask, so a mask of {2, 3} becomes
    // {2}, and a restriction set from outside, as in a container, is respected.
    OneCpu() {
        for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const pid_t thread = pid_t(task.toInt());
            cpu_set_t before;
            if (sched_getaffinity(thread, sizeof before, &before) != 0) {
                continue;
            }
            cpu_set_t one;
            CPU_ZERO(&one);
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
                if (CPU_ISSET(cpu, &before)) {
                    CPU_SET(cpu, &one);
                    break;
                }
            }
            if (sched_setaffinity(thread, sizeof one, &one) == 0) {
                // The old mask is kept only when pinning worked, so the destructor touches no
                // thread that was left as it was.
                m_saved.emplace_back(thread, before);
            }
        }
    }
    // A thread may have ended in the meantime. The call then fails for that id, and the result is
    // ignored because there is nothing left to restore.
    ~OneCpu() {
        for (const auto& [thread, mask] : m_saved) {
            sched_setaffinity(thread, sizeof mask, &mask);
        }
    }

private:
    std::vector<std::pair<pid_t, cpu_set_t>> m_saved;
};

// What the callbacks of one request reported. Both flags start false, so a request that called
// neither callback can be told from one that succeeded or failed.
struct Outcome {
    bool succeeded = false;
    bool failed = false;
    bool hadData = false;
    int code = 0;
    QString message;
    std::string data;
};

}  // namespace

class HttpTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir and therefore destroyed before it: the service works in that directory,
    // which has to outlast it.
    std::unique_ptr<testing::ServiceFixture> m_service;
    Navigator& nav = Navigator::instance();

    // The file is read anew on each call, so the lines of the request just made are included.
    QString log() const { return testing::readAll(m_dir.filePath("app_log.log")); }

    // Runs one request and blocks until it is done. The callbacks write to the local outcome by
    // reference, which holds because waitFor() spins the event loop and returns only after the
    // coroutine has finished.
    Outcome call(Method method, const QString& path, std::optional<Json> body = std::nullopt) {
        Outcome outcome;
        QCoro::waitFor(HttpApi::request(
            method, path, std::move(body),
            [&](std::optional<JsonElement> data) {
                outcome.succeeded = true;
                outcome.hadData = data.has_value();
                // Missing data gives an empty string here, and hadData tells that apart from data
                // whose text is empty.
                outcome.data = data ? textFormOf(*data) : std::string();
            },
            [&](int code, const QString& message) {
                outcome.failed = true;
                outcome.code = code;
                outcome.message = message;
            }));
        return outcome;
    }

    // Returns the token without storing it. A case that needs to be signed in passes it to
    // SpUtil::setToken() itself, which lets other cases hold two logins at once.
    QString login() {
        const Outcome outcome =
            call(Method::post, "/user/login",
                 Json{{"username", "snake"}, {"password", testing::kDemoPassword.toStdString()}});
        return QString::fromStdString(outcome.data);
    }

private Q_SLOTS:
    // Log and settings are directed into the temporary directory before the service is created.
    // The two routes are the pages that the navigation cases push.
    void initTestCase() {
        Log::setFilePath(m_dir.filePath("app_log.log"));
        testing::openStore(m_dir.filePath("settings.ini"), "PlattixHttpTest");
        m_service = std::make_unique<testing::ServiceFixture>(m_dir.path());
        nav.setRoutes({{"/login", {}}, {"/layout", {}}});
        WelcomeBinding::connectRequests();
    }

    void init() {
        m_service->clearFaults();
        // transportFailures() shortens this to 300 ms, so it is set again before each case.
        AppConfig::setConnectTimeoutMs(35000);
        testing::resetShell();
    }

    void loginAnswersATokenThatTheLogMasks() {
        const QString token = login();
        QCOMPARE(token.size(), 64);
        QVERIFY(!log().contains(token));
        // The mask keeps the length of the secret: 64 characters of token become 64 asterisks.
        // Checking the masked line as well proves that the answer was logged at all, which the
        // absence of the token alone would not.
        QVERIFY(log().contains("/user/login result -> {\"code\":0,\"data\":\"" + QString(64, '*') + "\""));

        const Outcome wrong =
            call(Method::post, "/user/login", Json{{"username", "snake"}, {"password", "nope"}});
        QVERIFY(wrong.failed);
        QCOMPARE(wrong.code, 500);
        QCOMPARE(wrong.message, QString("用户名或密码错误"));
    }

    // The same masking for a field nested in the data: the six characters of the password show as
    // six asterisks. The token is stored first because the profile belongs to the signed-in user.
    void profileSafePasswordIsMasked() {
        SpUtil::setToken(login());
        const Outcome profile = call(Method::get, "/user/profile");
        QVERIFY(profile.succeeded);
        QVERIFY(log().contains("\"ext5\":\"******\""));
        QVERIFY(!log().contains("\"ext5\":\"123456\""));
    }

    // An answer succeeds only with HTTP status 200 and code 0 together. A missing code reads as
    // -1, so it counts as a failure, and a failure without a message gets the text "未知错误". Null
    // data is still a success, just one without data.
    void envelopes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("null data") << 200 << R"({"code":0,"data":null})" << true << false << 0 << "";
        QTest::newRow("service failure")
            << 200 << R"({"code":500,"message":"x"})" << false << false << 500 << "x";
        QTest::newRow("no message") << 200 << R"({"code":0,"data":[1]})" << true << true << 0 << "";
        QTest::newRow("no code") << 200 << R"({"message":"y"})" << false << false << -1 << "y";
        QTest::newRow("status 500, empty object") << 500 << "{}" << false << false << -1 << "未知错误";
        // The status alone makes this a failure, and the code from the body is passed on
        // unchanged, so the failure callback receives 0. A caller can't take code 0 as a sign of
        // success.
        QTest::newRow("status 404 with code 0")
            << 404 << R"({"code":0,"data":1})" << false << false << 0 << "未知错误";
    }

    void envelopes() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, success);
        QFETCH(bool, hasData);
        QFETCH(int, code);
        QFETCH(QString, message);
        // The fault is keyed by the full path on the server, while the request names the path
        // relative to the base address, which already ends in /prod-api/.
        m_service->fault("/prod-api/store/config", "body", status, body);
        const Outcome outcome = call(Method::get, "/store/config");
        QCOMPARE(outcome.succeeded, success);
        QCOMPARE(outcome.failed, !success);
        QCOMPARE(outcome.hadData, hasData);
        // The success callback receives neither code nor message, so these two columns count only
        // in the failing rows.
        if (!success) {
            QCOMPARE(outcome.code, code);
            QCOMPARE(outcome.message, message);
        }
    }

    void expiredLoginReturnsToLogin() {
        SpUtil::setToken(login());
        // Two pages are stacked so that the check below means something: the stack has to shrink
        // from /login, /layout to /login alone, not merely show the login page on top.
        nav.push("/login");
        nav.push("/layout");
        m_service->fault("/prod-api/user/profile", "expired");
        const Outcome outcome = call(Method::get, "/user/profile");
        QVERIFY(outcome.failed);
        QCOMPARE(outcome.code, 401);
        QCOMPARE(SpUtil::getToken(), QString(""));
        QCOMPARE(nav.stackNames(), QStringList{"/login"});
    }

    // The answer to a request of an earlier login arrives after the cashier signed in again: the new login
    // stays, and so does the page.
    void anEarlierLoginsExpiryKeepsTheNewLogin() {
        const QString fresh = login();
        SpUtil::setToken("an-earlier-login");
        nav.push("/layout");
        int code = 0;
        // A QCoro task starts running when it is called and goes on until its first suspension, so
        // the request is under way with the old token before the fresh one is stored below. Its
        // answer is handled later, inside waitFor(), when the stored token is no longer the one
        // that was sent.
        QCoro::Task<Body> sent = HttpApi::request(Method::get, "/user/profile", std::nullopt, {},
                                                  [&](int failure, const QString&) { code = failure; });
        SpUtil::setToken(fresh);
        QCoro::waitFor(std::move(sent));
        QCOMPARE(code, 401);
        QCOMPARE(SpUtil::getToken(), fresh);
        QCOMPARE(nav.stackNames(), QStringList{"/layout"});
    }

    void catalogueAnswersAreNotLogged() {
        m_service->fault("/prod-api/goods/list/S1001", "body", 200,
                         R"({"code":0,"data":[{"marker":"catalogue-body"}]})");
        // The request has to succeed first. Otherwise the missing marker could simply mean that
        // the body never arrived.
        QVERIFY(call(Method::get, "/goods/list/S1001").succeeded);
        QVERIFY(!log().contains("catalogue-body"));
    }

    // The two ways an answer can fail to be an object: valid JSON of another type, and text that
    // is no JSON. Both are expected to surface as a RecordError from the task, not through the
    // failure callback.
    void answersThatAreNoObjectReachTheErrorCapture_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("body");
        QTest::newRow("a list") << "body"
                                << "[1,2]";
        QTest::newRow("malformed") << "malformed"
                                   << "";
    }

    void answersThatAreNoObjectReachTheErrorCapture() {
        QFETCH(QString, kind);
        QFETCH(QString, body);
        m_service->fault("/prod-api/store/config", kind, 200, body);
        bool called = false;
        auto task = HttpApi::request(
            Method::get, "/store/config", std::nullopt, [&](std::optional<JsonElement>) { called = true; },
            [&](int, const QString&) { called = true; });
        bool threw = false;
        // The exception is kept in the task and thrown again where the task is awaited, so it is
        // caught inside a coroutine. The lambda is a temporary, but waitFor() blocks within the
        // same expression, so its captures stay valid for as long as the coroutine runs.
        QCoro::waitFor([&]() -> QCoro::Task<void> {
            try {
                co_await std::move(task);
            } catch (const RecordError&) {
                threw = true;
            }
        }());
        QVERIFY(threw);
        QVERIFY(!called);
    }

    void requestUrls_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url");
        QTest::newRow("one slash between") << "https://h.example/prod-api/"
                                           << "/user/login"
                                           << "https://h.example/prod-api/user/login";
        QTest::newRow("store config") << "https://h.example/prod-api/"
                                      << "/store/config"
                                      << "https://h.example/prod-api/store/config";
        // Runs of slashes collapse to one wherever they occur, at the joint or inside the path,
        // while the "//" after the scheme and the query stay as they are.
        QTest::newRow("doubled inside") << "http://h:8/prod-api//"
                                        << "//order//list?page=1"
                                        << "http://h:8/prod-api/order/list?page=1";
        // The path is normalised as well: "/a/.." cancels out and "/." disappears, which leaves
        // "/order/1" behind the base.
        QTest::newRow("dot segments") << "http://h/prod-api/"
                                      << "/a/../order/./1"
                                      << "http://h/prod-api/order/1";
    }

    void requestUrls() {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, url);
        QCOMPARE(HttpApi::requestUrl(base, path).toString(), url);
    }

    // A plain listener takes the place of the service here because the test needs the raw request
    // head, with the order and spelling of its lines.
    void headersAreSentInOrder() {
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        AppConfig::setRestBaseUrl(QString("http://127.0.0.1:%1/prod-api/").arg(listener.serverPort()));
        SpUtil::setToken("tok-1");
        QByteArray received;
        connect(&listener, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* socket = listener.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                received += socket->readAll();
                // The head may arrive in several pieces, so they are collected until the blank
                // line that ends it. The announced length of 10 is exactly that of {"code":0}.
                if (received.contains("\r\n\r\n")) {
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                        "10\r\n\r\n{\"code\":0}");
                }
            });
        });
        QVERIFY(call(Method::get, "/user/profile").succeeded);
        // Set back before the header checks, because a failing check returns from the method at
        // once.
        AppConfig::setRestBaseUrl(QString("http://127.0.0.1:%1/prod-api/").arg(m_service->port));
        const QByteArray head = received.left(received.indexOf("\r\n\r\n"));
        QVERIFY(head.startsWith("GET /prod-api/user/profile HTTP/1.1"));
        // Each search starts at the previous hit, so a header in the wrong place is not found and
        // indexOf() gives -1, which fails the same check as a missing one. The first header has to
        // lie beyond 0, where the request line stands.
        qsizetype at = 0;
        for (const QByteArray& line : {QByteArray("x-model-type: cashier"), QByteArray("x-os-type: Android"),
                                       QByteArray("x-os-version: web"), QByteArray("x-phone-model: Unknown"),
                                       QByteArray("x-app-version: " PLATTIX_VERSION),
                                       QByteArray("x-app-name: plattix_cashier_front_end"),
                                       QByteArray("authorization: Bearer tok-1"), QByteArray("x-app: app")}) {
            const qsizetype found = head.indexOf(line, at);
            QVERIFY2(found > at, line.constData());
            at = found;
        }
    }

    // In stream mode the callback and the task hand over the same reply, and the reader takes the
    // body from it directly.
    void streamModeHandsOverTheBytes() {
        QNetworkReply* received = nullptr;
        QNetworkReply* stream = QCoro::waitFor(
            HttpApi::requestStream(Method::get, "/user/scan/abc-123?openid_type=vendaro", std::nullopt,
                                   [&](QNetworkReply* reply) { received = reply; }));
        QVERIFY(stream);
        QCOMPARE(received, stream);
        QByteArray bytes;
        connect(stream, &QNetworkReply::readyRead, this, [&] { bytes += stream->readAll(); });
        // Bytes that came in before the connection above was made raise no further signal, so they
        // are fetched by hand, and once more after the end for any remainder. readAll() consumes
        // what it returns, so no byte is counted twice.
        bytes += stream->readAll();
        QTRY_VERIFY(stream->isFinished());
        bytes += stream->readAll();
        QVERIFY(QString::fromUtf8(bytes).contains("扫码登录"));
        QVERIFY(!log().contains("/user/scan/abc-123 result"));  // streams are not logged
        stream->deleteLater();
    }

    // A body cut off after the headers (the connection dropped or the request cancelled) is a transport
    // failure with its numbered error and log line, never a body that is not a JSON object. The
    // announced length is a lie of 2 GB: nothing that size is reserved. A close that Qt's HTTP layer
    // meets before it has read the answer makes it send the request again by itself, and that second
    // try may end the cut body as a whole one: the dropped case runs often enough on one CPU to meet it.
    void brokenOffAfterTheHeaders_data() {
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("times");
        QTest::newRow("dropped") << true << 9999 << 30;
        QTest::newRow("cancelled") << false << 10004 << 1;
    }
    void brokenOffAfterTheHeaders() {
        QFETCH(bool, dropped);
        QFETCH(int, code);
        QFETCH(int, times);
        // The body stops in the middle of an object, so parsing it would throw. With dropped the
        // server closes after sending; otherwise it stays silent on an open connection, and the
        // request can end only through the cancel.
        ScriptedServer server(
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
            "Content-Length: 2000000000\r\n\r\n{\"code\":0,\"data\":{\"storeCd\":",
            dropped);
        AppConfig::setRestBaseUrl(server.base());
        // A local object, so the CPU masks come back even when a check in the loop returns early.
        const OneCpu oneCpu;
        for (int time = 0; time < times; ++time) {
            // A new token for each try, since a cancelled one belongs to its request. The timer
            // below uses it as context and lapses if the token is destroyed first.
            CancelToken cancel;
            if (!dropped) {
                QTimer::singleShot(300, &cancel, &CancelToken::cancel);
            }
            Outcome outcome;
            bool threw = false;
            // A request that throws would leave waitFor waiting: the wrapper turns it into an outcome.
            const Body body = QCoro::waitFor([&]() -> QCoro::Task<Body> {
                try {
                    co_return co_await HttpApi::request(
                        Method::get, "/user/profile", std::nullopt,
                        [&](std::optional<JsonElement>) { outcome.succeeded = true; },
                        [&](int failure, const QString&) {
                            outcome.failed = true;
                            outcome.code = failure;
                        },
                        &cancel);
                } catch (const RecordError&) {
                    threw = true;
                    co_return Body();
                }
            }());
            // Checked before the others because the wrapper also returns an empty body after an
            // exception, which !body alone would accept.
            QVERIFY2(!threw, qPrintable(QString("try %1: the cut body was read as a whole one").arg(time)));
            QVERIFY(!body);
            QVERIFY(outcome.failed);
            QVERIFY(!outcome.succeeded);
            QCOMPARE(outcome.code, code);
        }
        QVERIFY(log().contains("error =====> message: "));
        AppConfig::setRestBaseUrl(QString("http://127.0.0.1:%1/prod-api/").arg(m_service->port));
    }

    // Secrets are masked in the logged answer whatever their JSON type.
    void secretsOfEveryTypeAreMasked() {
        // The secret is a number here. In the log it becomes a quoted string with one asterisk per
        // digit, eight for 98765432, so the logged line is still well-formed JSON.
        const QByteArray profile = R"({"code":0,"message":"ok","data":{"userName":"snake","ext5":98765432}})";
        // The connection stays open after the answer, so the client can tell the end of the body
        // only by this length. It is computed from the bytes for that reason.
        ScriptedServer server("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                  QByteArray::number(profile.size()) + "\r\n\r\n" + profile,
                              false);
        AppConfig::setRestBaseUrl(server.base());
        QVERIFY(call(Method::get, "/user/profile").succeeded);
        QVERIFY(!log().contains("98765432"));
        QVERIFY(log().contains(R"("ext5":"********")"));
        AppConfig::setRestBaseUrl(QString("http://127.0.0.1:%1/prod-api/").arg(m_service->port));
    }

    // A base address without its last "/" gives the same addresses as with it.
    void baseAddressesWithoutTheirSlash() {
        AppConfig::setRestBaseUrl(QString("http://127.0.0.1:%1/prod-api").arg(m_service->port));
        AppConfig::setWsBaseUrl(QString("ws://127.0.0.1:%1/ws-api/wss").arg(m_service->port));
        QCOMPARE(
            UserApi::scanLoginAddress("abc"),
            QString("http://127.0.0.1:%1/prod-api/user/scan/abc?openid_type=vendaro").arg(m_service->port));
        QCOMPARE(UserApi::loginSocket("abc").toString(),
                 QString("ws://127.0.0.1:%1/ws-api/wss/abc").arg(m_service->port));
        // Emptied so that the comparison below sees this one request, with a single slash between
        // base and path.
        m_service->server->clearRequests();
        call(Method::get, "/store/config");
        QCOMPARE(m_service->server->requests(), QStringList{"GET /prod-api/store/config"});
        AppConfig::setRestBaseUrl(QString("http://127.0.0.1:%1/prod-api/").arg(m_service->port));
        AppConfig::setWsBaseUrl(QString("ws://127.0.0.1:%1/ws-api/wss/").arg(m_service->port));
    }

    // Four ways to get no usable answer and the code for each: 10003 for a time-out, 9999 for a
    // refused or a dropped connection, and 10004 for a cancel by the caller.
    void transportFailures() {
        // Connect time-out: a server that takes the connection and never finishes the TLS handshake.
        QTcpServer silent;
        // The system accepts the connection on behalf of a listening socket, so TCP connects
        // although nothing here ever reads from it. The https address makes the client wait for a
        // handshake reply until the 300 ms are over.
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        AppConfig::setRestBaseUrl(QString("https://127.0.0.1:%1/prod-api/").arg(silent.serverPort()));
        AppConfig::setConnectTimeoutMs(300);
        Outcome timeout = call(Method::get, "/user/profile");
        QCOMPARE(timeout.code, 10003);
        QCOMPARE(timeout.message, QString("Request Timeout"));
        QCOMPARE(nav.toast().value("text").toString(), QString("请检查网络"));
        QVERIFY(log().contains("error =====> message: "));

        // Refused: nothing listens on that port any more.
        const quint16 closedPort = silent.serverPort();
        silent.close();
        AppConfig::setRestBaseUrl(QString("http://127.0.0.1:%1/prod-api/").arg(closedPort));
        const Outcome refused = call(Method::get, "/user/profile");
        QCOMPARE(refused.code, 9999);
        QCOMPARE(refused.message, QString("Error Occurred"));

        // Dropped by the service mid-request.
        AppConfig::setRestBaseUrl(QString("http://127.0.0.1:%1/prod-api/").arg(m_service->port));
        m_service->fault("/prod-api/store/config", "drop");
        QCOMPARE(call(Method::get, "/store/config").code, 9999);

        // Cancelled while the service takes its time.
        m_service->fault("/prod-api/store/config", "delay", 200, {}, 3000);
        CancelToken cancel;
        Outcome cancelled;
        QTimer::singleShot(50, &cancel, &CancelToken::cancel);
        const Body body = QCoro::waitFor(HttpApi::request(
            Method::get, "/store/config", std::nullopt, {},
            [&](int code, const QString& message) {
                cancelled.code = code;
                cancelled.message = message;
            },
            &cancel));
        QVERIFY(!body);
        QCOMPARE(cancelled.code, 10004);
    }
};

PLATTIX_TEST_MAIN(HttpTest)
#include "tst_http.moc"
