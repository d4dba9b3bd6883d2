#pragma once

#include "components/shell/RegistrySingleton.h"

#include "LoginState.h"
#include "core/base/Registry.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

class ReconnectingWebSocket;

// Signs the cashier in, by account and password or by a QR code answered over a WebSocket.
class LoginLogic : public Controller {
    Q_OBJECT

public:
    // A login that got no answer: only a login kept from before can start without the service.
    static inline const QString kNeedsService = QStringLiteral("登录需要连接服务，请检查网络");

    LoginLogic();

    void onInit() override;
    void onReady() override;

    // The inputs copy every change into the state.
    Q_INVOKABLE void setUserName(const QString& text) { state().setUserName(text); }
    Q_INVOKABLE void setPassword(const QString& text) { state().setPassword(text); }
    Q_INVOKABLE void togglePasswordHidden() { state().setPasswordHidden(!state().passwordHidden()); }
    // The label row stores the choice; the check box alone changes it for this login only.
    Q_INVOKABLE void toggleRememberAndStore();
    Q_INVOKABLE void toggleRemember() { state().setRemember(!state().remember()); }
    Q_INVOKABLE void login();
    Q_INVOKABLE void showQRCode();
    Q_INVOKABLE void showForgotPassword();
    Q_INVOKABLE void showProviderInfo();

    // Opens the login WebSocket for a new login id and returns that id.
    QString connectWebSocket();
    // The address the QR code holds for a login id (logged).
    QString generateQRCode(const QString& loginId);
    void handleMessage(const QString& message);
    int openConnections() const;

private:
    LoginState& state() const;
    void resetForm();
    QCoro::Task<void> signIn(QString userName, QString password);
    void enter(const QString& token);
    void closeQrConnections();

    QList<QPointer<ReconnectingWebSocket>> m_sockets;
    bool m_signingIn = false;
};

PLATTIX_QML_SINGLETON(LoginLogic);
