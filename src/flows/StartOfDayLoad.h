#pragma once

#include "http/HttpApi.h"
#include "models/OrderPaging.h"
#include "models/PaymentTypeChannel.h"
#include "models/Product.h"
#include "models/ProductCategory.h"
#include "models/StoreConfig.h"
#include "models/TableArea.h"
#include "models/TableStatus.h"
#include "models/UserInfo.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <memory>
#include <vector>

// The start-of-day data load: the user, payment channels, catalogue, categories, areas, tables, recent
// orders and the store configuration, one request after the other. What arrives goes to a sink (the
// shared working state); a failed request leaves its part as it was and the load goes on.
class StartOfDayLoad : public QObject {
    Q_OBJECT

public:
    // Where the load puts what it fetched.
    class Sink {
    public:
        virtual ~Sink() = default;
        // False once the sink is gone or replaced: a load outlives nothing.
        virtual bool alive() const = 0;
        virtual void setPageSize(int pageSize) = 0;
        virtual int pageSize() const = 0;
        virtual void setUser(UserInfo user) = 0;
        virtual void setPayChannels(std::vector<PaymentTypeChannel> channels) = 0;
        virtual void setGoods(std::shared_ptr<std::vector<Product>> goods) = 0;
        virtual void setCategories(std::vector<ProductCategory> categories) = 0;
        // The areas with "全部区域" in front.
        virtual void setAreas(std::vector<TableArea> areas) = 0;
        virtual void setTables(std::shared_ptr<std::vector<TableStatus>> tables) = 0;
        virtual void setRecentOrders(OrderPaging paging) = 0;
        virtual void setStoreConfig(StoreConfig config) = 0;
        // The day's data is the snapshot taken then (invalid: the service's own).
        virtual void setOfflineData(const QDateTime& takenAt) { Q_UNUSED(takenAt); }
    };

    using QObject::QObject;

    void setSink(Sink* sink) { m_sink = sink; }
    // Starts a load; the requests go on in the background.
    void start();
    QCoro::Task<void> fetchData();

    int loadsStarted() const { return m_loadsStarted; }
    // Loads that have not ended yet.
    int loadsRunning() const { return m_loadsRunning; }
    // Time spent turning payloads into records, over all loads (measurements).
    qint64 decodeNs() const { return m_decodeNs; }

Q_SIGNALS:
    // A load begins (the printer list is read anew).
    void started();
    // The user has no store: the cashier must sign in with a store account.
    void noStore();
    // The store configuration arrived: the load is complete.
    void loaded(bool hasCashierMode);
    // The service could not be reached and the load came from the snapshot taken then.
    void loadedOffline(const QDateTime& takenAt);

private:
    // The profile as the sink takes it; the user's store, or nothing when the load must stop.
    std::optional<QString> handleProfile(Json profile);

    // What a step fetched goes to the sink; the decoding time is counted. A step that failed is told.
    template <class T, class Apply>
    void take(ApiResult<T>& result, Apply apply) {
        m_decodeNs += result.decodeNs;
        if (result.data) {
            apply(std::move(*result.data));
        } else if (!result.ok) {
            tell(result.code, result.message);
        }
    }
    // Why a step brought nothing (a time-out has had its toast already).
    static void tell(int code, const QString& message);

    // What a complete load brought, kept as the login's snapshot for a start without the service.
    struct Parts {
        Json profile;
        std::vector<PaymentTypeChannel> channels;
        std::vector<Product> goods;
        std::vector<ProductCategory> categories;
        std::vector<TableArea> areas;
        std::vector<TableStatus> tables;
        std::optional<StoreConfig> config;
    };
    void keepSnapshot(QString token, QString storeCd, Parts parts);
    // The service could not be reached: the login's snapshot, when there is one, fills the sink.
    QCoro::Task<bool> startFromSnapshot(QString token, Sink* sink);

    Sink* m_sink = nullptr;
    int m_loadsStarted = 0;
    int m_loadsRunning = 0;
    qint64 m_decodeNs = 0;
    // The latest load and the sign-in it loads for, while it runs.
    quint64 m_latest = 0;
    bool m_latestRunning = false;
    QString m_latestToken;
    quint64 m_latestSession = 0;
};
