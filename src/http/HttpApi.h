#pragma once

#include "models/RecordIO.h"

#include <QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

enum class Method { get, post, delete_, put, patch, head };

// A client-side failure as the pages see it.
struct NetError {
    int code = 0;
    QString message;
};

// A decoded response body; records read from it stay valid while it lives.
struct ResponseBody {
    simdjson::dom::parser parser;
    JsonElement root;
};
using Body = std::shared_ptr<const ResponseBody>;

// Cancels the requests it is handed to.
class CancelToken : public QObject {
    Q_OBJECT
public:
    void cancel() { Q_EMIT cancelled(); }
Q_SIGNALS:
    void cancelled();
};

// Wakes a waiting request when its reply has headers or has ended.
class ReplyWaiter : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void ready();
};

// What a service call came back with. ok: the service accepted it; otherwise code and message say why
// (the service's refusal, or a transport failure with its numbered error).
struct ApiReply {
    bool ok = false;
    int code = 0;
    QString message;
    std::optional<JsonElement> data;
    Body body;  // data stays valid while this lives
};

// A typed endpoint's result: the decoded record, or the failure.
template <class T>
struct ApiResult {
    bool ok = false;
    int code = 0;
    QString message;
    std::optional<T> data;
    qint64 decodeNs = 0;  // time spent turning the payload into records (measurements)

    explicit operator bool() const { return ok; }
    template <class U>
    static ApiResult failed(const ApiResult<U>& other) {
        return {false, other.code, other.message, std::nullopt, 0};
    }
};

// The answer of a call that returns nothing but its outcome.
struct Done {};

inline ApiResult<Done> doneOf(const ApiReply& reply) {
    return {reply.ok, reply.code, reply.message, reply.ok ? std::optional<Done>(Done{}) : std::nullopt, 0};
}

// What the request layer tells the rest of the program; the composition root connects it to the
// navigator and the toasts, so the request layer knows neither.
class HttpEvents : public QObject {
    Q_OBJECT
public:
    static HttpEvents& instance();
Q_SIGNALS:
    // The service answered 401: the login is gone. message: what the service said, if anything.
    void loginExpired(const QString& message);
    // A transport failure the cashier should hear about ("请检查网络").
    void notice(const QString& text);
};

// The one way to call the service: headers, envelope, expired login, transport failures and the log.
// Coroutine arguments are always named values moved in: GCC 12 destroys temporaries of an awaited
// call's argument list too early. The endpoints take their arguments by value for that reason.
class HttpApi {
public:
    using Success = std::function<void(std::optional<JsonElement> data)>;
    using Fail = std::function<void(int code, const QString& message)>;
    using StreamSuccess = std::function<void(QNetworkReply* stream)>;

    // A time-out: the cashier has already been told "请检查网络".
    static constexpr int kTimeoutCode = 10003;
    // The program cancelled the request itself.
    static constexpr int kCancelCode = 10004;

    enum class FailureKind { connectTimeout, receiveTimeout, sendTimeout, badResponse, cancel, other };

    // Completes after the callback ran: with the whole envelope, or with nothing on a transport failure.
    // A body that is not a JSON object is no service answer: the task fails and no callback runs.
    // requestId, when given, goes out as "x-request-id" after the identifying headers: the service answers
    // a repeated id with its first answer, so a retried creation or payment happens once.
    static QCoro::Task<Body> request(Method method, QString path, std::optional<Json> params = std::nullopt,
                                     Success success = {}, Fail fail = {}, QPointer<CancelToken> cancel = {},
                                     QByteArray requestId = {});
    // The same, with the outcome as a value instead of callbacks (what the typed endpoints build on).
    static QCoro::Task<ApiReply> call(Method method, QString path, std::optional<Json> params = std::nullopt,
                                      QByteArray requestId = {});
    // A new id for one user action (a creation or a payment).
    static QByteArray newRequestId();
    // Whether a failure came without the service's answer (no connection, a time-out, a dropped or cancelled
    // request, a body that is no envelope): the service may have carried the request out, or not.
    static bool unanswered(int code);
    // The same, started without waiting; what it throws goes to the error capture. The callbacks belong
    // to the context: once it is destroyed, the answer is dropped.
    static void send(const QObject* context, Method method, QString path,
                     std::optional<Json> params = std::nullopt, Success success = {}, Fail fail = {},
                     QByteArray requestId = {});
    // Stream mode: success gets the reply as soon as its headers arrive; chunks follow on readyRead.
    static QCoro::Task<QNetworkReply*> requestStream(Method method, QString path, std::optional<Json> params,
                                                     StreamSuccess success, Fail fail = {});

    // What the process has received and how long turning it into JSON took (for measurements).
    struct Stats {
        qint64 bytesReceived = 0;
        qint64 parseNs = 0;
    };
    static Stats stats();
    // Bodies from this size on are parsed on a worker thread, so the UI stays responsive.
    static constexpr qsizetype kParseOffThreadBytes = 256 * 1024;
    // At most this much is reserved up front for a body, whatever its Content-Length says.
    static constexpr qint64 kMaxReserveBytes = 64 * 1024 * 1024;
    // At most this much of a body waits to be taken at once.
    static constexpr qint64 kReadChunkBytes = 256 * 1024;

    // The one HTTP client of the process.
    static QNetworkAccessManager& createInstance();
    // Base address + path, doubled slashes after the scheme reduced, dot segments removed.
    static QUrl requestUrl(const QString& base, const QString& path);
    // The headers of every request, in order, read anew each time.
    static QList<QPair<QByteArray, QByteArray>> _headerToken();
    static NetError handleException(FailureKind kind, const QString& underlying);
    // The result line's body: the login's and the profile's secrets masked, and everywhere the member's
    // credentials, phone and name and any payment code.
    static QString maskedBody(const QString& path, JsonElement body);
    // A path or message for the log: the digits of a new numeric password ("/user/shortPwd/reset/…") as
    // stars, a member's phone ("?phone=…") masked.
    static QString maskedPath(const QString& text);

private:
    static QNetworkReply* start(Method method, const QString& path, const std::optional<Json>& params,
                                const QByteArray& requestId = {});
    // The answer said the login expired: the token goes and the login page comes, when the request
    // carried the current token.
    static void loginExpired(const QNetworkReply& reply, const QString& message);
};

// The "x-request-id" of an action the cashier may repeat (an order, a payment, a refund). Sent again
// unchanged after it got no answer, the request keeps its id: the service may have carried it out, and
// then answers with its first result instead of doing it twice. After an answer, the next one is new.
class RetryId {
public:
    QByteArray idFor(const QString& path, const Json& body);
    // How the request sent with the id ended.
    void settle(bool ok, int code);

private:
    std::string m_key;
    QByteArray m_id;
};
