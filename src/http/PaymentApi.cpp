/*
 * Sends payments and offline payments, asks whether an order is paid, and looks up and attaches
 * members. An accepted PayAnswer does not prove payment: only payStatus, which reads the order
 * again and compares its payStatus with kPaid, hands back a paid order. The payment calls are
 * awaited and return an ApiResult, while the member calls go through HttpApi::send and report by
 * callback. Answers kept for the log are turned into text here, with objects and arrays masked
 * first.
 */
#include "PaymentApi.h"

#include "OrderApi.h"
#include "core/support/Log.h"
#include "models/OrderCodes.h"
#include "models/OrderInf.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// An answer's text form for the log, masked as the result line is.
QString loggedText(JsonElement data) {
    // Only objects and arrays go through maskedForLog; a single value is taken as its text form.
    return QString::fromStdString(
        data.is_object() || data.is_array() ? maskedForLog(toOrderedJson(data)).dump() : textFormOf(data));
}

}  // namespace

// An answer without usable fields leaves bizCode empty, and an empty optional equals no code, so
// accepted() is then false.
PayAnswer PayAnswer::read(const std::optional<JsonElement>& data) {
    PayAnswer answer;
    if (!data) {
        answer.raw = QStringLiteral("null");
        return answer;
    }
    // Set before the shape is checked, so the log also shows an answer that is not an object.
    answer.raw = loggedText(*data);
    if (!data->is_object()) {
        return answer;
    }
    std::string_view text;
    JsonElement value;
    // Both steps must succeed: a bizCode sent as a JSON number counts as absent. The text is
    // copied because the view points into the reply's body.
    if (data->at_key("bizCode").get(value) == simdjson::SUCCESS &&
        value.get_string().get(text) == simdjson::SUCCESS) {
        answer.bizCode = std::string(text);
    }
    if (data->at_key("bizMsg").get(value) == simdjson::SUCCESS &&
        value.get_string().get(text) == simdjson::SUCCESS) {
        answer.bizMsg = std::string(text);
    }
    return answer;
}

Json PaymentApi::payBody(const QString& merOrderNo, const std::optional<QString>& qrCode,
                         const QString& payType, Json amount) {
    Json body = Json::object();
    body["merOrderNo"] = merOrderNo.toStdString();
    // Without a code the key is left out altogether, not sent as null.
    if (qrCode) {
        body["qrCode"] = qrCode->toStdString();
    }
    body["payType"] = payType.toStdString();
    body["amount"] = std::move(amount);
    return body;
}

QCoro::Task<ApiResult<PayAnswer>> PaymentApi::payment(Json body, QByteArray requestId) {
    QString path = kPaymentPath;
    std::optional<Json> params = std::move(body);
    const ApiReply reply =
        co_await HttpApi::call(Method::post, std::move(path), std::move(params), std::move(requestId));
    ApiResult<PayAnswer> result{reply.ok, reply.code, reply.message, std::nullopt, 0};
    // ok says only that the service took the request. Whether the payment went through is in
    // data's bizCode, and data is set even when the answer was empty.
    if (reply.ok) {
        result.data = PayAnswer::read(reply.data);
    }
    co_return result;
}

QCoro::Task<std::optional<OrderInf>> PaymentApi::paidOrder(QString merOrderNo) {
    // A failed query counts as not paid.
    const ApiResult<std::optional<OrderInf>> status = co_await payStatus(std::move(merOrderNo));
    // The outer optional says that there is a result, the inner one that the order is paid; the
    // dereference removes only the outer one.
    co_return status.ok&& status.data ? *status.data : std::nullopt;
}

QCoro::Task<ApiResult<std::optional<OrderInf>>> PaymentApi::payStatus(QString merOrderNo) {
    QString path = OrderApi::orderPath(merOrderNo);
    // Starts as a failure, so an exception caught below returns not ok without further work.
    ApiResult<std::optional<OrderInf>> result{false, 0, QString(), std::nullopt, 0};
    try {
        const ApiReply reply = co_await HttpApi::call(Method::get, std::move(path));
        // An accepted answer that holds no object counts as a failed query too, not as "not paid";
        // code and message are still those of the reply.
        if (!reply.ok || !reply.data || !reply.data->is_object()) {
            result.code = reply.code;
            result.message = reply.message;
            co_return result;
        }
        OrderInf order = OrderInf::fromJson(*reply.data);
        result.ok = true;
        // Both branches name the inner type on purpose. The empty std::optional<OrderInf> fills
        // the outer optional and means "not paid", whereas a bare std::nullopt would empty the
        // outer one. An order without a payStatus also counts as not paid.
        result.data = order.payStatus == std::optional<std::string>(PayStatus::kPaid)
                          ? std::optional<OrderInf>(std::move(order))
                          : std::optional<OrderInf>();
    } catch (const std::exception& error) {
        // A gateway's error page, a body that is no answer or no order: no answer, ask again.
        Log::d(QStringLiteral("查单失败: ") + QString::fromUtf8(error.what()));
    }
    co_return result;
}

QCoro::Task<ApiResult<QString>> PaymentApi::payOutLine(QString merOrderNo, QByteArray requestId) {
    QString path = kPayOutLinePath;
    // The double braces make an object with one key, not an array.
    std::optional<Json> body = Json{{"merOrderNo", merOrderNo.toStdString()}};
    const ApiReply reply =
        co_await HttpApi::call(Method::post, std::move(path), std::move(body), std::move(requestId));
    ApiResult<QString> result{reply.ok, reply.code, reply.message, std::nullopt, 0};
    if (reply.ok) {
        result.data = reply.data ? loggedText(*reply.data) : QStringLiteral("null");
    }
    co_return result;
}

bool PaymentApi::isPhoneNumber(const QString& text) {
    static const QRegularExpression phone(
        QStringLiteral(R"(\A[+]*[(]{0,1}[0-9]{1,4}[)]{0,1}[-\s\./0-9]*\z)"));
    // The length counts signs and spaces too: "12345678" has eight characters and fails,
    // "+12345678" has nine and passes. A purely numeric member code of 9 to 16 digits therefore
    // counts as a phone number.
    return text.size() >= 9 && text.size() <= 16 && phone.match(text).hasMatch();
}

QString PaymentApi::memberPath(const QString& text) {
    const QString key = isPhoneNumber(text) ? QStringLiteral("phone") : QStringLiteral("memberCd");
    // Encoding matters for a leading "+", which many servers read as a space in a query:
    // "+12345678" becomes "phone=%2B12345678".
    return QStringLiteral("/member/basic?") + key + QLatin1Char('=') +
           QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// onFound must be set, since it is called unchecked. The member it gets is a temporary that ends
// with the call, so it has to copy what it keeps.
void PaymentApi::searchMember(const QObject* context, const QString& text,
                              std::function<void(const MemberInfo&)> onFound, HttpApi::Fail onFail) {
    HttpApi::send(
        context, Method::get, memberPath(text), std::nullopt,
        [onFound = std::move(onFound)](std::optional<JsonElement> data) {
            if (!data) {
                // An accepted answer without a member ends here, so onFound does not run.
                throw RecordError("MemberInfo: no member");
            }
            onFound(MemberInfo::fromJson(*data));
        },
        std::move(onFail));
}

void PaymentApi::attachMember(const QObject* context, const QString& merOrderNo, const MemberInfo& member,
                              std::function<void()> onDone, HttpApi::Fail onFail) {
    // Both callbacks may be empty. A missing onFail is replaced by one that does nothing, so send
    // gets a callable either way.
    HttpApi::send(
        context, Method::post, QStringLiteral("/order/updateMemberCd/") + merOrderNo, member.toJson(),
        [onDone = std::move(onDone)](std::optional<JsonElement>) {
            // Calling an empty std::function would throw, and the request has already succeeded at
            // this point.
            if (onDone) {
                onDone();
            }
        },
        onFail ? std::move(onFail) : HttpApi::Fail([](int, const QString&) {}));
}

// Masks the same JSON form that attachMember sends.
QString PaymentApi::maskedMember(const MemberInfo& member) {
    return QString::fromStdString(maskedForLog(member.toJson()).dump());
}
