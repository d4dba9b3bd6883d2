/*
 * Performs the sign-in, profile and account calls of a user and builds the addresses for the QR
 * flows. The calls await HttpApi::call and turn its reply into a typed result, whose data stays
 * empty when the reply failed. The address builders only join text and send nothing.
 */
#include "UserApi.h"

#include "core/support/Log.h"
#include "utils/AppConfig.h"

#include <QUrl>

QCoro::Task<ApiResult<QString>> UserApi::login(QString userName, QString password) {
    QString path = QStringLiteral("/user/login");
    Json body = Json::object();
    body["username"] = userName.toStdString();
    body["password"] = password.toStdString();
    std::optional<Json> params = std::move(body);
    const ApiReply reply = co_await HttpApi::call(Method::post, std::move(path), std::move(params));
    ApiResult<QString> result{reply.ok, reply.code, reply.message, std::nullopt, 0};
    if (reply.ok) {
        // A successful reply without data gives the text "null", so data is set whenever ok is
        // true.
        result.data = QString::fromStdString(reply.data ? textFormOf(*reply.data) : std::string("null"));
    }
    co_return result;
}

QCoro::Task<ApiResult<Json>> UserApi::profile() {
    QString path = QStringLiteral("/user/profile");
    const ApiReply reply = co_await HttpApi::call(Method::get, std::move(path));
    ApiResult<Json> result{reply.ok, reply.code, reply.message, std::nullopt, 0};
    // A successful reply may carry no data; the result is then ok with data still empty, and the
    // caller has to test both.
    if (reply.ok && reply.data) {
        result.data = toOrderedJson(*reply.data);
    }
    co_return result;
}

QCoro::Task<ApiResult<UserInfo>> UserApi::user() {
    QString path = QStringLiteral("/user/profile");
    const ApiReply reply = co_await HttpApi::call(Method::get, std::move(path));
    ApiResult<UserInfo> result{reply.ok, reply.code, reply.message, std::nullopt, 0};
    if (!reply.ok) {
        co_return result;
    }
    try {
        // A missing or non-object profile takes the same path as a RecordError from the record
        // reader, so both end in the one catch below.
        if (!reply.data || !reply.data->is_object()) {
            throw RecordError("UserInfo: the profile is not an object");
        }
        result.data = UserInfo::fromJson(*reply.data);
    } catch (const RecordError& error) {
        Log::d(QStringLiteral("用户信息有误: ") + QString::fromUtf8(error.what()));
        // The whole result is replaced, so a reply that came with ok true still ends as a failure
        // with code 0 and no data.
        result = {false, 0, QStringLiteral("用户信息有误"), std::nullopt, 0};
    }
    co_return result;
}

QCoro::Task<ApiResult<Done>> UserApi::resetSafePassword(QString digits) {
    // Encoding keeps the value inside the last path segment: a "/" would travel as "%2F".
    QString path =
        QStringLiteral("/user/shortPwd/reset/") + QString::fromLatin1(QUrl::toPercentEncoding(digits));
    co_return doneOf(co_await HttpApi::call(Method::post, std::move(path)));
}

QCoro::Task<ApiResult<Done>> UserApi::unbindWechat() {
    QString path = QStringLiteral("/user/wechat/bind");
    co_return doneOf(co_await HttpApi::call(Method::delete_, std::move(path)));
}

QString UserApi::wechatBindAddress(const QString& token) {
    // The path is added without a leading slash, so restBaseUrl() has to end with one.
    return AppConfig::restBaseUrl() + QStringLiteral("user/wechat/bind?openid_type=vendaro&token=") +
           QString::fromLatin1(QUrl::toPercentEncoding(token));
}

QString UserApi::scanLoginAddress(const QString& loginId) {
    return AppConfig::restBaseUrl() + QStringLiteral("user/scan/") + loginId +
           QStringLiteral("?openid_type=vendaro");
}

QUrl UserApi::loginSocket(const QString& loginId) {
    return QUrl(AppConfig::wsBaseUrl() + loginId);
}
