#pragma once

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

// A WebSocket that opens again by itself when it drops: after 100 ms, doubled on every further
// attempt up to seven doublings (12.8 s); an attempt that has not connected after 60 s is abandoned. The
// delays start again from 100 ms only after a connection has stayed up for 10 s.
class ReconnectingWebSocket : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstDelayMs = 100;
    static constexpr int kMaxDoublings = 7;
    static constexpr int kConnectTimeoutMs = 60000;
    static constexpr int kStableMs = 10000;

    explicit ReconnectingWebSocket(QUrl url, QObject* parent = nullptr);
    ~ReconnectingWebSocket() override;

    void open();
    // Closes for good: no more reconnecting.
    void close();
    // Sends only when the connection is open at this moment.
    bool sendText(const QString& text);
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    int attempts() const { return m_attempt; }
    QUrl url() const { return m_url; }
    static int delayMs(int attempt);

Q_SIGNALS:
    void textMessageReceived(const QString& message);
    void connected();

private:
    void scheduleReconnect();

    QUrl m_url;
    QWebSocket m_socket;
    QTimer m_retry;
    QTimer m_connectTimeout;
    QTimer m_stable;
    int m_attempt = 0;
    bool m_closing = false;
};
