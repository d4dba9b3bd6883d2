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

// The one way to call the service: headers, envelope, expired login, transport failures and the log.
class HttpApi {
public:
    using Success = std::function<void(std::optional<JsonElement> data)>;
    using Fail = std::function<void(int code, const QString& message)>;
    using StreamSuccess = std::function<void(QNetworkReply* stream)>;

    enum class FailureKind { connectTimeout, receiveTimeout, sendTimeout, badResponse, cancel, other };

    // Completes after the callback ran: with the whole envelope, or with nothing on a transport failure.
    // A body that is not a JSON object is no service answer: the task fails and no callback runs.
    static QCoro::Task<Body> request(Method method, QString path, std::optional<Json> params = std::nullopt,
                                     Success success = {}, Fail fail = {}, QPointer<CancelToken> cancel = {});
    // The same, started without waiting; what it throws goes to the error capture.
    static void send(Method method, QString path, std::optional<Json> params = std::nullopt,
                     Success success = {}, Fail fail = {});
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
    // At most this much of a body waits to be taken at once.
    static constexpr qint64 kReadChunkBytes = 256 * 1024;

    // The one HTTP client of the process.
    static QNetworkAccessManager& createInstance();
    // Base address + path, doubled slashes after the scheme reduced, dot segments removed.
    static QUrl requestUrl(const QString& base, const QString& path);
    // The headers of every request, in order, read anew each time.
    static QList<QPair<QByteArray, QByteArray>> _headerToken();
    static NetError handleException(FailureKind kind, const QString& underlying);
    // The result line's body: its JSON with the secrets of the login, profile and member answers masked.
    static QString maskedBody(const QString& path, JsonElement body);

private:
    static QNetworkReply* start(Method method, const QString& path, const std::optional<Json>& params);
};
