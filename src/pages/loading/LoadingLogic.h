#pragma once

#include "core/base/Registry.h"
#include "models/RecordIO.h"

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

// The start-of-day data load: the user, payment channels, catalogue, categories, areas, tables, recent
// orders and the store configuration, one request after the other, into the shared state.
class LoadingLogic : public Controller {
    Q_OBJECT

public:
    using Controller::Controller;

    void onReady() override;

    // Starts a load; the requests go on in the background.
    Q_INVOKABLE void startLoad();
    QCoro::Task<void> fetchData();
    // "取消" on the loading page: the layout at once; the load goes on and ends with its own route change.
    Q_INVOKABLE void cancel();

    int loadsStarted() const { return m_loadsStarted; }
    // Loads that have not ended yet.
    int loadsRunning() const { return m_loadsRunning; }
    // Time spent turning payloads into records, over all loads (measurements).
    qint64 decodeNs() const { return m_decodeNs; }

    static QString zeroPadding(int n);
    // The recent-orders query: seven days back from now up to the end of today, local time.
    static QString orderQuery(int pageSize, const QDateTime& now);

private:
    // The profile's handler; false when the load must stop.
    bool handleProfile(const std::optional<JsonElement>& data);
    template <class T>
    struct Decoded {
        std::vector<T> items;
        qint64 ns = 0;
    };
    // Decodes a list payload on a worker thread; a record that does not read fails the caller.
    template <class T>
    static QCoro::Task<Decoded<T>> decodeList(JsonElement data, const char* what);
    // One list request: false when the load must end (the states are gone); items stay empty when the
    // request failed.
    template <class T>
    QCoro::Task<bool> fetchList(QString path, const char* what, const std::function<bool()>& alive,
                                std::optional<std::vector<T>>& items,
                                std::function<void(const std::optional<JsonElement>&)> onReceived = {});

    int m_loadsStarted = 0;
    int m_loadsRunning = 0;
    qint64 m_decodeNs = 0;
};
