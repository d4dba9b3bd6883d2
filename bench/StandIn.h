#pragma once

#include "http/HttpApi.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// The stand-in service beside the benchmark program, on a free port with its own database; the demo
// accounts' password is "bench-pass".
class StandIn {
public:
    static constexpr const char* kPassword = "bench-pass";

    // Starts it with the extra arguments (a store option, a history end); the service address, or empty.
    QString start(const QString& database, const QStringList& extra) {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/plattix-service");
        m_process.start(
            program,
            QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--database"), database,
                        QStringLiteral("--demo-password"), QString::fromLatin1(kPassword)} +
                extra);
        if (!m_process.waitForStarted(10000)) {
            return {};
        }
        static const QRegularExpression listening(QStringLiteral("listening on (http://[0-9.]+:[0-9]+)"));
        QString base;
        // Port 0 lets the system pick a free port, so the address is known only from this output.
        // The 120 seconds apply to each wait for output, not to the whole start.
        while (base.isEmpty() && m_process.waitForReadyRead(120000)) {
            const QRegularExpressionMatch match =
                listening.match(QString::fromUtf8(m_process.readAllStandardOutput()));
            if (match.hasMatch()) {
                base = match.captured(1) + QStringLiteral("/prod-api/");
            }
        }
        return base;
    }

    ~StandIn() {
        m_process.terminate();
        m_process.waitForFinished(5000);
        drainOutput();
        QObject::disconnect(&m_process, nullptr, nullptr, nullptr);
    }

    // From now on what the service writes (standard output and error) is appended to the file; its
    // start-up lines, read by start(), are not.
    void keepOutput(const QString& path) {
        m_output.setFileName(path);
        if (!m_output.open(QIODevice::WriteOnly | QIODevice::Append)) {
            return;
        }
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                         [this] { drainOutput(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { drainOutput(); });
        drainOutput();
    }
    // Writes out what the service has said and was not kept yet.
    void drainOutput() {
        if (m_output.isOpen()) {
            m_output.write(m_process.readAllStandardOutput());
            m_output.write(m_process.readAllStandardError());
            m_output.flush();
        }
    }

    // A token for the user, or empty.
    static QString login(const QString& base, const QString& user) {
        QNetworkRequest request(QUrl(base + QStringLiteral("user/login")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const QByteArray body =
            QJsonDocument(QJsonObject{{QStringLiteral("username"), user},
                                      {QStringLiteral("password"), QString::fromLatin1(kPassword)}})
                .toJson();
        QNetworkReply* reply = HttpApi::createInstance().post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // An answer that is not JSON or has no "data" text turns into an empty string step by
        // step, with no separate check.
        const QString token =
            QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("data")).toString();
        reply->deleteLater();
        return token;
    }

private:
    QProcess m_process;
    QFile m_output;
};
