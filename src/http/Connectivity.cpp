#include "Connectivity.h"

#include "HttpApi.h"
#include "core/support/Log.h"
#include "utils/AppConfig.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

Connectivity& Connectivity::instance() {
    static Connectivity* connectivity = new Connectivity();
    return *connectivity;
}

Connectivity::Connectivity(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Connectivity::probe);
}

void Connectivity::answered() {
    m_interval = m_first;
    m_timer.stop();
    if (m_online) {
        return;
    }
    m_online = true;
    Log::d(QStringLiteral("service reachable again: online"));
    Q_EMIT onlineChanged(true);
}

void Connectivity::unreachable(const QString& why) {
    if (m_online) {
        m_online = false;
        m_interval = m_first;
        Log::d(QStringLiteral("service unreachable (") + why + QStringLiteral("): offline"));
        Q_EMIT onlineChanged(false);
    }
    if (!m_timer.isActive() && !m_probe) {
        m_timer.start(m_interval);
    }
}

void Connectivity::reset() {
    m_timer.stop();
    if (m_probe) {
        m_probe->abort();
    }
    m_interval = m_first;
    if (!m_online) {
        m_online = true;
        Q_EMIT onlineChanged(true);
    }
}

void Connectivity::setProbeIntervals(int firstMs, int longestMs) {
    m_first = firstMs > 0 ? firstMs : kFirstProbeMs;
    m_longest = longestMs > 0 ? std::max(longestMs, m_first) : kLongestProbeMs;
    m_interval = m_first;
}

void Connectivity::probe() {
    if (m_online || m_probe) {
        return;
    }
    // Any HTTP answer proves the service is there; the probe carries no login and reads no envelope.
    QNetworkRequest request(HttpApi::requestUrl(AppConfig::restBaseUrl(), QString()));
    request.setTransferTimeout(kProbeDeadlineMs);
    QNetworkReply* reply = HttpApi::createInstance().head(request);
    m_probe = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { probeEnded(reply); });
}

void Connectivity::probeEnded(QNetworkReply* reply) {
    reply->deleteLater();
    if (m_probe != reply) {
        return;
    }
    m_probe.clear();
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        answered();
        return;
    }
    if (!m_online) {
        m_interval = std::min(m_interval * 2, m_longest);
        m_timer.start(m_interval);
    }
}
