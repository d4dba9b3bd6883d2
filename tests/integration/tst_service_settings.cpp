/*
 * Checks a cashier's settings through the HTTP interface and, where that does not show enough, in
 * the database file, the key file and the console output. Requests go through send(), which waits
 * for the reply; profile() and cashierMode() read the state back from the service, while
 * storedExt5() and readFile() look at what lies on disk. Most tests share one service and the
 * tokens signIn() fetched for it, so the tests that change a store's mode put it back at their
 * end. Two tests start services of their own on separate database files.
 */
#include "ServiceFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Answer {
    // Remains 0 when no HTTP answer came, because the missing attribute converts to 0. The
    // envelope's code is a separate number: an unreadable body gives -1 there.
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QString text() const { return QString::fromUtf8(body); }
    QJsonObject envelope() const { return QJsonDocument::fromJson(body).object(); }
    int code() const { return envelope().value("code").toInt(-1); }
    QString message() const { return envelope().value("message").toString(); }
    QJsonValue data() const { return envelope().value("data"); }
};

const QByteArray kForm = "application/x-www-form-urlencoded";

// What the service writes to the console while it lives.
class Console {
public:
    // Replaces Qt's message handler for the whole process. The handler is a plain function
    // pointer, so the lambda can capture nothing and has to collect into the static s_lines; two
    // Consoles alive at once would share that list. Messages are kept here and not passed on to
    // the previous handler.
    Console() {
        s_lines.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { s_lines.append(message); });
    }
    // Messages go to the former handler again from here on, so a test has to take text() before
    // the Console leaves its scope.
    ~Console() { qInstallMessageHandler(m_previous); }
    QString text() const { return s_lines.join('\n'); }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

// The users' rows as the database file holds them: user name -> ext5.
QHash<QString, QString> storedExt5(const QString& file) {
    QHash<QString, QString> rows;
    {
        // The query and the database handle must be gone before removeDatabase(), which otherwise
        // warns that the connection is still in use; the inner block sees to that. The named
        // connection is separate from the default one. A file that cannot be opened gives an empty
        // hash.
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "settings-reader");
        database.setDatabaseName(file);
        if (database.open()) {
            QSqlQuery q(database);
            q.exec("SELECT user_name, ext5 FROM users");
            while (q.next()) {
                rows.insert(q.value(0).toString(), q.value(1).toString());
            }
        }
    }
    QSqlDatabase::removeDatabase("settings-reader");
    return rows;
}

// Runs the statements in order and skips the rest after the first failure. There is no transaction
// around them, so those before the failing one stay in effect.
bool execAll(const QString& file, const QStringList& statements) {
    bool done = true;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "settings-writer");
        database.setDatabaseName(file);
        done = database.open();
        QSqlQuery q(database);
        for (const QString& statement : statements) {
            if (done && !q.exec(statement)) {
                qWarning("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
                done = false;
            }
        }
    }
    QSqlDatabase::removeDatabase("settings-writer");
    return done;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readFile(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The cashier's own settings at the stand-in service over loopback: the numeric password (sealed in the
// database, never on the console), the WeChat binding a phone confirms, the store's cashier mode, and the
// new store that has none of them yet.
class ServiceSettingsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it: the service lets go of its database before
    // the directory is removed.
    std::unique_ptr<testing::ServiceFixture> m_service;
    QNetworkAccessManager m_client;
    QHash<QString, QString> m_tokens;

    ServiceStore& store() { return m_service->server->store(); }
    // The shared service's database. Its key lies beside it, under the same name with ".key"
    // added.
    QString databaseFile() const { return m_dir.filePath("service.db"); }

    // An empty token leaves out the authorization header altogether, which is how a request from
    // nobody is made. An empty base means the shared service; a test with a service of its own
    // passes that one's address.
    Answer send(const QByteArray& method, const QString& path, const QString& token = {},
                const QByteArray& body = {}, const QByteArray& contentType = "application/json",
                const QString& base = {}) {
        QNetworkRequest request(QUrl((base.isEmpty() ? m_service->base() : base) + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        if (!token.isEmpty()) {
            request.setRawHeader("authorization", "Bearer " + token.toLatin1());
        }
        // sendCustomRequest() takes the method by name, so a single path serves GET, POST, PUT and
        // DELETE.
        QNetworkReply* reply = m_client.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                      reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
        reply->deleteLater();
        return answer;
    }
    QString token(const QString& user) { return m_tokens.value(user); }
    // Asks the service each time, so it shows the current state. Values compared with QJsonValue()
    // must be present and null in the answer: a missing key gives an undefined value, which does
    // not equal null.
    QJsonObject profile(const QString& user) {
        return send("GET", "/prod-api/user/profile", token(user)).data().toObject();
    }
    QJsonValue cashierMode(const QString& user) {
        return send("GET", "/prod-api/store/config", token(user)).data()["cashierMode"];
    }
    // The digits are part of the path. Percent-encoding keeps odd input in one piece: "1234/5678"
    // is sent as 1234%2F5678, and full-width digits travel as their UTF-8 bytes.
    Answer reset(const QString& user, const QString& digits, const QByteArray& body = {}) {
        return send("POST", "/prod-api/user/shortPwd/reset/" + QUrl::toPercentEncoding(digits), token(user),
                    body);
    }
    // The address of the page a phone opens. It has no authorization header, so the token in the
    // query has to say whose account is meant.
    static QString bindPath(const QString& token) {
        return "/prod-api/user/wechat/bind?openid_type=vendaro&token=" + QUrl::toPercentEncoding(token);
    }
    // Sends what the form on the binding page sends: openid_type in the query, the token as a form
    // field, and no authorization header.
    Answer confirmBinding(const QString& token) {
        return send("POST", "/prod-api/user/wechat/bind?openid_type=vendaro", {},
                    "token=" + QUrl::toPercentEncoding(token), kForm);
    }
    void signIn(const QStringList& users) {
        for (const QString& user : users) {
            m_tokens.insert(user, m_service->login(user));
        }
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_service = std::make_unique<testing::ServiceFixture>(m_dir.path());
        // The accounts differ in what they start with: "snake" and "table" have a store with a
        // mode and a numeric password, "fresh" has a store but neither of those, and "admin" has
        // no numeric password and may not set a mode.
        signIn({"snake", "table", "fresh", "admin"});
        for (const QString& user : m_tokens.keys()) {
            QVERIFY2(!token(user).isEmpty(), qPrintable(user));
        }
    }

    // Only 4 to 6 ASCII digits are taken, always for the token's own user whatever the body names.
    void resetSetsTheCallersOwnDigits_data() {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("taken");
        QTest::newRow("four") << "1234" << true;
        QTest::newRow("six") << "908172" << true;
        // The zeros have to come back as sent, so the digits must be kept as text; as a number
        // this would return as 7.
        QTest::newRow("leading zeros") << "0007" << true;
        QTest::newRow("three") << "123" << false;
        QTest::newRow("seven") << "1234567" << false;
        QTest::newRow("letter") << "12a4" << false;
        QTest::newRow("sign") << "-1234" << false;
        // These four are digits to Unicode, and QChar::isDigit() says yes to them, so a check
        // built on it would let them through.
        QTest::newRow("full-width digits") << QString::fromUtf8("１２３４") << false;
        QTest::newRow("a further part") << "1234/5678" << false;
    }
    void resetSetsTheCallersOwnDigits() {
        QFETCH(QString, digits);
        QFETCH(bool, taken);
        // Read anew for each row, because a row whose digits are taken leaves them in place for
        // the next.
        const QString before = profile("snake").value("ext5").toString();
        const QJsonObject table = profile("table");
        // Holds the real id and name of the table cashier, so a service that went by the body
        // would find an account to change.
        const QByteArray otherUser =
            QJsonDocument(QJsonObject{{"userId", table.value("userId")}, {"userName", "table"}}).toJson();

        const Answer answer = reset("snake", digits, otherUser);

        QCOMPARE(answer.code(), taken ? 0 : 500);
        QCOMPARE(answer.message(), QString(taken ? "操作成功" : "数字密码格式错误"));
        // The profile gives the digits in clear, so this shows the new ones after an accepted
        // reset and the former ones after a refusal.
        QCOMPARE(profile("snake").value("ext5").toString(), taken ? digits : before);
        QCOMPARE(profile("table").value("ext5"), table.value("ext5"));
    }

    void numericPasswordsAreSealedAtRest() {
        // The rows of the test before leave other digits behind. Both accounts need equal ones
        // here, or the comparison of their sealed values below would prove nothing.
        QCOMPARE(reset("snake", "123456").code(), 0);  // as the table cashier's
        const QHash<QString, QString> stored = storedExt5(databaseFile());
        // Each row is either empty or carries the "sb1:" mark. An empty value is stored as it is,
        // which is how admin's missing password reads as "" both in the file and in the profile.
        for (auto row = stored.cbegin(); row != stored.cend(); ++row) {
            QVERIFY2(row->isEmpty() || row->startsWith("sb1:"), qPrintable(row.key()));
        }
        for (const QString user : {"snake", "table"}) {
            const QString clear = profile(user).value("ext5").toString();
            QCOMPARE(clear, QString("123456"));
            QVERIFY2(!stored.value(user).contains(clear), qPrintable(user));
        }
        // A fresh nonce each time: equal digits do not look alike.
        QVERIFY(stored.value("snake") != stored.value("table"));
        QCOMPARE(stored.value("admin"), QString());
        QCOMPARE(profile("admin").value("ext5").toString(), QString());

        const QString key = databaseFile() + ".key";
        QCOMPARE(QFileInfo(key).size(), qint64(32));
        // Collects the six permission bits of group and others; masking with them and comparing
        // with the empty set shows in one step that none is set. Only the owner may read and write
        // the key.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(key) & others, QFileDevice::Permissions());
        QVERIFY(QFile::permissions(key).testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    // An older database: its clear numeric passwords are sealed on start (and gone from the file), and
    // the new store and its user are added.
    void anOlderDatabaseIsBroughtUpToDate() {
        ServiceOptions options;
        options.databaseFile = m_dir.filePath("older.db");
        options.demoPassword = testing::kDemoPassword;
        QString error;
        {
            // Runs once just to create a complete database. The block ends the service before
            // execAll() changes the file from outside.
            ServiceServer older(options);
            QVERIFY2(older.start(&error), qPrintable(error));
        }
        // Turns the new file back into an older one: one password in clear, no store S1003 with
        // its tables, documents and user, and schema version 6.
        QVERIFY(execAll(options.databaseFile, {"UPDATE users SET ext5 = '979797' WHERE user_name = 'table'",
                                               "DELETE FROM users WHERE user_name = 'fresh'",
                                               "DELETE FROM dining_tables WHERE store_cd = 'S1003'",
                                               "DELETE FROM documents WHERE owner = 'S1003'",
                                               "DELETE FROM stores WHERE store_cd = 'S1003'",
                                               "UPDATE schema_version SET version = 6"}));
        // Makes sure the digits can be found in the raw bytes at all; without this the later
        // search for them could succeed for no reason.
        QVERIFY(readFile(options.databaseFile).contains("979797"));

        ServiceServer current(options);
        QVERIFY2(current.start(&error), qPrintable(error));
        QCOMPARE(current.store().schemaVersion(), ServiceStore::kSchemaVersion);
        QVERIFY(storedExt5(options.databaseFile).value("table").startsWith("sb1:"));
        // Searches the whole file and not just the row: SQLite can leave the former content of a
        // changed row in unused space, where a query would not show it.
        QVERIFY(!readFile(options.databaseFile).contains("979797"));

        // Port 0 lets the system choose a free port, and listen() returns the one it got.
        const QString base = QString("http://127.0.0.1:%1").arg(current.listen(QHostAddress::LocalHost, 0));
        // The tokens in m_tokens come from the shared service's store, so this service has to
        // issue its own.
        const auto tokenOf = [&](const QString& user) {
            return current.store().issueToken(
                current.store().verifyPassword(user, testing::kDemoPassword)->id, 60);
        };
        const QString table = tokenOf("table");
        // Sealing must not lose the password: what stood in clear in the older file comes back
        // unchanged through the profile.
        QCOMPARE(send("GET", "/prod-api/user/profile", table, {}, "application/json", base).data()["ext5"],
                 QJsonValue("979797"));
        const QString fresh = tokenOf("fresh");
        QCOMPARE(send("GET", "/prod-api/user/profile", fresh, {}, "application/json", base).data()["storeCd"],
                 QJsonValue("S1003"));
        QVERIFY(!send("GET", "/prod-api/goods/list/S1003", fresh, {}, "application/json", base)
                     .data()
                     .toArray()
                     .isEmpty());
        QCOMPARE(current.store().cashierMode("S1001"), std::optional<QString>("snake"));
        // The added store starts without a mode, which the store reports as an empty optional and
        // not as an empty string.
        QCOMPARE(current.store().cashierMode("S1003"), std::optional<QString>());
    }

    // A key file that is not the one the passwords were sealed with keeps the service from starting,
    // and is left as it is.
    void aKeyThatDoesNotFitIsRefused_data() {
        // A key is 32 bytes long, so two of the rows are wrong by length alone. The third has the
        // right length, and only the values sealed with the former key can show that it does not
        // fit.
        QTest::addColumn<int>("size");
        QTest::newRow("short") << 16;
        QTest::newRow("long") << 33;
        QTest::newRow("another key") << 32;
    }
    void aKeyThatDoesNotFitIsRefused() {
        QFETCH(int, size);
        ServiceOptions options;
        // The size in the name gives each row its own database and key.
        options.databaseFile = m_dir.filePath(QString("key-%1.db").arg(size));
        options.demoPassword = testing::kDemoPassword;
        QString error;
        {
            // The first start creates the key and seals the demo accounts' digits with it; without
            // sealed values a different key of the right length would have nothing to clash with.
            ServiceServer first(options);
            QVERIFY2(first.start(&error), qPrintable(error));
        }
        const QString key = options.databaseFile + ".key";
        const QByteArray kept = readFile(key);
        QByteArray other(size, '\x5a');
        {
            // The file is closed at the end of the block, so its bytes are written out before the
            // next service reads them.
            QFile file(key);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(other);
        }
        {
            ServiceServer refused(options);
            QVERIFY(!refused.start(&error));
            // The message has to name the key file, so that whoever starts the service knows which
            // file to put right.
            QVERIFY2(error.contains(key), qPrintable(error));
        }
        QCOMPARE(readFile(key), other);
        {
            QFile file(key);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(kept);
        }
        ServiceServer again(options);
        QVERIFY2(again.start(&error), qPrintable(error));
        // With the former key back in place the digits open again, so the refused start has not
        // touched the sealed values either.
        QCOMPARE(again.store().verifyPassword("snake", testing::kDemoPassword)->ext5, QString("123456"));
    }

    void theConsoleShowsNeitherDigitsNorToken() {
        const QString digits = "580394";
        QString lines;
        {
            Console console;
            QCOMPARE(reset("snake", digits).code(), 0);
            // Differs from the real digits in one character. Refused input has to be masked too,
            // since a mistyped password gives away nearly all of the right one.
            QCOMPARE(reset("snake", "58x394").code(), 500);
            // The token travels in the query here and in the authorization header in the next
            // request; neither way may bring it to the console.
            QCOMPARE(send("GET", bindPath(token("snake"))).status, 200);
            QCOMPARE(send("GET", "/prod-api/user/profile", token("snake")).code(), 0);
            lines = console.text();
        }
        // The digits are replaced by a fixed mask. The 200 at the end is not the envelope's code,
        // which was 0 for this request.
        QVERIFY2(lines.contains("POST /prod-api/user/shortPwd/reset/**** -> 200"), qPrintable(lines));
        QVERIFY2(!lines.contains(digits), qPrintable(lines));
        QVERIFY2(!lines.contains("58x394"), qPrintable(lines));
        QVERIFY2(!lines.contains(token("snake")), qPrintable(lines));
        // The tests' record of the requests keeps them as sent.
        QVERIFY(m_service->server->requests().contains("POST /prod-api/user/shortPwd/reset/" + digits));
    }

    void theBindingPageNamesTheTokensAccount() {
        // The display name contains an ampersand, angle brackets and quotes, the characters that
        // would be read as markup if the page printed them unescaped.
        ServiceUser odd{0, "odd", "A&B <i>\"x\"", "13800000099", "M1001", "S1001", std::nullopt, {}, {}};
        QVERIFY(store().addUser(odd, testing::kDemoPassword));
        const QString token = m_service->login("odd");
        const Answer page = send("GET", bindPath(token));
        QCOMPARE(page.status, 200);
        QCOMPARE(page.contentType, QByteArray("text/html; charset=utf-8"));
        const QString html = page.text();
        QVERIFY(html.contains("<title>绑定微信</title>"));
        QVERIFY2(html.contains("A&amp;B &lt;i&gt;&quot;x&quot;"), qPrintable(html));
        QVERIFY(!html.contains("<i>"));
        // The action holds no token; it goes back in the hidden field, as confirmBinding() sends
        // it.
        QVERIFY(html.contains(
            "<form method=\"post\" action=\"/prod-api/user/wechat/bind?openid_type=vendaro\">"));
        QVERIFY(html.contains("<input type=\"hidden\" name=\"token\" value=\"" + token + "\">"));
        QVERIFY(html.contains("确认绑定"));
        QCOMPARE(profile("snake").value("openid"), QJsonValue());  // looking binds nothing
    }

    // Without a live token the phone is told to open the code again, and nothing is bound.
    void aDeadTokenBindsNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("unknown") << "unknown";
        QTest::newRow("none") << "none";
        QTest::newRow("expired") << "expired";
        QTest::newRow("markup") << "markup";
    }
    void aDeadTokenBindsNothing() {
        QFETCH(QString, how);
        // If the page repeated the markup token as it is, the quote would end an attribute and the
        // <b> would become a tag. For "none" the token is empty.
        QString token = how == "markup" ? "\"><b>x</b>" : how == "none" ? "" : QString(64, 'a');
        if (how == "expired") {
            // A second sign-in, so that the token in m_tokens stays alive for the profile check at
            // the end.
            token = m_service->login("table");
            store().expireToken(token);
        }
        // For "none" the query has no token key at all, while the posted form still carries an
        // empty one.
        const QString path =
            how == "none" ? "/prod-api/user/wechat/bind?openid_type=vendaro" : bindPath(token);
        // Opening the page and confirming it must fail alike: with a real HTTP 401 and an HTML
        // page the phone can show, not with a JSON envelope.
        for (const Answer& answer : {send("GET", path), confirmBinding(token)}) {
            QCOMPARE(answer.status, 401);
            QCOMPARE(answer.contentType, QByteArray("text/html; charset=utf-8"));
            QVERIFY(answer.text().contains("二维码已失效，请在收银台重新打开"));
            QVERIFY(!answer.text().contains("<b>"));
        }
        QCOMPARE(profile("table").value("openid"), QJsonValue());
    }

    void bindingAndUnbinding() {
        const Answer bound = confirmBinding(token("snake"));
        QCOMPARE(bound.status, 200);
        QVERIFY(bound.text().contains("绑定成功，请回到收银台点击“我已绑定”"));
        QCOMPARE(profile("snake").value("openid"), QJsonValue("wx_snake"));
        QCOMPARE(profile("table").value("openid"), QJsonValue());

        // Unlike the pages for the phone, this call reports its 401 in the envelope. The binding
        // made above has to outlast it.
        QCOMPARE(send("DELETE", "/prod-api/user/wechat/bind").code(), 401);
        QCOMPARE(profile("snake").value("openid"), QJsonValue("wx_snake"));
        // The second round finds nothing bound and must still succeed, so unbinding can be
        // repeated.
        for (int time = 0; time < 2; ++time) {
            const Answer unbound = send("DELETE", "/prod-api/user/wechat/bind", token("snake"));
            QCOMPARE(unbound.code(), 0);
            QCOMPARE(unbound.message(), QString("操作成功"));
            QCOMPARE(profile("snake").value("openid"), QJsonValue());
        }
    }

    // Only the cashier mode, only "table" or "snake", only of the caller's own store.
    void theCashierModeOfTheOwnStore_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString ok = "操作成功";
        const QString bad = "参数错误";
        QTest::newRow("table") << "snake"
                               << QByteArray("{\"configKey\":\"cashierMode\",\"configValue\":\"table\"}") << 0
                               << ok;
        QTest::newRow("snake") << "table"
                               << QByteArray("{\"configKey\":\"cashierMode\",\"configValue\":\"snake\"}") << 0
                               << ok;
        // The body names S1001, but the caller belongs to S1003. The request succeeds and must
        // change S1003 alone.
        QTest::newRow("another store named")
            << "fresh"
            << QByteArray("{\"configKey\":\"cashierMode\",\"configValue\":\"table\",\"storeCd\":\"S1001\"}")
            << 0 << ok;
        // From here to "not JSON" the caller may set the mode, and the body is what gets refused.
        QTest::newRow("buffet") << "snake"
                                << QByteArray("{\"configKey\":\"cashierMode\",\"configValue\":\"buffet\"}")
                                << 500 << bad;
        QTest::newRow("no value") << "snake" << QByteArray("{\"configKey\":\"cashierMode\"}") << 500 << bad;
        QTest::newRow("a number") << "snake"
                                  << QByteArray("{\"configKey\":\"cashierMode\",\"configValue\":1}") << 500
                                  << bad;
        QTest::newRow("another key") << "snake"
                                     << QByteArray(
                                            "{\"configKey\":\"printerMode\",\"configValue\":\"table\"}")
                                     << 500 << bad;
        // The object inside would be accepted by itself; wrapped in an array it is not.
        QTest::newRow("array") << "snake"
                               << QByteArray("[{\"configKey\":\"cashierMode\",\"configValue\":\"table\"}]")
                               << 500 << bad;
        QTest::newRow("not JSON") << "snake" << QByteArray("configKey=cashierMode&configValue=table") << 500
                                  << bad;
        // The body is a good one, so the 403 comes from the account.
        QTest::newRow("administrator")
            << "admin" << QByteArray("{\"configKey\":\"cashierMode\",\"configValue\":\"table\"}") << 403
            << "无权访问该门店";
    }
    void theCashierModeOfTheOwnStore() {
        QFETCH(QString, user);
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QStringList stores{"S1001", "S1002", "S1003"};
        // Keeps the modes as optionals, so that a store without one can be put back to having
        // none.
        QHash<QString, std::optional<QString>> before;
        for (const QString& storeCd : stores) {
            before.insert(storeCd, store().cashierMode(storeCd));
        }

        const Answer answer = send("PUT", "/prod-api/store/config/key", token(user), body);

        QCOMPARE(answer.code(), code);
        QCOMPARE(answer.message(), message);
        QCOMPARE(answer.data(), QJsonValue());
        const QString own = profile(user).value("storeCd").toString();
        const QJsonValue sent = QJsonDocument::fromJson(body).object().value("configValue");
        for (const QString& storeCd : stores) {
            // Only an accepted request may change anything, and then only the caller's own store.
            // After a refusal all three stores are compared with their earlier modes.
            const bool changed = code == 0 && storeCd == own;
            QCOMPARE(store().cashierMode(storeCd), changed ? sent.toString() : before.value(storeCd));
        }
        if (code == 0) {
            QCOMPARE(cashierMode(user), sent);
        }
        // Later tests count on the starting modes: "snake" for S1001, "table" for S1002 and none
        // for S1003.
        for (const QString& storeCd : stores) {
            store().setCashierMode(storeCd, before.value(storeCd));
        }
    }

    void theFreshAccountHasNothingSetYet() {
        const QJsonObject fresh = profile("fresh");
        QCOMPARE(fresh.value("storeCd"), QJsonValue("S1003"));
        QCOMPARE(fresh.value("nickName"), QJsonValue("新店店长"));
        QCOMPARE(fresh.value("phonenumber"), QJsonValue("13800000003"));
        QCOMPARE(fresh.value("merCd"), QJsonValue("M1001"));
        QCOMPARE(fresh.value("openid"), QJsonValue());
        // An unset numeric password is an empty string, whereas an unset binding or mode is null.
        // The comparisons keep the two apart.
        QCOMPARE(fresh.value("ext5"), QJsonValue(""));
        QCOMPARE(cashierMode("fresh"), QJsonValue());
        QCOMPARE(cashierMode("snake"), QJsonValue("snake"));
        QCOMPARE(cashierMode("table"), QJsonValue("table"));
    }

    // What the cashier loads at the start of the day, once a mode is chosen.
    void theFreshStoreLoadsInEitherMode_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("table") << "table";
        QTest::newRow("snake") << "snake";
    }
    void theFreshStoreLoadsInEitherMode() {
        QFETCH(QString, mode);
        const QByteArray body =
            QJsonDocument(QJsonObject{{"configKey", "cashierMode"}, {"configValue", mode}}).toJson();
        QCOMPARE(send("PUT", "/prod-api/store/config/key", token("fresh"), body).code(), 0);
        QCOMPARE(cashierMode("fresh"), QJsonValue(mode));
        // Each of these lists must be filled, not merely answered with code 0, whichever mode was
        // chosen.
        for (const QString path :
             {"/prod-api/goods/list/S1003", "/prod-api/goods/category/S1003", "/prod-api/area/list",
              "/prod-api/table/list/status", "/prod-api/system/payChannel/TX4558"}) {
            const Answer answer = send("GET", path, token("fresh"));
            QVERIFY2(answer.code() == 0 && !answer.data().toArray().isEmpty(), qPrintable(path));
        }
        // Its own tables, all free: nothing shared with the table store.
        const QJsonArray floor = send("GET", "/prod-api/table/list/status", token("fresh")).data().toArray();
        const QJsonArray tables = send("GET", "/prod-api/table/list/status", token("table")).data().toArray();
        // The loop above has already shown that this list is not empty, so the checks do run. Each
        // table is compared with each one of the table store, as a shared tableInd could stand
        // anywhere in the two lists.
        for (const QJsonValue& table : floor) {
            QCOMPARE(table["tableStatus"], QJsonValue("EMPTY"));
            for (const QJsonValue& other : tables) {
                QVERIFY(table["tableInd"] != other["tableInd"]);
            }
        }
        // Takes the mode away again, so the next row also starts with a store that has none.
        store().setCashierMode("S1003", std::nullopt);
    }
};

PLATTIX_TEST_MAIN(ServiceSettingsTest)
#include "tst_service_settings.moc"
