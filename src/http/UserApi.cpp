#include "UserApi.h"

#include "utils/AppConfig.h"

QCoro::Task<ApiResult<QString>> UserApi::login(QString userName, QString password) {
    QString path = QStringLiteral("/user/login");
    Json body = Json::object();
    body["username"] = userName.toStdString();
    body["password"] = password.toStdString();
    std::optional<Json> params = std::move(body);
    const ApiReply reply = co_await HttpApi::call(Method::post, std::move(path), std::move(params));
    ApiResult<QString> result{reply.ok, reply.code, reply.message, std::nullopt, 0};
    if (reply.ok) {
        result.data = QString::fromStdString(reply.data ? textFormOf(*reply.data) : std::string("null"));
    }
    co_return result;
}

QCoro::Task<ApiResult<Json>> UserApi::profile() {
    QString path = QStringLiteral("/user/profile");
    const ApiReply reply = co_await HttpApi::call(Method::get, std::move(path));
    ApiResult<Json> result{reply.ok, reply.code, reply.message, std::nullopt, 0};
    if (reply.ok && reply.data) {
        result.data = toOrderedJson(*reply.data);
    }
    co_return result;
}

QString UserApi::scanLoginAddress(const QString& loginId) {
    return AppConfig::restBaseUrl() + QStringLiteral("user/scan/") + loginId +
           QStringLiteral("?openid_type=vendaro");
}

QUrl UserApi::loginSocket(const QString& loginId) {
    return QUrl(AppConfig::wsBaseUrl() + loginId);
}
