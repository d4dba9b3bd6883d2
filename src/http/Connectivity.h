#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkReply;

// Whether the service can be reached. A request that got no answer at all (refused, dropped, timed out,
// broken off) puts the program offline; a refusal is still an answer and changes nothing. While offline,
// a probe asks the service every few seconds, waiting longer after each miss up to a bound, and the first
// answer of any kind (the probe's or a request's) brings the program back online.
class Connectivity : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool online READ online NOTIFY onlineChanged)

public:
    static constexpr int kFirstProbeMs = 2000;
    static constexpr int kLongestProbeMs = 30000;
    // A probe that has no answer by then counts as a miss.
    static constexpr int kProbeDeadlineMs = 3000;

    static Connectivity& instance();

    bool online() const { return m_online; }
    // The wait before the next probe while offline.
    int probeIntervalMs() const { return m_interval; }

    // The service answered a request (whatever it said).
    void answered();
    // A request got no answer; why: what the request layer saw.
    void unreachable(const QString& why);

    // Online again without a probe, the waits from the start (a test's fresh state).
    void reset();
    // Shorter waits (tests); 0 restores the defaults.
    void setProbeIntervals(int firstMs, int longestMs);

Q_SIGNALS:
    void onlineChanged(bool online);

private:
    explicit Connectivity(QObject* parent = nullptr);
    void probe();
    void probeEnded(QNetworkReply* reply);

    bool m_online = true;
    int m_first = kFirstProbeMs;
    int m_longest = kLongestProbeMs;
    int m_interval = kFirstProbeMs;
    QTimer m_timer;
    QPointer<QNetworkReply> m_probe;
};
