/*
 * Answers HTTP requests from a table of routes and pushes login tokens to terminals over
 * WebSockets, with one ServiceStore behind both. handleRequest records a request, applies a fault
 * set for its path, and passes it to dispatch, which checks the token, replays a kept answer or
 * runs the handler. answer enters at dispatch, with no connection and no faults. In the QR login,
 * acceptWebSocket files a terminal under its login id and the phone's form post reaches it through
 * pushToken. The constructor registers the routes, but start has to succeed before requests are
 * served, because it opens the store.
 */
#include "ServiceServer.h"

#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace {

// The scheme is matched with its exact case and one space, 7 characters in all: "Bearer abc "
// gives "abc". A missing header or another scheme gives an empty string.
QString bearerToken(const ServiceRequest& request) {
    const QByteArray value = request.value("authorization");
    return value.startsWith("Bearer ") ? QString::fromLatin1(value.mid(7)).trimmed() : QString();
}

// dispatch compares these names exactly, so HEAD does not fall back to a GET route, and a method
// not listed here becomes "OTHER".
QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
        case QHttpServerRequest::Method::Get:
            return "GET";
        case QHttpServerRequest::Method::Post:
            return "POST";
        case QHttpServerRequest::Method::Put:
            return "PUT";
        case QHttpServerRequest::Method::Delete:
            return "DELETE";
        case QHttpServerRequest::Method::Patch:
            return "PATCH";
        case QHttpServerRequest::Method::Head:
            return "HEAD";
        default:
            return "OTHER";
    }
}

QString htmlEscape(const QString& text) {
    return text.toHtmlEscaped();
}

// The form's action is relative: a page opened at "/prod-api/user/scan/abc" posts back to that
// same path, so the login id survives the round trip. Both values go into one arg() call, which
// fills the places in a single pass; chained calls would also replace a "%2" that came in with the
// login id. Escaping keeps a quote in the id from ending the attribute.
QString scanPage(const QString& loginId, const QString& message) {
    return QStringLiteral(
               "<!doctype html><html lang=\"zh\"><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width\"><title>扫码登录</title></head><body>"
               "<h2>Plattix 扫码登录</h2><p>%2</p>"
               "<form method=\"post\" action=\"%1?openid_type=vendaro\">"
               "<p><input name=\"username\" placeholder=\"账号\"></p>"
               "<p><input name=\"password\" type=\"password\" placeholder=\"密码\"></p>"
               "<p><button type=\"submit\">确认登录</button></p></form></body></html>")
        .arg(htmlEscape(loginId), htmlEscape(message));
}

// Kept in lower case and compared without regard to case. It leaves out "/prod-api/user", as both
// users search for it anywhere in the path.
const QString kSecretPath = QStringLiteral("/shortpwd/reset/");

// The console shows no numeric password: what follows "/shortPwd/reset/" is masked, however it was sent.
QString consolePath(const QString& path) {
    const QString decoded = QUrl::fromPercentEncoding(path.toUtf8());
    const qsizetype at = decoded.indexOf(kSecretPath, 0, Qt::CaseInsensitive);
    return at < 0 ? path : decoded.left(at + kSecretPath.size()) + QStringLiteral("****");
}

}  // namespace

// Returns the first pair with this name; a missing name and a name without "=" both read as empty.
QString ServiceServer::formValue(const QByteArray& body, const QByteArray& key) {
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        QByteArray name = pair.left(equals < 0 ? pair.size() : equals);
        name.replace('+', ' ');
        if (QByteArray::fromPercentEncoding(name) != key) {
            continue;
        }
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        // The plus signs must go before the percent decoding: "a+b%2Bc" gives "a b+c", while the
        // other order would turn the decoded plus into a space too.
        value.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }
    return QString();
}

// Decodes and compares just as consolePath does, so a path masked on the console is also one whose
// answer dispatch does not keep. Change the two together.
bool ServiceServer::carriesSecret(const QString& path) {
    return QUrl::fromPercentEncoding(path.toUtf8()).contains(kSecretPath, Qt::CaseInsensitive);
}

// m_options is declared before m_store and so is filled first; the store's file name has to come
// from the member, because the parameter has been moved from by then.
ServiceServer::ServiceServer(ServiceOptions options, QObject* parent)
    : QAbstractHttpServer(parent), m_options(std::move(options)), m_store(m_options.databaseFile) {
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &ServiceServer::acceptWebSocket);
    addRoutes();
}

// Opens the store, then seeds what the options ask for, and stops at the first failure. error must
// point to a string, as the seeding steps write to it directly.
bool ServiceServer::start(QString* error) {
    if (!m_store.open(error)) {
        return false;
    }
    if (!m_options.demoPassword.isEmpty() &&
        !m_store.seedDemoData(m_options.demoPassword, m_options.demoSafePassword)) {
        *error = QStringLiteral("the demo data could not be written");
        return false;
    }
    if (m_options.largeStore && !m_store.seedLargeStore(m_options.demoPassword, m_options.demoSafePassword)) {
        *error = QStringLiteral("the large store could not be written");
        return false;
    }
    if (m_options.hugeStore && !m_store.seedHugeStore(m_options.demoPassword, m_options.demoSafePassword)) {
        *error = QStringLiteral("the huge store could not be written");
        return false;
    }
    // The history runs up to historyEnd, while the refund and chart demos below use that option
    // merely as a switch and take the current time.
    if (m_options.historyEnd &&
        !m_store.seedDemoHistory(*m_options.historyEnd, QDateTime::currentDateTime())) {
        *error = QStringLiteral("the order history could not be written");
        return false;
    }
    // With the program's demo only: the tests' demo stores keep the orders they count.
    if (m_options.historyEnd && !m_store.seedRefundDemo(QDateTime::currentDateTime())) {
        *error = QStringLiteral("the refund demo orders could not be written");
        return false;
    }
    if (m_options.historyEnd && !m_store.seedChartDemo(QDateTime::currentDateTime())) {
        *error = QStringLiteral("the chart demo orders could not be written");
        return false;
    }
    return true;
}

// The HTTP status is 200 whatever the code: envelope(500, ...) still travels as a successful HTTP
// answer, and the client has to read "code". A route that wants a real HTTP error puts the body
// into a Reply of its own, as the 404 answers do. "data" is present even when there is none, as
// null.
ServiceServer::Reply ServiceServer::envelope(int code, const QString& message, const QJsonValue& data) {
    QJsonObject body{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
    body.insert(QStringLiteral("data"), data);
    return {200, QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json; charset=utf-8"};
}

// Splices the text in without parsing it, so data must be exactly one complete JSON value: "[1,2]"
// ends up as "data":[1,2]. The one extra byte reserved is for the closing brace.
ServiceServer::Reply ServiceServer::envelopeRaw(const QByteArray& data) {
    static const QByteArray head = QStringLiteral("{\"code\":0,\"message\":\"操作成功\",\"data\":").toUtf8();
    QByteArray body;
    body.reserve(head.size() + data.size() + 1);
    body.append(head).append(data).append('}');
    return {200, body, "application/json; charset=utf-8"};
}

// A user without a store gives an empty string, which callers test for before they touch store
// data.
QString ServiceServer::storeOf(const ServiceUser& user) {
    return user.storeCd.value_or(QString());
}

// Routes are tried in the order they are added, so a prefix route hides later routes of the same
// method that it also covers.
void ServiceServer::on(const char* method, const QString& path, bool authenticated, Handler handler) {
    m_routes.append({QByteArray(method), path, authenticated, std::move(handler)});
}

void ServiceServer::addRoutes() {
    on("POST", QStringLiteral("/prod-api/user/login"), false, [this](Call& call) {
        // A body that is not a JSON object reads as an empty object, so it takes the
        // wrong-password path with two empty strings instead of needing a check of its own.
        const QJsonObject body = QJsonDocument::fromJson(call.request.body()).object();
        const auto user = m_store.verifyPassword(body.value(QStringLiteral("username")).toString(),
                                                 body.value(QStringLiteral("password")).toString());
        if (!user) {
            return envelope(500, QStringLiteral("用户名或密码错误"));
        }
        return envelope(0, QStringLiteral("操作成功"),
                        m_store.issueToken(user->id, m_options.tokenTtlSeconds));
    });

    on("GET", QStringLiteral("/prod-api/user/profile"), true, [](Call& call) {
        // call.user can be read unchecked because the route is registered as authenticated:
        // dispatch has filled it in before the handler runs. A missing store or openid is sent as
        // null, not left out.
        const ServiceUser& u = *call.user;
        QJsonObject profile{{QStringLiteral("userId"), u.id},
                            {QStringLiteral("merCd"), u.merCd},
                            {QStringLiteral("storeCd"), u.storeCd ? QJsonValue(*u.storeCd) : QJsonValue()},
                            {QStringLiteral("userName"), u.userName},
                            {QStringLiteral("nickName"), u.nickName},
                            {QStringLiteral("phonenumber"), u.phone},
                            {QStringLiteral("openid"), u.openid ? QJsonValue(*u.openid) : QJsonValue()},
                            {QStringLiteral("deviceId"), u.deviceId},
                            {QStringLiteral("ext5"), u.ext5}};
        return envelope(0, QStringLiteral("操作成功"), profile);
    });

    // The page a phone opens from the QR code, and its confirmation.
    on("GET", QStringLiteral("/prod-api/user/scan/"), false, [](Call& call) {
        // The id is the part after the last slash: "/prod-api/user/scan/abc" gives "abc".
        const QString loginId = call.path.section(QLatin1Char('/'), -1);
        return Reply{200, scanPage(loginId, QStringLiteral("请输入门店账号确认登录收银台")).toUtf8(),
                     "text/html; charset=utf-8"};
    });
    on("POST", QStringLiteral("/prod-api/user/scan/"), false, [this](Call& call) {
        const QString loginId = call.path.section(QLatin1Char('/'), -1);
        // A browser form arrives here, not JSON, and a person reads the result, so the outcomes
        // are pages with real HTTP statuses: 401 for a wrong password, 409 when no terminal took
        // the token, 200 when one did.
        const QByteArray form = call.request.body();
        const auto user = m_store.verifyPassword(formValue(form, "username"), formValue(form, "password"));
        if (!user) {
            return Reply{401, scanPage(loginId, QStringLiteral("账号或密码错误")).toUtf8(),
                         "text/html; charset=utf-8"};
        }
        // Only a terminal that is waiting for this code is signed in; otherwise the phone is told so.
        if (pushToken(loginId, m_store.issueToken(user->id, m_options.tokenTtlSeconds)) == 0) {
            return Reply{
                409,
                scanPage(loginId, QStringLiteral("收银台没有在等待这个二维码，请刷新二维码后再试")).toUtf8(),
                "text/html; charset=utf-8"};
        }
        return Reply{
            200,
            QStringLiteral("<!doctype html><meta charset=\"utf-8\"><p>登录成功，请回到收银台</p>").toUtf8(),
            "text/html; charset=utf-8"};
    });

    addStoreRoutes();
    addSettingsRoutes();
    addOrderRoutes();
    addPaymentRoutes();
    addDiscountRoutes();
    addRefundRoutes();
    addChartRoutes();
    addTableRoutes();  // last: "/prod-api/order/{number}/minus" is matched by prefix

    // Fault injection, only when the service was started for tests.
    on("POST", QStringLiteral("/__faults"), false, [this](Call& call) {
        // Checked on each request, not at registration: the route is listed by routes() either
        // way, and without the option it answers like an unknown path.
        if (!m_options.faultInjection) {
            return Reply{404, envelope(404, QStringLiteral("接口不存在")).body};
        }
        const QJsonObject body = QJsonDocument::fromJson(call.request.body()).object();
        // There is one fault per path, and a second post for the same path replaces the first.
        // Left-out fields mean no delay, status 200 and an empty body.
        Fault fault;
        fault.kind = body.value(QStringLiteral("kind")).toString();
        fault.delayMs = body.value(QStringLiteral("delayMs")).toInt();
        fault.status = body.value(QStringLiteral("status")).toInt(200);
        fault.body = body.value(QStringLiteral("body")).toString().toUtf8();
        m_faults.insert(body.value(QStringLiteral("path")).toString(), fault);
        return envelope(0, QStringLiteral("操作成功"));
    });
    on("DELETE", QStringLiteral("/__faults"), false, [this](Call&) {
        if (!m_options.faultInjection) {
            return Reply{404, envelope(404, QStringLiteral("接口不存在")).body};
        }
        // Removes the faults of all paths at once; a fault otherwise stays in force for each
        // further request to its path.
        m_faults.clear();
        return envelope(0, QStringLiteral("操作成功"));
    });
}

// The first route that fits both path and method answers. A known path with the wrong method is
// passed over and ends in the 404 below.
ServiceServer::Reply ServiceServer::dispatch(Call& call, const QByteArray& method) {
    for (const Route& route : m_routes) {
        // "/prod-api/user/scan/" takes "/prod-api/user/scan/abc" but not itself, since something
        // must follow the slash; "/prod-api/user/login" takes that exact path alone.
        const bool matches =
            route.prefix.endsWith(QLatin1Char('/'))
                ? call.path.startsWith(route.prefix) && call.path.size() > route.prefix.size()
                : call.path == route.prefix;
        if (!matches || route.method != method) {
            continue;
        }
        if (route.authenticated) {
            // The token must be known to the store and its account must still be found. The
            // assignment inside the condition hands the user to the handler; on open routes
            // call.user stays empty.
            const auto userId = m_store.userForToken(bearerToken(call.request), QDateTime::currentDateTime());
            if (!userId || !(call.user = m_store.userById(*userId))) {
                return envelope(401, QStringLiteral("登录状态已过期，请重新登录"));
            }
        }
        // The cashier retries one action (a new order, a payment) with the same "x-request-id": the
        // retry gets the first answer and nothing is created or charged twice.
        const QString requestId = QString::fromLatin1(call.request.value("x-request-id")).trimmed();
        // A numeric password is not kept in a stored answer's key; setting it twice does no harm.
        if (requestId.isEmpty() || !call.user || method == "GET" || carriesSecret(call.path)) {
            // These requests run afresh each time and leave no stored answer. Open routes are
            // among them, because a kept answer is filed under a user id.
            return route.handler(call);
        }
        // Refused before the handler runs, so nothing has been changed; an id of exactly 128
        // characters still passes.
        if (requestId.size() > 128) {
            return envelope(500, QStringLiteral("请求编号无效"));
        }
        // The key is user, path and id together, so the same id sent by another user or to another
        // path counts as a new action.
        if (const auto first = m_store.answer(call.user->id, call.path, requestId)) {
            return Reply{first->status, first->body, first->contentType};
        }
        // Refusals are kept like successes: after an error envelope, the same id gets that error
        // again, and a real second attempt needs a new id.
        const Reply reply = route.handler(call);
        m_store.keepAnswer(call.user->id, call.path, requestId,
                           {reply.status, reply.body, reply.contentType});
        return reply;
    }
    return Reply{404, envelope(404, QStringLiteral("接口不存在")).body};
}

// Returns true on each way out, which tells the base class that the request is taken. Faults that
// replace the answer act before dispatch, so the handler does not run; "delay", "midbody" and
// "cut" act after it, when the work is already stored.
bool ServiceServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // The WebSocket server has taken the upgrade over; answering it here as well would break the handshake.
    if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
        return true;
    }
    // Copied into a plain value so that dispatch sees the same kind of request here as from
    // answer().
    const ServiceRequest received{methodName(request.method()), request.url(), request.value("authorization"),
                                  request.value("x-request-id"), request.body()};
    const QString path = received.url().path();
    const QByteArray& method = received.method;
    const QString query = received.url().query(QUrl::FullyDecoded);
    // Recorded before the faults, so dropped and hanging requests are listed too. The body is
    // appended along with it, which keeps equal indexes in the two lists on the same request.
    m_requests.append(QString::fromLatin1(method) + QLatin1Char(' ') + path +
                      (query.isEmpty() ? QString() : QLatin1Char('?') + query));
    m_bodies.append(request.body());
    auto fault = m_faults.constFind(path);
    if (fault != m_faults.constEnd()) {
        if (fault->kind == QLatin1String("drop")) {
            socket->abort();
            return true;
        }
        if (fault->kind == QLatin1String("expired")) {
            // Does not answer by itself: the request goes on to dispatch, which looks the token up
            // again.
            m_store.expireToken(bearerToken(received));
        }
        if (fault->kind == QLatin1String("hang")) {
            return true;  // taken, never answered: the connection stays open until the client gives up
        }
        if (fault->kind == QLatin1String("status") || fault->kind == QLatin1String("body")) {
            // Both kinds behave alike: {"kind":"status","status":503} is answered as 503 with
            // "{}".
            const Reply canned{fault->status, fault->body.isEmpty() ? QByteArray("{}") : fault->body};
            if (fault->delayMs > 0) {
                QPointer<QTcpSocket> guard(socket);
                // The responder can be moved but not copied, and writing changes it, so the
                // timer's lambda holds it through a shared pointer. The guard covers a client that
                // has gone before the delay is over.
                auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
                QTimer::singleShot(fault->delayMs, socket, [guard, responder, canned] {
                    if (guard) {
                        responder->write(canned.body, canned.contentType,
                                         QHttpServerResponder::StatusCode(canned.status));
                    }
                });
                return true;
            }
            send(socket, request, canned);
            return true;
        }
        if (fault->kind == QLatin1String("malformed")) {
            // The status is fine but the JSON stops after "data", so the client's parser fails and
            // not its HTTP layer.
            send(socket, request, Reply{200, QByteArray("{\"code\":0,\"data\":")});
            return true;
        }
    }
    Call call{received, path, std::nullopt};
    const Reply reply = dispatch(call, method);
    // The number shown is the HTTP status: an expired login shows as 200, because its 401 is
    // inside the envelope.
    qInfo("%s %s -> %d", method.constData(), qPrintable(consolePath(path)), reply.status);
    if (!reply.chunks.isEmpty()) {
        const QString kind = fault != m_faults.constEnd() ? fault->kind : QString();
        // "midbody" on a stream: carried out, and broken off after half of its chunks.
        const int cutAfter = kind == QLatin1String("cut")       ? std::max(0, fault->body.trimmed().toInt())
                             : kind == QLatin1String("midbody") ? int(reply.chunks.size() / 2)
                                                                : -1;
        if (kind == QLatin1String("delay")) {
            QPointer<QTcpSocket> guard(socket);
            // The reply is captured by copy, since the timer fires after this function has
            // returned.
            QTimer::singleShot(fault->delayMs, socket, [this, guard, reply, cutAfter] {
                if (guard) {
                    stream(guard, reply, cutAfter);
                }
            });
            return true;
        }
        stream(socket, reply, cutAfter);
        return true;
    }
    if (fault != m_faults.constEnd() && fault->kind == QLatin1String("midbody")) {
        // The work is done; the answer announces its whole length and breaks off halfway.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) +
                          " OK\r\nContent-Type: " + reply.contentType +
                          "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
        socket->write(head + reply.body.left(reply.body.size() / 2));
        socket->flush();
        QPointer<QTcpSocket> guard(socket);
        // abort() discards what is still waiting to be written, so the connection is held 50 ms
        // longer to let the first half leave.
        QTimer::singleShot(50, socket, [guard] {
            if (guard) {
                guard->abort();
            }
        });
        return true;
    }
    if (fault != m_faults.constEnd() && fault->kind == QLatin1String("delay")) {
        QPointer<QTcpSocket> guard(socket);
        // The handler has already run; a client that times out during the delay and retries meets
        // work that is done, which is the case the kept answers are for.
        auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
        QTimer::singleShot(fault->delayMs, socket, [guard, responder, reply] {
            if (guard) {
                responder->write(reply.body, reply.contentType,
                                 QHttpServerResponder::StatusCode(reply.status));
            }
        });
        return true;
    }
    // Also reached with an "expired" fault, and with "cut" when the reply has no chunks to cut.
    send(socket, request, reply);
    return true;
}

// Changes the store like a real request, but is not added to the recorded ones. The call holds a
// reference to the request, which has to live until this returns; a streamed reply comes back
// joined into one body.
std::pair<int, QByteArray> ServiceServer::answer(const ServiceRequest& request) {
    Call call{request, request.url().path(), std::nullopt};
    const Reply reply = dispatch(call, request.method);
    return {reply.status, reply.chunks.isEmpty() ? reply.body : reply.chunks.join()};
}

// Sends the body alone; a reply with chunks has to go through stream().
void ServiceServer::send(QTcpSocket* socket, const QHttpServerRequest& request, const Reply& reply) {
    makeResponder(request, socket)
        .write(reply.body, reply.contentType, QHttpServerResponder::StatusCode(reply.status));
}

// Gives the same 404 envelope as dispatch, and leaves upgrades alone for the reason given in
// handleRequest.
void ServiceServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
        return;
    }
    send(socket, request, Reply{404, envelope(404, QStringLiteral("接口不存在")).body});
}

void ServiceServer::acceptWebSocket() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (hasPendingWebSocketConnections()) {
        // release() ends the unique pointer's ownership; from here the parent owns the socket, and
        // deleteLater() frees it earlier once it disconnects.
        QWebSocket* socket = nextPendingWebSocketConnection().release();
        socket->setParent(this);
        const QString path = socket->requestUrl().path();
        const QString prefix = QStringLiteral("/ws-api/wss/");
        // Without a login id there is nothing to file the socket under. It is deleted here because
        // the disconnect handler below is not connected yet.
        if (!path.startsWith(prefix) || path.size() == prefix.size()) {
            socket->close(QWebSocketProtocol::CloseCodeBadOperation);
            socket->deleteLater();
            continue;
        }
        const QString loginId = path.mid(prefix.size());
        // Several terminals may wait under one id. The removal names the socket as well as the id,
        // so one of them leaving does not unregister the others.
        m_sockets.insert(loginId, socket);
        connect(socket, &QWebSocket::disconnected, this, [this, loginId, socket] {
            m_sockets.remove(loginId, socket);
            socket->deleteLater();
        });
        // Sent after the registration, so a client that has seen the greeting can already be
        // reached by pushToken.
        socket->sendTextMessage(QStringLiteral("{\"message\":\"连接成功\"}"));
    }
}

// Counts the sockets that accepted the message, not confirmed receipts. The scan route turns a
// count of 0 into its 409 page.
int ServiceServer::pushToken(const QString& loginId, const QString& token) {
    const QString message = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("token"), token}}).toJson(QJsonDocument::Compact));
    int delivered = 0;
    for (QWebSocket* socket : m_sockets.values(loginId)) {
        delivered += socket->sendTextMessage(message) > 0 ? 1 : 0;
    }
    return delivered;
}

int ServiceServer::webSocketCount(const QString& loginId) const {
    return int(m_sockets.count(loginId));
}

void ServiceServer::dropWebSockets() {
    // values() returns a copy, which matters here: abort() can run the disconnect handler at once,
    // and that removes entries from m_sockets during the loop. deleteLater() keeps the sockets
    // themselves alive meanwhile.
    for (QWebSocket* socket : m_sockets.values()) {
        socket->abort();
    }
}

// The text goes out unchanged and need not be JSON; with no socket under the id nothing happens.
void ServiceServer::sendToLogin(const QString& loginId, const QString& text) {
    for (QWebSocket* socket : m_sockets.values(loginId)) {
        socket->sendTextMessage(text);
    }
}
