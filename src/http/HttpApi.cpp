#include "HttpApi.h"

#include "Connectivity.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "core/support/Masked.h"
#include "utils/AppConfig.h"
#include "utils/DeviceUtil.h"
#include "utils/SpUtil.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>

namespace {

QByteArray verb(Method method) {
    switch (method) {
        case Method::get:
            return "GET";
        case Method::post:
            return "POST";
        case Method::delete_:
            return "DELETE";
        case Method::put:
            return "PUT";
        case Method::patch:
            return "PATCH";
        case Method::head:
            return "HEAD";
    }
    // Reached only for a value outside the enumeration, since the switch covers all six methods.
    return "GET";
}

const char* kindName(HttpApi::FailureKind kind) {
    switch (kind) {
        case HttpApi::FailureKind::connectTimeout:
            return "connectTimeout";
        case HttpApi::FailureKind::receiveTimeout:
            return "receiveTimeout";
        case HttpApi::FailureKind::sendTimeout:
            return "sendTimeout";
        case HttpApi::FailureKind::badResponse:
            return "response";
        case HttpApi::FailureKind::cancel:
            return "cancel";
        case HttpApi::FailureKind::other:
            return "other";
    }
    return "other";
}

// An absent or null key is left as it is, so the log still shows that no value was there.
void mask(Json& object, const char* key) {
    if (object.is_object() && object.contains(key) && !object[key].is_null()) {
        object[key] = maskedSecret(object[key]);
    }
}

// The time limits of one request: the connect time-out runs until the request has reached the server;
// from then on the request's deadline runs until the answer is complete. Either ends the request as a
// time-out, so nothing waits for a service that took the request and never answers.
struct ConnectGuard {
    QTimer timer;
    QTimer deadline;
    bool timedOut = false;
    bool pastDeadline = false;

    ConnectGuard(QNetworkReply* reply, int deadlineMs) {
        timer.setSingleShot(true);
        deadline.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, reply, [this, reply] {
            timedOut = true;
            reply->abort();
        });
        QObject::connect(&deadline, &QTimer::timeout, reply, [this, reply] {
            pastDeadline = true;
            reply->abort();
        });
        const auto reached = [this, deadlineMs] {
            timer.stop();
            if (!deadline.isActive() && !pastDeadline) {
                deadline.start(deadlineMs);
            }
        };
        QObject::connect(reply, &QNetworkReply::requestSent, &timer, reached);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &timer, reached);
        timer.start(AppConfig::connectTimeoutMs());
    }
    void stop() {
        timer.stop();
        deadline.stop();
    }
    HttpApi::FailureKind kind(const QNetworkReply& reply) const {
        if (timedOut) {
            return HttpApi::FailureKind::connectTimeout;
        }
        if (pastDeadline) {
            return HttpApi::FailureKind::receiveTimeout;
        }
        return reply.error() == QNetworkReply::OperationCanceledError ? HttpApi::FailureKind::cancel
                                                                      : HttpApi::FailureKind::other;
    }
};

// Reads may take this long once sent; whatever changes an order or money a little longer.
int deadlineFor(Method method) {
    return method == Method::get || method == Method::head ? AppConfig::readDeadlineMs()
                                                           : AppConfig::changeDeadlineMs();
}

// A reply that ended without any HTTP answer: the failure the pages see, the toast and the log line.
// why: what went wrong when the reply itself does not say.
NetError transportFailure(QNetworkReply* reply, HttpApi::FailureKind kind, const HttpApi::Fail& fail,
                          const QString& why = {}) {
    // Qt names the address in some of its messages.
    const QString underlying = why.isEmpty() ? HttpApi::maskedPath(reply->errorString()) : why;
    const NetError error = HttpApi::handleException(kind, underlying);
    // A request the program itself cancelled says nothing about the service; an answer that broke off
    // after its status line still came from it.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        Connectivity::instance().answered();
    } else if (kind != HttpApi::FailureKind::cancel) {
        Connectivity::instance().unreachable(QString::fromLatin1(kindName(kind)));
    }
    if (fail) {
        fail(error.code, error.message);
    }
    const QString message =
        kind == HttpApi::FailureKind::connectTimeout   ? QStringLiteral("Connecting timed out")
        : kind == HttpApi::FailureKind::receiveTimeout ? QStringLiteral("No answer in time")
                                                       : underlying;
    Log::d(QStringLiteral("error =====> message: ") + message + QStringLiteral(",\ntype:") +
           QString::fromLatin1(kindName(kind)) + QStringLiteral(",\nresponse:null") +
           QStringLiteral(", \nerror:") + underlying);
    return error;
}

// Totals for the whole process. They are atomic because parse may add to parseNs on a worker
// thread while stats reads it.
std::atomic<qint64> bytesReceived{0};
std::atomic<qint64> parseNs{0};

bool parse(ResponseBody& body, const QByteArray& bytes) {
    QElapsedTimer timer;
    timer.start();
    // The last argument lets simdjson copy the bytes into a buffer with the padding it needs. The
    // parsed document lives in body.parser, so the bytes may be freed once this returns.
    const bool ok = body.parser.parse(bytes.constData(), size_t(bytes.size()), true).get(body.root) ==
                        simdjson::SUCCESS &&
                    body.root.is_object();
    parseNs += timer.nsecsElapsed();
    return ok;
}

// A body as it arrives: the first buffer is sized from the announced length (capped, since the header
// may lie); what does not fit goes into further buffers instead of a copy of all that came before.
class BodyPieces {
public:
    // Drains what is waiting in the reply. Without a Content-Length the header reads as 0, and the
    // buffer is then sized by the waiting bytes alone. With 1,000,000 announced and 16,384
    // waiting, the first buffer gets room for all 1,000,000 and later chunks are appended without
    // moving earlier ones.
    void take(QNetworkReply& reply) {
        const qint64 available = reply.bytesAvailable();
        if (available <= 0) {
            return;
        }
        if (m_pieces.empty()) {
            const qint64 announced = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
            m_pieces.emplace_back();
            m_pieces.back().reserve(
                qsizetype(std::clamp<qint64>(std::max(announced, available), 0, HttpApi::kMaxReserveBytes)));
        } else if (m_pieces.back().capacity() - m_pieces.back().size() < available) {
            const qint64 announced = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
            m_pieces.emplace_back();
            // Only what is still to come is reserved. With 100 MiB announced, the first buffer is
            // capped at 64 MiB; when the next chunk no longer fits, the second one gets the
            // remaining 36 MiB or so.
            m_pieces.back().reserve(qsizetype(
                std::clamp<qint64>(std::max(announced - m_size, available), 0, HttpApi::kMaxReserveBytes)));
        }
        const QByteArray read = reply.readAll();
        m_pieces.back().append(read);
        m_size += read.size();
    }
    qint64 size() const { return m_size; }
    // Uses the pieces up, hence the call on an rvalue. A single piece is moved out without a copy;
    // with no piece at all the result is empty, which parse then rejects.
    QByteArray joined() && {
        if (m_pieces.size() == 1) {
            return std::move(m_pieces.front());
        }
        QByteArray whole;
        whole.reserve(qsizetype(m_size));
        for (const QByteArray& piece : m_pieces) {
            whole.append(piece);
        }
        m_pieces.clear();  // freed where the joining ran
        return whole;
    }

private:
    std::vector<QByteArray> m_pieces;
    qint64 m_size = 0;
};

bool answered(QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// The bytes an answer announced and did not bring, when it announced its length (Qt drops the length of
// a body it decompresses). Qt sends a request again by itself when the connection closes before the
// answer is read, and on that second try it may take the close for the body's end: a cut body then
// ends as a whole one.
qint64 missingBytes(const QNetworkReply& reply, qint64 received) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply.operation() == QNetworkAccessManager::HeadOperation || status == 204 || status == 304) {
        return 0;  // answers without a body
    }
    bool known = false;
    const qint64 announced = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (!known || !reply.rawHeader("content-encoding").isEmpty()) {
        return 0;
    }
    return std::max<qint64>(0, announced - received);
}

// Ended in the network layer (refused, dropped, cancelled, timed out): also after the headers came,
// the body is incomplete and no answer.
bool brokenOff(QNetworkReply* reply) {
    // Qt numbers its network-layer errors below the proxy errors, and errors derived from an HTTP
    // status above them. A 404 is therefore not broken off: its body is read and judged like any
    // other envelope.
    const int error = reply->error();
    return !answered(reply) ||
           (error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError);
}

}  // namespace

HttpEvents& HttpEvents::instance() {
    // Created on first use and not destroyed, so a signal emitted while the program shuts down
    // still has a live sender.
    static HttpEvents* events = new HttpEvents();
    return *events;
}

HttpApi::Stats HttpApi::stats() {
    // The totals are loaded one after the other, and a body's bytes are added before it is parsed,
    // so a snapshot can hold bytes whose parse time is not in yet.
    return {bytesReceived.load(), parseNs.load()};
}

QNetworkAccessManager& HttpApi::createInstance() {
    // A QNetworkAccessManager belongs to the thread that creates it, so the first call here
    // settles which thread may send requests.
    static QNetworkAccessManager* client = [] {
        auto* manager = new QNetworkAccessManager();
        // Redirects stay with the service's own host; certificates are always verified.
        manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        return manager;
    }();
    return *client;
}

QUrl HttpApi::requestUrl(const QString& base, const QString& path) {
    QString joined = base + path;
    const qsizetype schemeEnd = joined.indexOf(QStringLiteral("://"));
    // Cleaning starts behind the scheme, whose own "//" has to stay. A base ending in "/api/" with
    // the path "/order//5" gives "/api/order/5". The query is part of the cleaned text too, so a
    // "//" inside a parameter value survives only when percent-encoded.
    const qsizetype from = schemeEnd < 0 ? 0 : schemeEnd + 3;
    QString rest = joined.mid(from);
    static const QRegularExpression doubled(QStringLiteral("/{2,}"));
    rest.replace(doubled, QStringLiteral("/"));
    joined = joined.left(from) + rest;
    return QUrl(joined).adjusted(QUrl::NormalizePathSegments);
}

QList<QPair<QByteArray, QByteArray>> HttpApi::_headerToken() {
    return {
        {"x-model-type", "cashier"},
        {"x-os-type", "Android"},
        {"x-os-version", DeviceUtil::systemVersion().toUtf8()},
        {"x-phone-model", DeviceUtil::phoneModel().toUtf8()},
        {"x-app-version", DeviceUtil::appVersion().toUtf8()},
        {"x-app-name", "plattix_cashier_front_end"},
        {"authorization", "Bearer " + SpUtil::getToken().toUtf8()},
        {"x-app", "app"},
    };
}

NetError HttpApi::handleException(FailureKind kind, const QString& underlying) {
    switch (kind) {
        case FailureKind::connectTimeout:
        case FailureKind::receiveTimeout:
            Q_EMIT HttpEvents::instance().notice(QStringLiteral("请检查网络"));
            return {kTimeoutCode, QStringLiteral("Request Timeout")};
        case FailureKind::sendTimeout:
            return {9999, QStringLiteral("Error Occurred")};
        case FailureKind::badResponse:
            return {10005, underlying};
        case FailureKind::cancel:
            return {kCancelCode, QStringLiteral("Error Occurred")};
        case FailureKind::other:
            break;
    }
    return {9999, QStringLiteral("Error Occurred")};
}

QString HttpApi::maskedBody(const QString& path, JsonElement body) {
    Json json = toOrderedJson(body);
    if (json.is_object() && json.contains("data")) {
        Json& data = json["data"];
        if (path.contains(QLatin1String("/user/login")) && !data.is_null()) {
            data = maskedSecret(data);
        }
        if (path.contains(QLatin1String("/user/profile"))) {
            mask(data, "ext5");
        }
    }
    // Members and orders: whichever answer carries them.
    return QString::fromStdString(maskedForLog(std::move(json)).dump());
}

QString HttpApi::maskedPath(const QString& text) {
    static const QRegularExpression reset(QStringLiteral("(/user/shortPwd/reset/)[^/?#\\s]*"));
    static const QRegularExpression phone(QStringLiteral("[?&]phone=([^&#\\s]*)"));
    QString masked = text;
    masked.replace(reset, QStringLiteral("\\1****"));
    // From the end, so that the earlier offsets still hold.
    QList<QRegularExpressionMatch> found;
    for (auto it = phone.globalMatch(masked); it.hasNext();) {
        found.prepend(it.next());
    }
    for (const QRegularExpressionMatch& match : std::as_const(found)) {
        masked.replace(match.capturedStart(1), match.capturedLength(1),
                       Masked::phone(QUrl::fromPercentEncoding(match.captured(1).toUtf8())));
    }
    return masked;
}

void HttpApi::loginExpired(const QNetworkReply& reply, const QString& message) {
    // Only the login the request went out with has expired: a late answer to a request of an earlier
    // login (or of none) must not sign out the cashier who has signed in since.
    if (reply.request().rawHeader("authorization") != "Bearer " + SpUtil::getToken().toUtf8()) {
        Log::d(QStringLiteral("token失效 (an earlier login's request; the current login stays)"));
        return;
    }
    Log::d(QStringLiteral("token失效"));
    SpUtil::removeToken();
    Q_EMIT HttpEvents::instance().loginExpired(message);
}

QByteArray HttpApi::newRequestId() {
    return QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

bool HttpApi::unanswered(int code) {
    // The numbers handleException gives, and an answer without a code of its own.
    return code < 0 || code == 9999 || code == kTimeoutCode || code == kCancelCode || code == 10005;
}

QByteArray RetryId::idFor(const QString& path, const Json& body) {
    std::string key = path.toStdString() + '\n' + body.dump();
    if (m_id.isEmpty() || key != m_key) {
        m_key = std::move(key);
        m_id = HttpApi::newRequestId();
    }
    return m_id;
}

void RetryId::settle(bool ok, int code) {
    if (ok || !HttpApi::unanswered(code)) {
        m_key.clear();
        m_id.clear();
    }
}

QNetworkReply* HttpApi::start(Method method, const QString& path, const std::optional<Json>& params,
                              const QByteArray& requestId) {
    QNetworkRequest request(requestUrl(AppConfig::restBaseUrl(), path));
    for (const auto& [name, value] : _headerToken()) {
        request.setRawHeader(name, value);
    }
    if (!requestId.isEmpty()) {
        request.setRawHeader("x-request-id", requestId);
    }
    request.setRawHeader("content-type", "application/json; charset=utf-8");
    const QByteArray body = params ? QByteArray::fromStdString(params->dump()) : QByteArray();
    QNetworkAccessManager& client = createInstance();
    // Given params are sent as a body even when they are an empty object; without params the
    // request carries no body at all.
    if (params) {
        return client.sendCustomRequest(request, verb(method), body);
    }
    return client.sendCustomRequest(request, verb(method));
}

QCoro::Task<Body> HttpApi::request(Method method, QString path, std::optional<Json> params, Success success,
                                   Fail fail, QPointer<CancelToken> cancel, QByteArray requestId) {
    QNetworkReply* reply = start(method, path, params, requestId);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(
        reply, [](QNetworkReply* r) { r->deleteLater(); });
    ConnectGuard guard(reply, deadlineFor(method));
    if (cancel) {
        QObject::connect(cancel, &CancelToken::cancelled, reply, &QNetworkReply::abort);
    }
    // The body is taken as it arrives, into buffers sized from the announced length: reading a large
    // reply in one go at the end, or growing one buffer by copying it, would hold the UI thread up.
    BodyPieces pieces;
    reply->setReadBufferSize(kReadChunkBytes);
    const QMetaObject::Connection reading =
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, &pieces] { pieces.take(*reply); });
    co_await qCoro(reply).waitForFinished();
    QObject::disconnect(reading);
    guard.stop();

    if (brokenOff(reply)) {
        transportFailure(reply, guard.kind(*reply), fail);
        co_return Body();
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    pieces.take(*reply);
    bytesReceived += pieces.size();
    if (const qint64 missing = missingBytes(*reply, pieces.size()); missing > 0) {
        transportFailure(reply, HttpApi::FailureKind::other, fail,
                         QStringLiteral("the answer broke off %1 bytes before its end").arg(missing));
        co_return Body();
    }
    auto body = std::make_shared<ResponseBody>();
    bool parsed = false;
    if (pieces.size() >= kParseOffThreadBytes) {
        // Joining the pieces is a copy of the whole body: on the worker as well.
        QFuture<bool> work =
            QtConcurrent::run([&body, &pieces] { return parse(*body, std::move(pieces).joined()); });
        parsed = co_await work;
    } else {
        parsed = parse(*body, std::move(pieces).joined());
    }
    if (!parsed) {
        // A gateway's page in place of the service's answer: the service is not there.
        if (status == 502 || status == 503 || status == 504) {
            Connectivity::instance().unreachable(QStringLiteral("HTTP %1").arg(status));
        }
        throw RecordError(
            QStringLiteral("%1: the answer is not a JSON object").arg(maskedPath(path)).toStdString());
    }
    if (!path.contains(QLatin1String("/goods/list"))) {
        Log::d(maskedPath(path) + QStringLiteral(" result -> ") + maskedBody(path, body->root));
    }

    Connectivity::instance().answered();
    std::optional<int64_t> code;
    std::optional<QString> message;
    std::optional<JsonElement> data;
    JsonElement value;
    if (body->root.at_key("code").get(value) == simdjson::SUCCESS && value.is_int64()) {
        code = value.get_int64().value_unsafe();
    }
    std::string_view text;
    if (body->root.at_key("message").get(value) == simdjson::SUCCESS &&
        value.get_string().get(text) == simdjson::SUCCESS) {
        message = QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    if (body->root.at_key("data").get(value) == simdjson::SUCCESS && !value.is_null()) {
        data = value;
    }

    if (status == 200 && code == 401) {
        loginExpired(*reply, message.value_or(QString()));
    }
    if (status != 200 || code != 0) {
        if (fail) {
            fail(int(code.value_or(-1)), message.value_or(QStringLiteral("未知错误")));
        }
    } else if (success) {
        success(data);
    }
    co_return body;
}

QCoro::Task<ApiReply> HttpApi::call(Method method, QString path, std::optional<Json> params,
                                    QByteArray requestId) {
    // Shared because both callbacks are moved into the request and write the outcome from there.
    // ok starts as false, so a transport failure needs only its code and message.
    auto reply = std::make_shared<ApiReply>();
    Success success = [reply](std::optional<JsonElement> data) {
        reply->ok = true;
        reply->data = data;
    };
    Fail fail = [reply](int code, const QString& message) {
        reply->code = code;
        reply->message = message;
    };
    try {
        // By the time this resumes, one of the callbacks has filled in the outcome. Storing the
        // body next to data keeps the element in data readable.
        reply->body = co_await request(method, std::move(path), std::move(params), std::move(success),
                                       std::move(fail), {}, std::move(requestId));
    } catch (const RecordError& error) {
        // A body that is no service answer: the caller gets a failure and closes what it opened.
        const NetError failure = handleException(FailureKind::badResponse, QString::fromUtf8(error.what()));
        Log::d(QStringLiteral("请求失败: ") + failure.message);
        reply->ok = false;
        reply->code = failure.code;
        reply->message = failure.message;
    }
    co_return std::move(*reply);
}

void HttpApi::send(const QObject* context, Method method, QString path, std::optional<Json> params,
                   Success success, Fail fail, QByteArray requestId) {
    // Becomes null when the context is destroyed. A null context is null from the start, so
    // callbacks passed along with it do not run.
    const QPointer<const QObject> owner(context);
    // An empty callback stays empty: wrapped, it would look callable to request and throw when
    // called.
    if (success) {
        success = [owner, success = std::move(success)](std::optional<JsonElement> data) {
            if (owner) {
                success(data);
            }
        };
    }
    if (fail) {
        fail = [owner, fail = std::move(fail)](int code, const QString& message) {
            if (owner) {
                fail(code, message);
            }
        };
    }
    // Everything goes in as parameters, not captures. Parameters are moved into the coroutine
    // frame, while captures would die with the temporary lambda as soon as this statement ends and
    // the request is still waiting.
    ErrorHelper::spawn(
        [](Method m, QString p, std::optional<Json> b, Success s, Fail f,
           QByteArray id) -> QCoro::Task<void> {
            // A body that is no answer still reaches the failure callback (the caller's overlay closes),
            // then the error capture.
            const Fail onFail = f;
            // onFail is a copy because f is moved into the request and is no longer usable in the
            // catch block.
            try {
                co_await request(m, std::move(p), std::move(b), std::move(s), std::move(f), {},
                                 std::move(id));
            } catch (const RecordError& error) {
                if (onFail) {
                    const NetError failure =
                        handleException(FailureKind::badResponse, QString::fromUtf8(error.what()));
                    onFail(failure.code, failure.message);
                }
                throw;
            }
        }(method, std::move(path), std::move(params), std::move(success), std::move(fail),
                          std::move(requestId)),
        "request");
}

QCoro::Task<QNetworkReply*> HttpApi::requestStream(Method method, QString path, std::optional<Json> params,
                                                   StreamSuccess success, Fail fail) {
    QNetworkReply* reply = start(method, path, params);
    ConnectGuard guard(reply, AppConfig::readDeadlineMs());
    if (!reply->isFinished() && !answered(reply)) {
        // Whichever comes first: the headers, or the end of a reply that never got any.
        ReplyWaiter waiter;
        QObject::connect(reply, &QNetworkReply::finished, &waiter, &ReplyWaiter::ready, Qt::QueuedConnection);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &waiter, &ReplyWaiter::ready,
                         Qt::QueuedConnection);
        co_await qCoro(&waiter, &ReplyWaiter::ready);
    }
    if (!answered(reply)) {
        guard.stop();
        transportFailure(reply, guard.kind(*reply), fail);
        reply->deleteLater();
        co_return static_cast<QNetworkReply*>(nullptr);
    }
    Connectivity::instance().answered();
    // A JSON envelope or another status is the service saying no, not a stream: the envelope's rules apply.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (status != 200 || type.startsWith(QLatin1String("application/json"))) {
        if (!reply->isFinished()) {
            co_await qCoro(reply).waitForFinished();
        }
        const QJsonObject envelope = QJsonDocument::fromJson(reply->readAll()).object();
        const int code = envelope.value(QStringLiteral("code")).toInt(status == 200 ? -1 : status);
        if (code == 401 || status == 401) {
            loginExpired(*reply, envelope.value(QStringLiteral("message")).toString());
        }
        if (fail) {
            fail(code, envelope.value(QStringLiteral("message")).toString(QStringLiteral("未知错误")));
        }
        reply->deleteLater();
        co_return static_cast<QNetworkReply*>(nullptr);
    }
    // The caller owns the stream from here on (the refusal above was still bound by the deadline).
    guard.stop();
    if (success) {
        success(reply);
    }
    co_return reply;
}
