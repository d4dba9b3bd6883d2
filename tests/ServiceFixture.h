#pragma once

#include "DemoData.h"
#include "PreferencesFixture.h"
#include "SecretScan.h"
#include "ServiceServer.h"
#include "utils/AppConfig.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>

namespace testing {

inline const QString kDemoPassword = QStringLiteral("test-pass-1");

// A service address where nothing listens: connections are refused, as when the service is down.
inline QString unreachableBase() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QString("http://127.0.0.1:%1/prod-api/").arg(port);
}

// The stand-in service in this process, on a free loopback port, with a fresh database.
class ServiceFixture {
public:
    explicit ServiceFixture(const QString& dir) {
        ServiceOptions options;
        options.databaseFile = dir + "/service.db";
        options.demoPassword = kDemoPassword;
        options.faultInjection = true;
        server = std::make_unique<ServiceServer>(options);
        QString error;
        if (!server->start(&error)) {
            qFatal("service: %s", qPrintable(error));
        }
        server->store().watchTokens([this](const QString& token) { tokens.append(token); });
        port = server->listen(QHostAddress::LocalHost, 0);
        AppConfig::setRestBaseUrl(QString("http://127.0.0.1:%1/prod-api/").arg(port));
        AppConfig::setWsBaseUrl(QString("ws://127.0.0.1:%1/ws-api/wss/").arg(port));
    }

    QString base() const { return QString("http://127.0.0.1:%1").arg(port); }

    // Sends a request straight to the service (not through the program's request layer).
    QByteArray raw(const QByteArray& method, const QString& path, const QByteArray& body = {},
                   const QByteArray& contentType = "application/json") {
        // The path is appended as it is and needs its leading slash.
        QNetworkRequest request(QUrl(base() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        QNetworkReply* reply = m_client.sendCustomRequest(request, method, body);
        QEventLoop loop;
        // finished is emitted for failed requests too, so the loop ends either way; callers see
        // the body but not the status.
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        return answer;
    }

    void fault(const QString& path, const QString& kind, int status = 200, const QString& body = {},
               int delayMs = 0) {
        const QJsonObject description{
            {"path", path}, {"kind", kind}, {"status", status}, {"body", body}, {"delayMs", delayMs}};
        raw("POST", "/__faults", QJsonDocument(description).toJson());
    }
    void clearFaults() { raw("DELETE", "/__faults"); }

    // Signs a demo user in at the service and returns the token.
    QString login(const QString& user) {
        const QByteArray body =
            QJsonDocument(QJsonObject{{"username", user}, {"password", kDemoPassword}}).toJson();
        // An answer without a string under "data" gives an empty token, not an error.
        return QJsonDocument::fromJson(raw("POST", "/prod-api/user/login", body))
            .object()
            .value("data")
            .toString();
    }

    // Every value that must not leave the program in the clear: the login password, each token issued,
    // the demo accounts' numeric passwords as they stand now, the members' credentials, phones and names,
    // and every payment code the service was sent.
    QList<Secret> secrets() {
        QList<Secret> all{{"login password", kDemoPassword}};
        for (const QString& token : tokens) {
            all.append({"token", token});
        }
        for (const char* user : {"snake", "table", "fresh"}) {
            if (const auto account = server->store().verifyPassword(user, kDemoPassword)) {
                all.append({"numeric password", account->ext5});
            }
        }
        for (const DemoData::Member& member : DemoData::members()) {
            all.append({"member phone", QString::fromUtf8(member.phone)});
            all.append({"member name", QString::fromUtf8(member.name)});
        }
        for (const QString& code : server->payCodes()) {
            all.append({"payment code", code});
        }
        return all + memberSecrets();
    }

    std::unique_ptr<ServiceServer> server;
    quint16 port = 0;
    QStringList tokens;

private:
    // Declared after the server, so it is destroyed before it.
    QNetworkAccessManager m_client;
};

}  // namespace testing
