#pragma once

#include "ServiceStore.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QHttpServerRequest>
#include <QJsonValue>
#include <QMultiHash>
#include <QPointer>
#include <QWebSocket>

#include <functional>
#include <memory>
#include <optional>

struct ServiceOptions {
    QString databaseFile = QStringLiteral(":memory:");
    QString demoPassword;
    QString demoSafePassword = QStringLiteral("123456");  // the demo accounts' numeric lock password
    qint64 tokenTtlSeconds = 12 * 3600;
    bool faultInjection = false;              // tests switch faults per path through "/__faults"
    bool largeStore = false;                  // adds the store of the load benchmark (user "large")
    bool hugeStore = false;                   // adds the 100,000-dish store (user "huge")
    QString update = QStringLiteral("none");  // what the update check finds: "none", "optional", "forced"
    int payDelayMs = 3000;                    // how long a "13…" payment code waits for the customer
    int adviceIntervalMs = 40;                // between two chunks of the advice stream
    // The last day of the demo stores' order history (none after the start); without it, no history.
    std::optional<QDate> historyEnd;
};

// One request as the routes read it, whatever carried it: the HTTP server, or a test feeding it directly.
struct ServiceRequest {
    QByteArray method;
    QUrl address;
    QByteArray authorization;
    QByteArray requestId;
    QByteArray payload;

    const QUrl& url() const { return address; }
    const QByteArray& body() const { return payload; }
    // The headers the routes read.
    QByteArray value(const QByteArray& name) const {
        return name == "authorization" ? authorization : name == "x-request-id" ? requestId : QByteArray();
    }
};

// A fault the tests switch on for one request path.
struct Fault {
    // "delay", "status", "body", "malformed", "drop", "expired"; "midbody": the request is carried out and
    // the connection drops halfway through the answer; "cut": a stream ends after the number of chunks in
    // the body.
    QString kind;
    int delayMs = 0;
    int status = 200;
    QByteArray body;
};

// The stand-in for the cashier service: the REST endpoints under "/prod-api", the QR-login WebSocket
// under "/ws-api/wss/", the envelope {code, message, data} on every answer.
class ServiceServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit ServiceServer(ServiceOptions options, QObject* parent = nullptr);

    bool start(QString* error);
    ServiceStore& store() { return m_store; }
    int webSocketCount(const QString& loginId) const;
    // Drops every open login WebSocket (tests check that the client comes back).
    void dropWebSockets();
    void setUpdate(const QString& update) { m_options.update = update; }
    void setPayDelayMs(int ms) { m_options.payDelayMs = ms; }
    void setAdviceIntervalMs(int ms) { m_options.adviceIntervalMs = ms; }
    // The sentences of the advice requests, as decoded (tests check nothing was lost on the way).
    const QStringList& adviceSentences() const { return m_sentences; }
    // The requests answered so far, as "GET /path?query" (tests check what was sent, in order).
    const QStringList& requests() const { return m_requests; }
    // The bodies of those requests, as received.
    const QList<QByteArray>& requestBodies() const { return m_bodies; }
    void clearRequests() {
        m_requests.clear();
        m_bodies.clear();
    }
    // Every payment code sent to "/payment" since the start, not cleared with the requests: tests search
    // the program's files for them.
    const QStringList& payCodes() const { return m_payCodes; }
    // Every route as method and path (a path ending in "/" takes any rest).
    QList<std::pair<QByteArray, QString>> routes() const {
        QList<std::pair<QByteArray, QString>> list;
        for (const Route& route : m_routes) {
            list.append({route.method, route.prefix});
        }
        return list;
    }
    // Answers one request without a connection and without faults: status and body (the fuzz target).
    std::pair<int, QByteArray> answer(const ServiceRequest& request);
    // Sends any text to the WebSockets of one login id (tests).
    void sendToLogin(const QString& loginId, const QString& text);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Reply {
        Reply(int status = 200, QByteArray body = {},
              QByteArray contentType = "application/json; charset=utf-8")
            : status(status), body(std::move(body)), contentType(std::move(contentType)) {}
        int status;
        QByteArray body;
        QByteArray contentType;
        QList<QByteArray> chunks;  // when there are any, the body is streamed: one chunk at a time
    };
    struct Call {
        const ServiceRequest& request;
        QString path;
        std::optional<ServiceUser> user;
    };
    using Handler = std::function<Reply(Call&)>;
    struct Route {
        QByteArray method;
        QString prefix;  // matched as the whole path, or as a prefix when it ends with "/"
        bool authenticated;
        Handler handler;
    };

    static Reply envelope(int code, const QString& message, const QJsonValue& data = QJsonValue::Null);
    // A success whose data is JSON text as stored.
    static Reply envelopeRaw(const QByteArray& data);
    void addStoreRoutes();
    // The caller's own settings: numeric password, WeChat binding, cashier mode.
    void addSettingsRoutes();
    void addOrderRoutes();
    void addPaymentRoutes();
    void addDiscountRoutes();
    void addRefundRoutes();
    void addTableRoutes();
    void addChartRoutes();
    // A request whose JSON object body names an order of the caller's store by "merOrderNo".
    struct OrderCall {
        QJsonObject sent;
        QString storeCd;
        QString number;
        QJsonObject order;
    };
    // Fills it in; when the body is no object or the order does not exist, the answer to give instead.
    std::optional<Reply> openOrder(const Call& call, OrderCall& out);
    static bool readObject(const Call& call, QJsonObject& sent);
    // A value of an HTML form body as a browser sends it: "+" is a space, "%2B" a plus.
    static QString formValue(const QByteArray& body, const QByteArray& key);
    // Whether the path holds a numeric password (it is neither shown nor kept then).
    static bool carriesSecret(const QString& path);
    // The answers to a change of an order that is paid, or whose scanned payment is pending.
    static inline const QString kPaid = QStringLiteral("订单已支付");
    static inline const QString kPaying = QStringLiteral("订单支付中");
    static inline const QString kCancelled = QStringLiteral("订单已取消");
    // Why an order may not change any more: paid ("订单已支付"), cancelled ("订单已取消"), or, whilePaying,
    // a scanned payment the customer has not confirmed yet ("订单支付中": its lines and its money wait).
    // Empty when it may.
    QString finality(const QString& storeCd, const QJsonObject& order, bool whilePaying);
    enum class Change { create, replace, append };
    // Stores an order's lines (all of them, or appended to what the order has when adding dishes), each
    // checked against the store's catalogue; the totals come from the stored lines. A new order gets
    // its number here. Empty when the order was stored, else what is wrong (nothing stored then).
    QString storeOrder(const ServiceUser& user, const QJsonObject& sent, QString& number, Change change);
    // Why a new order may not open this table of the store (looked up already, nullopt when unknown):
    // "餐桌不存在", "餐桌不可开台"; empty when it may.
    QString tableRefusal(const QString& storeCd, const std::optional<ServiceStore::DiningTable>& table);
    // The store a user works in; the administrator has none.
    static QString storeOf(const ServiceUser& user);
    void on(const char* method, const QString& path, bool authenticated, Handler handler);
    void addRoutes();
    Reply dispatch(Call& call, const QByteArray& method);
    Reply faults(const QHttpServerRequest& request);
    void send(QTcpSocket* socket, const QHttpServerRequest& request, const Reply& reply);
    // Writes the reply's chunks one per advice interval, chunked, then closes; cutAfter >= 0 closes after
    // that many chunks, without the end of the body.
    void stream(QTcpSocket* socket, const Reply& reply, int cutAfter);
    void acceptWebSocket();
    // Sends the token to the terminals waiting for the code; how many got it.
    int pushToken(const QString& loginId, const QString& token);

    ServiceOptions m_options;
    ServiceStore m_store;
    QList<Route> m_routes;
    QHash<QString, Fault> m_faults;
    QMultiHash<QString, QWebSocket*> m_sockets;
    QStringList m_requests;
    QStringList m_payCodes;
    QList<QByteArray> m_bodies;
    QStringList m_sentences;
};
