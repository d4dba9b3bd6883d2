/*
 * Keeps one socket connected with three one-shot timers: m_retry waits out the back-off,
 * m_connectTimeout limits an attempt, and m_stable resets m_attempt. A dropped connection leads
 * through scheduleReconnect to m_retry and back to open, which the owner calls to begin. close
 * leaves m_closing set, so a later open does nothing.
 */
#include "ReconnectingWebSocket.h"

#include <algorithm>

ReconnectingWebSocket::ReconnectingWebSocket(QUrl url, QObject* parent)
    : QObject(parent), m_url(std::move(url)) {
    m_retry.setSingleShot(true);
    m_connectTimeout.setSingleShot(true);
    m_stable.setSingleShot(true);
    // Only a connection that stayed up starts the back-off afresh: a service that accepts and drops
    // at once is not tried again every 100 ms for good.
    connect(&m_stable, &QTimer::timeout, this, [this] { m_attempt = 0; });
    connect(&m_retry, &QTimer::timeout, this, &ReconnectingWebSocket::open);
    connect(&m_connectTimeout, &QTimer::timeout, this, [this] { m_socket.abort(); });
    connect(&m_socket, &QWebSocket::connected, this, [this] {
        m_connectTimeout.stop();
        m_stable.start(kStableMs);
        Q_EMIT connected();
    });
    connect(&m_socket, &QWebSocket::disconnected, this, &ReconnectingWebSocket::scheduleReconnect);
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &ReconnectingWebSocket::textMessageReceived);
}

ReconnectingWebSocket::~ReconnectingWebSocket() {
    // Set before abort, whose disconnected signal would otherwise arm a new retry.
    m_closing = true;
    m_socket.abort();
}

int ReconnectingWebSocket::delayMs(int attempt) {
    // Attempt 0 gives 100 ms, 3 gives 800 ms, 7 and above 12800 ms; the cap also keeps the shift
    // from overflowing.
    return kFirstDelayMs << std::min(attempt, kMaxDoublings);
}

void ReconnectingWebSocket::open() {
    if (m_closing) {
        return;
    }
    m_connectTimeout.start(kConnectTimeoutMs);
    m_socket.open(m_url);
}

void ReconnectingWebSocket::close() {
    m_closing = true;
    m_retry.stop();
    m_connectTimeout.stop();
    m_stable.stop();
    m_socket.close();
}

bool ReconnectingWebSocket::sendText(const QString& text) {
    return isConnected() && m_socket.sendTextMessage(text) > 0;
}

void ReconnectingWebSocket::scheduleReconnect() {
    m_connectTimeout.stop();
    m_stable.stop();
    // A repeated signal during the wait neither restarts the delay nor counts as an attempt.
    if (m_closing || m_retry.isActive()) {
        return;
    }
    m_retry.start(delayMs(m_attempt));
    ++m_attempt;
}
