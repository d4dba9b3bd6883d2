/*
 * Signs in by password or by QR code and hands over to the start-of-day load. Both ways store the
 * token, end the previous session, show the loading page and start the load; the password way also
 * stores or removes the account data. QR logins arrive as socket messages, one socket for each
 * code shown, and a sign-in by either way closes them all. Ending a session also resets the form
 * from stored settings, so what must outlast it has to be stored before.
 */
#include "LoginLogic.h"

#include "components/kit/BrnDialog.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "core/support/ScopeGuard.h"
#include "flows/StartOfDayLoad.h"
#include "http/HttpApi.h"
#include "http/ReconnectingWebSocket.h"
#include "http/UserApi.h"
#include "res/Themes.h"
#include "session/Session.h"
#include "utils/DeviceUtil.h"
#include "utils/SpUtil.h"
#include "utils/ToastUtil.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QUuid>

LoginLogic::LoginLogic() = default;

LoginState& LoginLogic::state() const {
    return Registry::instance().get<LoginState>();
}

void LoginLogic::onInit() {
    state().setVersion(DeviceUtil::appVersion());
    // Set here and not in resetForm(), so the typed account survives the end of a session.
    state().setUserName(SpUtil::getUserName());
    resetForm();
    connect(&Session::instance(), &Session::ended, this, &LoginLogic::resetForm);
}

void LoginLogic::resetForm() {
    // The account stays; the password only when the remember choice is stored, and never shown.
    state().setRemember(SpUtil::isRemember());
    // Relies on the remember choice set just above. Without it the field is emptied, which also
    // clears a typed password when a session ends.
    state().setPassword(state().remember() ? SpUtil::getPassword() : QString());
    state().setPasswordHidden(true);
}

void LoginLogic::onReady() {
    // Orientation locks mean nothing on a desktop; the scaling follows the window by itself.
}

void LoginLogic::toggleRememberAndStore() {
    state().setRemember(!state().remember());
    // resetForm() reads the stored choice back, so this change outlasts the session while one made
    // by toggleRemember() does not.
    SpUtil::setRemember(state().remember());
}

void LoginLogic::login() {
    if (m_signingIn) {
        return;  // "登录中": the first tap's answer decides
    }
    // Copies are taken now, so the values stored after the answer are the ones that were sent,
    // even if the fields are edited meanwhile.
    const QString userName = state().userName();
    const QString password = state().password();
    if (userName.isEmpty()) {
        ToastUtil::showToast(QStringLiteral("用户名不能为空"));
        return;
    }
    if (password.isEmpty()) {
        ToastUtil::showToast(QStringLiteral("密码不能为空"));
        return;
    }
    // A QCoro task runs at once up to its first suspension, so m_signingIn is already set when
    // this returns and a second tap is turned away above.
    ErrorHelper::spawn(signIn(userName, password), "login");
}

QCoro::Task<void> LoginLogic::signIn(QString userName, QString password) {
    // However the request ends (an answer, a broken connection, a body that is no answer), "登录中" goes.
    const ToastUtil::LoadingScope loading(QStringLiteral("登录中"));
    // The login object may be destroyed while the request is on its way, so each later use of a
    // member goes through this pointer.
    QPointer<LoginLogic> self(this);
    m_signingIn = true;
    // Runs on every way out, including the early return and an exception; otherwise one failed
    // attempt would block login() for good.
    const ScopeGuard signedIn([self] {
        if (self) {
            self->m_signingIn = false;
        }
    });
    const ApiResult<QString> token = co_await UserApi::login(userName, password);
    // Closed before the scope ends, so the loading notice does not stand beside a failure toast or
    // the loading page. The scope still covers an exception thrown by the request.
    loading.close();
    if (!token) {
        // A request without an answer gets the hint about the network. A cancelled one is excluded
        // here and falls to the second branch, where its own message is shown.
        if (HttpApi::unanswered(token.code) && token.code != HttpApi::kCancelCode) {
            ToastUtil::showToast(kNeedsService);
        } else if (token.code != HttpApi::kTimeoutCode) {  // a time-out has had its toast already
            ToastUtil::showToast(token.message);
        }
        co_return;
    }
    // The token is in place before the old session ends and the load starts, here and in enter().
    // Ending a session with newLogin therefore has to leave the stored token alone.
    SpUtil::setToken(*token.data);
    if (self) {
        self->closeQrConnections();
    }
    // Uses the choice on screen, not the stored one, so the check box alone decides for this
    // login. If the login object is gone, the choice cannot be read and the account data is
    // removed.
    if (self && self->state().remember()) {
        SpUtil::setUserName(userName);
        SpUtil::setPassword(password);
    } else {
        SpUtil::removeUserName();
        SpUtil::removePassword();
    }
    // After the remember choice was read: whatever an earlier login left goes before this one loads.
    Session::instance().end(Session::End::newLogin);
    Navigator::instance().replace(QStringLiteral("/loading"));
    Registry::instance().get<StartOfDayLoad>().start();
}

void LoginLogic::showQRCode() {
    // The socket is opened first because its login id goes into the QR address, which ties the
    // scanned code to this connection.
    const QString loginId = connectWebSocket();
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("qrLogin");
    overlay.props = {{QStringLiteral("title"), QStringLiteral("使用微信扫码登录")},
                     {QStringLiteral("address"), generateQRCode(loginId)},
                     {QStringLiteral("loginId"), loginId}};
    // A click beside the dialog does not close it; only the "close" action does. Closing it leaves
    // the socket in m_sockets.
    overlay.barrierDismissible = false;
    overlay.onAction = [](int id, const QString& action, const QVariant&) {
        if (action == QLatin1String("close")) {
            Navigator::instance().close(id);
        }
    };
    Navigator::instance().showOverlay(std::move(overlay));
}

QString LoginLogic::generateQRCode(const QString& loginId) {
    const QString address = UserApi::scanLoginAddress(loginId);
    Log::d(QStringLiteral("二维码地址: ") + address);
    return address;
}

QString LoginLogic::connectWebSocket() {
    // The last 16 characters of a version-4 UUID: three hex digits, a hyphen, twelve hex digits.
    const QString loginId = QUuid::createUuid().toString(QUuid::WithoutBraces).right(16);
    Log::d(QStringLiteral("uuid: ") + loginId);
    // Owned by this object through the Qt parent. The list holds QPointers, so an entry reads null
    // once its socket is deleted.
    auto* socket = new ReconnectingWebSocket(UserApi::loginSocket(loginId), this);
    connect(socket, &ReconnectingWebSocket::textMessageReceived, this, &LoginLogic::handleMessage);
    m_sockets.append(socket);
    socket->open();
    socket->sendText(QStringLiteral("ping"));
    return loginId;
}

int LoginLogic::openConnections() const {
    int open = 0;
    for (const auto& socket : m_sockets) {
        open += socket && socket->isConnected() ? 1 : 0;
    }
    return open;
}

void LoginLogic::handleMessage(const QString& message) {
    // The greeting is no login message and has to be filtered out before the parsing, which would
    // report it as a failed login.
    if (message.contains(QStringLiteral("连接成功"))) {
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8(), &error);
    // A document that is no object yields an empty one here, so the lookup needs no check first.
    // Both [1] and {"token":5} are then refused by the test below.
    const QJsonValue token = document.object().value(QStringLiteral("token"));
    if (!document.isObject() || !token.isString()) {
        Log::d(QStringLiteral("登录消息无法识别: ") + (error.error != QJsonParseError::NoError
                                                           ? error.errorString()
                                                           : QStringLiteral("no text \"token\"")));
        ToastUtil::showSnackBar(QStringLiteral("登录失败"), message, Themes::instance().alert(), 5000);
        return;
    }
    // The log shows only the length: a token of 32 characters appears as 32 asterisks.
    Log::d(QStringLiteral("收到登录令牌: ") + QString(token.toString().size(), QLatin1Char('*')));
    enter(token.toString());
}

void LoginLogic::closeQrConnections() {
    // Once signed in, no QR code shown earlier may switch the terminal to another account.
    for (const auto& socket : std::as_const(m_sockets)) {
        if (socket) {
            socket->close();
            // Deleted later, not at once, because enter() can run inside a signal from one of
            // these very sockets.
            socket->deleteLater();
        }
    }
    m_sockets.clear();
}

// The QR way in. No account or password is known here, so the stored ones stay as they are, unlike
// in signIn().
void LoginLogic::enter(const QString& token) {
    SpUtil::setToken(token);
    Session::instance().end(Session::End::newLogin);
    closeQrConnections();
    Navigator::instance().replace(QStringLiteral("/loading"));
    Registry::instance().get<StartOfDayLoad>().start();
}

void LoginLogic::showForgotPassword() {
    BrnDialog::showNotice(QStringLiteral("忘记密码？"), QStringLiteral("请联系客户经理"),
                          QStringLiteral("知道了"));
}

void LoginLogic::showProviderInfo() {
    BrnDialog::showNotice(QStringLiteral("Vendaro支付"),
                          QStringLiteral("持有支付业务许可证，依法合规经营\n"
                                         "服务网络覆盖全国主要城市\n"
                                         "专业团队全天候响应商户需求\n"
                                         "深耕支付行业十余年\n"
                                         "服务商户逾百万家\n"
                                         "年处理支付交易额逾千亿元"),
                          QStringLiteral("知道了"));
}
