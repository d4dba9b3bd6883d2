// The stand-in's routes for the caller's own settings: the numeric lock password, the WeChat binding a
// phone confirms from a QR code, and the store's cashier mode.
#include "ServiceServer.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

const QString kOk = QStringLiteral("操作成功");

QByteArray bindPage(const QString& body) {
    return QStringLiteral(
               "<!doctype html><html lang=\"zh\"><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width\"><title>绑定微信</title></head><body>"
               "<h2>绑定微信</h2>%1</body></html>")
        .arg(body)
        .toUtf8();
}

QByteArray expiredPage() {
    return bindPage(
        QStringLiteral("<p>%1</p>").arg(QStringLiteral("二维码已失效，请在收银台重新打开").toHtmlEscaped()));
}

}  // namespace

void ServiceServer::addSettingsRoutes() {
    // The digits are the last part of the path: the console masks them and no answer is kept under them.
    const QString reset = QStringLiteral("/prod-api/user/shortPwd/reset/");
    on("POST", reset, true, [this, reset](Call& call) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{4,6}$"));
        const QString sent = call.path.mid(reset.size());
        if (!digits.match(sent).hasMatch()) {
            return envelope(500, QStringLiteral("数字密码格式错误"));
        }
        if (!m_store.setSafePassword(call.user->id, sent)) {
            return envelope(500, QStringLiteral("操作失败"));
        }
        return envelope(0, kOk);
    });

    // The page a phone opens from the cashier's QR code holds nothing but the login token: the token alone
    // names the account, and only while it lives.
    const auto tokenUser = [this](const QString& token) -> std::optional<ServiceUser> {
        const auto id = m_store.userForToken(token, QDateTime::currentDateTime());
        return id ? m_store.userById(*id) : std::nullopt;
    };
    const QString bind = QStringLiteral("/prod-api/user/wechat/bind");
    on("GET", bind, false, [tokenUser](Call& call) {
        const QString token =
            QUrlQuery(call.request.url()).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
        const auto user = tokenUser(token);
        if (!user) {
            return Reply{401, expiredPage(), "text/html; charset=utf-8"};
        }
        const QString form =
            QStringLiteral(
                "<p>绑定账号：%1</p>"
                "<form method=\"post\" action=\"/prod-api/user/wechat/bind?openid_type=vendaro\">"
                "<input type=\"hidden\" name=\"token\" value=\"%2\">"
                "<p><button type=\"submit\">确认绑定</button></p></form>")
                .arg(user->nickName.toHtmlEscaped(), token.toHtmlEscaped());
        return Reply{200, bindPage(form), "text/html; charset=utf-8"};
    });
    on("POST", bind, false, [this, tokenUser](Call& call) {
        const auto user = tokenUser(formValue(call.request.body(), "token"));
        if (!user) {
            return Reply{401, expiredPage(), "text/html; charset=utf-8"};
        }
        if (!m_store.setOpenid(user->id, QStringLiteral("wx_") + user->userName)) {
            return Reply{500, bindPage(QStringLiteral("<p>绑定失败，请稍后再试</p>")),
                         "text/html; charset=utf-8"};
        }
        return Reply{
            200,
            bindPage(QStringLiteral("<p>%1</p>")
                         .arg(QStringLiteral("绑定成功，请回到收银台点击“我已绑定”").toHtmlEscaped())),
            "text/html; charset=utf-8"};
    });
    on("DELETE", bind, true, [this](Call& call) {
        if (!m_store.setOpenid(call.user->id, std::nullopt)) {
            return envelope(500, QStringLiteral("操作失败"));
        }
        return envelope(0, kOk);
    });

    // The cashier mode of the caller's own store; the administrator has none to set.
    on("PUT", QStringLiteral("/prod-api/store/config/key"), true, [this](Call& call) {
        const QString storeCd = storeOf(*call.user);
        if (storeCd.isEmpty()) {
            return envelope(403, QStringLiteral("无权访问该门店"));
        }
        QJsonObject sent;
        const bool read = readObject(call, sent);
        const QJsonValue mode = sent.value(QStringLiteral("configValue"));
        if (!read || sent.value(QStringLiteral("configKey")) != QJsonValue(QStringLiteral("cashierMode")) ||
            (mode != QJsonValue(QStringLiteral("table")) && mode != QJsonValue(QStringLiteral("snake")))) {
            return envelope(500, QStringLiteral("参数错误"));
        }
        if (!m_store.setCashierMode(storeCd, mode.toString())) {
            return envelope(500, QStringLiteral("操作失败"));
        }
        return envelope(0, kOk);
    });
}
