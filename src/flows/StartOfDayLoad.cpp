#include "StartOfDayLoad.h"

#include "core/error/ErrorHelper.h"
#include "core/support/Clock.h"
#include "core/support/Log.h"
#include "core/support/ScopeGuard.h"
#include "http/OrderApi.h"
#include "http/StoreApi.h"
#include "http/UserApi.h"
#include "session/Session.h"
#include "utils/SpUtil.h"
#include "utils/ToastUtil.h"

#include <QElapsedTimer>
#include <QPointer>

void StartOfDayLoad::start() {
    ErrorHelper::spawn(fetchData(), "data load");
}

void StartOfDayLoad::tell(int code, const QString& message) {
    if (code != HttpApi::kTimeoutCode) {
        ToastUtil::showFailToast(message);
    }
}

std::optional<QString> StartOfDayLoad::handleProfile(Json profile) {
    if (!profile.is_object()) {
        throw RecordError("UserInfo: the profile is not an object");
    }
    const bool admin = profile.contains("userName") && profile["userName"] == "admin";
    if (!profile.contains("storeCd") || profile["storeCd"].is_null()) {
        if (!admin) {
            Q_EMIT noStore();
            return std::nullopt;
        }
        profile["storeCd"] = "admin";
    }
    Json logged = profile;
    if (logged.contains("ext5") && !logged["ext5"].is_null()) {
        logged["ext5"] = maskedSecret(logged["ext5"]);
    }
    Log::d(QStringLiteral("userInfo：") + QString::fromStdString(logged.dump()));
    QElapsedTimer timer;
    timer.start();
    simdjson::dom::parser parser;
    UserInfo user = UserInfo::fromJson(parseJsonText(parser, profile.dump(), "UserInfo"));
    m_decodeNs += timer.nsecsElapsed();
    QString store = QString::fromStdString(user.storeCd);
    m_sink->setUser(std::move(user));
    return store;
}

QCoro::Task<void> StartOfDayLoad::fetchData() {
    const QString token = SpUtil::getToken();
    if (m_latestRunning && token == m_latestToken && Session::instance().current(m_latestSession)) {
        co_return;  // this sign-in's load is under way: nothing is asked twice
    }
    ++m_loadsStarted;
    Sink* const sink = m_sink;
    if (!sink) {
        co_return;
    }
    const QPointer<StartOfDayLoad> self(this);
    const quint64 load = ++m_latest;
    m_latestRunning = true;
    m_latestToken = token;
    m_latestSession = Session::instance().generation();
    // The sink is asked after every answer: when the program (or a test) tears the states down
    // meanwhile, or the login it loads for has ended, the load ends.
    const auto alive = [self, sink, session = m_latestSession] {
        return self && self->m_sink == sink && sink->alive() && Session::instance().current(session);
    };
    ++m_loadsRunning;
    const ScopeGuard running([self, load] {
        if (self) {
            --self->m_loadsRunning;
            if (self->m_latest == load) {
                self->m_latestRunning = false;
            }
        }
    });
    Q_EMIT started();
    sink->setPageSize(SpUtil::getOrderPageSize());

    ApiResult<Json> profile = co_await UserApi::profile();
    if (!alive()) {
        co_return;
    }
    if (!profile) {
        tell(profile.code, profile.message);
        co_return;
    }
    if (!profile.data) {
        throw RecordError("UserInfo: the profile is not an object");
    }
    const std::optional<QString> store = handleProfile(std::move(*profile.data));
    if (!store) {
        co_return;
    }

    // Each list arrives, is decoded on a worker thread and handed over here, if the sink is still there.
    auto channels = co_await StoreApi::payChannels();
    if (!alive()) {
        co_return;
    }
    take(channels, [sink](auto items) { sink->setPayChannels(std::move(items)); });

    QString storeCd = *store;
    auto goods = co_await StoreApi::goods(storeCd);
    if (!alive()) {
        co_return;
    }
    // One list object for the catalogue and whatever shows all of it.
    take(goods,
         [sink](auto items) { sink->setGoods(std::make_shared<std::vector<Product>>(std::move(items))); });

    auto categories = co_await StoreApi::categories(storeCd);
    if (!alive()) {
        co_return;
    }
    take(categories, [sink](auto items) { sink->setCategories(std::move(items)); });

    auto areas = co_await StoreApi::areas();
    if (!alive()) {
        co_return;
    }
    take(areas, [sink](auto items) {
        items.insert(items.begin(), TableArea{-1, "全部区域"});
        sink->setAreas(std::move(items));
    });

    auto tables = co_await StoreApi::tables();
    if (!alive()) {
        co_return;
    }
    take(tables, [sink](auto items) {
        sink->setTables(std::make_shared<std::vector<TableStatus>>(std::move(items)));
    });

    auto orders = co_await OrderApi::recent(sink->pageSize(), Clock::now());
    if (!alive()) {
        co_return;
    }
    take(orders, [sink](auto paging) { sink->setRecentOrders(std::move(paging)); });

    auto config = co_await StoreApi::config();
    if (!alive()) {
        co_return;
    }
    if (!config.ok) {
        tell(config.code, config.message);
    }
    if (config.data) {
        const bool hasMode = config.data->cashierMode.has_value();
        sink->setStoreConfig(std::move(*config.data));
        Log::d(QStringLiteral("handleGetStoreConfigSuccess"));
        Q_EMIT loaded(hasMode);
    }
}
