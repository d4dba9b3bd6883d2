#include "PaymentApi.h"

#include "models/OrderInf.h"

#include <QRegularExpression>
#include <QUrl>

PayAnswer PayAnswer::read(const std::optional<JsonElement>& data) {
    PayAnswer answer;
    if (!data) {
        answer.raw = QStringLiteral("null");
        return answer;
    }
    answer.raw = QString::fromStdString(textFormOf(*data));
    if (!data->is_object()) {
        return answer;
    }
    std::string_view text;
    JsonElement value;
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
    if (qrCode) {
        body["qrCode"] = qrCode->toStdString();
    }
    body["payType"] = payType.toStdString();
    body["amount"] = std::move(amount);
    return body;
}

void PaymentApi::pay(Json body, std::function<void(const PayAnswer&)> onAnswer, HttpApi::Fail onFail) {
    HttpApi::send(
        Method::post, QStringLiteral("/payment"), std::move(body),
        [onAnswer = std::move(onAnswer)](std::optional<JsonElement> data) {
            onAnswer(PayAnswer::read(data));
        },
        std::move(onFail));
}

QCoro::Task<bool> PaymentApi::isPaid(QString merOrderNo) {
    auto paid = std::make_shared<bool>(false);
    QString path = QStringLiteral("/order/") + merOrderNo;
    HttpApi::Success onOrder = [paid](std::optional<JsonElement> data) {
        JsonElement status;
        std::string_view text;
        *paid = data && data->is_object() && data->at_key("payStatus").get(status) == simdjson::SUCCESS &&
                status.get_string().get(text) == simdjson::SUCCESS && text == "0000";
    };
    HttpApi::Fail onFailed = [](int, const QString&) {};
    co_await HttpApi::request(Method::get, std::move(path), std::nullopt, std::move(onOrder),
                              std::move(onFailed));
    co_return *paid;
}

QCoro::Task<Body> PaymentApi::payOutLine(QString merOrderNo, HttpApi::Success onDone, HttpApi::Fail onFail) {
    QString path = QStringLiteral("/order/payOutLine");
    std::optional<Json> body = Json{{"merOrderNo", merOrderNo.toStdString()}};
    co_return co_await HttpApi::request(Method::post, std::move(path), std::move(body), std::move(onDone),
                                        std::move(onFail));
}

bool PaymentApi::isPhoneNumber(const QString& text) {
    static const QRegularExpression phone(
        QStringLiteral(R"(\A[+]*[(]{0,1}[0-9]{1,4}[)]{0,1}[-\s\./0-9]*\z)"));
    return text.size() >= 9 && text.size() <= 16 && phone.match(text).hasMatch();
}

QString PaymentApi::memberPath(const QString& text) {
    const QString key = isPhoneNumber(text) ? QStringLiteral("phone") : QStringLiteral("memberCd");
    return QStringLiteral("/member/basic?") + key + QLatin1Char('=') +
           QString::fromLatin1(QUrl::toPercentEncoding(text));
}

void PaymentApi::searchMember(const QString& text, std::function<void(const MemberInfo&)> onFound,
                              HttpApi::Fail onFail) {
    HttpApi::send(
        Method::get, memberPath(text), std::nullopt,
        [onFound = std::move(onFound)](std::optional<JsonElement> data) {
            if (!data) {
                throw RecordError("MemberInfo: no member");
            }
            onFound(MemberInfo::fromJson(*data));
        },
        std::move(onFail));
}

void PaymentApi::attachMember(const QString& merOrderNo, const MemberInfo& member,
                              std::function<void()> onDone, HttpApi::Fail onFail) {
    HttpApi::send(
        Method::post, QStringLiteral("/order/updateMemberCd/") + merOrderNo, member.toJson(),
        [onDone = std::move(onDone)](std::optional<JsonElement>) {
            if (onDone) {
                onDone();
            }
        },
        onFail ? std::move(onFail) : HttpApi::Fail([](int, const QString&) {}));
}

QString PaymentApi::maskedMember(const MemberInfo& member) {
    Json json = member.toJson();
    for (const char* secret : {"loginPwd", "payPwd", "pwdKey"}) {
        if (json[secret].is_string()) {
            const qsizetype length = QString::fromStdString(json[secret].get<std::string>()).size();
            json[secret] = std::string(size_t(length), '*');
        }
    }
    return QString::fromStdString(json.dump());
}
