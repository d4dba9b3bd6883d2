/*
 * Loads the day's working data in one coroutine and passes it to the sink step by step.
 * `fetchData` asks for the profile first, because the store it names is needed for the goods and
 * categories, and checks after each request that the load still has a living sink and a current
 * session. `Parts` gathers copies along the way, and the arrival of the store configuration turns
 * them into a snapshot for this login. If the profile request gets no answer, `startFromSnapshot`
 * fills the same sink from that snapshot instead.
 */
#include "StartOfDayLoad.h"

#include "core/base/Registry.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Clock.h"
#include "core/support/Log.h"
#include "core/support/ScopeGuard.h"
#include "http/OrderApi.h"
#include "http/StoreApi.h"
#include "http/UserApi.h"
#include "session/Session.h"
#include "utils/LocalStore.h"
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
    // A missing and a null store code count the same. The user named "admin" gets "admin" as store
    // code and goes on; for others `noStore` is emitted and the empty result ends the load.
    if (!profile.contains("storeCd") || profile["storeCd"].is_null()) {
        if (!admin) {
            Q_EMIT noStore();
            return std::nullopt;
        }
        profile["storeCd"] = "admin";
    }
    // The masking is done on a copy, so the log gets the masked `ext5` while the record decoded
    // below keeps the real value.
    Json logged = profile;
    if (logged.contains("ext5") && !logged["ext5"].is_null()) {
        logged["ext5"] = maskedSecret(logged["ext5"]);
    }
    Log::d(QStringLiteral("userInfo：") + QString::fromStdString(logged.dump()));
    QElapsedTimer timer;
    timer.start();
    // simdjson elements point into their parser, so it has to stay alive until the record is
    // built.
    simdjson::dom::parser parser;
    UserInfo user = UserInfo::fromJson(parseJsonText(parser, profile.dump(), "UserInfo"));
    m_decodeNs += timer.nsecsElapsed();
    // Read out before the record is moved into the sink.
    QString store = QString::fromStdString(user.storeCd);
    m_sink->setUser(std::move(user));
    return store;
}

QCoro::Task<void> StartOfDayLoad::fetchData() {
    const QString token = SpUtil::getToken();
    // A second call is dropped only while a load for the same token and a still current session
    // runs. After a new sign-in the call goes through, even if the older load has not ended yet.
    if (m_latestRunning && token == m_latestToken && Session::instance().current(m_latestSession)) {
        co_return;  // this sign-in's load is under way: nothing is asked twice
    }
    ++m_loadsStarted;
    Sink* const sink = m_sink;
    if (!sink) {
        co_return;
    }
    // The object can be destroyed while the coroutine is suspended; the guarded pointer then turns
    // null, where a plain `this` would dangle.
    const QPointer<StartOfDayLoad> self(this);
    const quint64 load = ++m_latest;
    m_latestRunning = true;
    m_latestToken = token;
    m_latestSession = Session::instance().generation();
    // The sink is asked after every answer: when the program (or a test) tears the states down
    // meanwhile, or the login it loads for has ended, the load ends.
    const auto alive = [self, sink, session = m_latestSession] {
        // The order matters: the object is checked before its member is read, and the sink is
        // called only if it is still the installed one.
        return self && self->m_sink == sink && sink->alive() && Session::instance().current(session);
    };
    ++m_loadsRunning;
    // Runs on every way out, exceptions included. The number check keeps an older load from
    // clearing the flag of a newer one: if load 1 ends while load 2 is the latest, only the
    // running count drops.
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
        // No answer at all (not a refusal): the day goes on from the last complete load of this login.
        if (HttpApi::unanswered(profile.code) && profile.code != HttpApi::kCancelCode) {
            const bool started = co_await startFromSnapshot(token, sink);
            // Checked again because reading the snapshot suspends as well: a load that has lost
            // its sink or session ends without a message.
            if (started || !alive()) {
                co_return;
            }
        }
        tell(profile.code, profile.message);
        co_return;
    }
    if (!profile.data) {
        throw RecordError("UserInfo: the profile is not an object");
    }
    Parts parts;
    // Copied first, since the next line moves the profile away.
    parts.profile = *profile.data;
    const std::optional<QString> store = handleProfile(std::move(*profile.data));
    if (!store) {
        co_return;
    }

    // Each list arrives, is decoded on a worker thread and handed over here, if the sink is still there.
    auto channels = co_await StoreApi::payChannels();
    if (!alive()) {
        co_return;
    }
    take(channels, [sink, &parts](auto items) {
        // The copy for the snapshot has to come before the move into the sink; the later steps
        // keep the same order.
        parts.channels = items;
        sink->setPayChannels(std::move(items));
    });

    QString storeCd = *store;
    auto goods = co_await StoreApi::goods(storeCd);
    if (!alive()) {
        co_return;
    }
    // One list object for the catalogue and whatever shows all of it.
    take(goods, [sink, &parts](auto items) {
        parts.goods = items;
        sink->setGoods(std::make_shared<std::vector<Product>>(std::move(items)));
    });

    auto categories = co_await StoreApi::categories(storeCd);
    if (!alive()) {
        co_return;
    }
    take(categories, [sink, &parts](auto items) {
        parts.categories = items;
        sink->setCategories(std::move(items));
    });

    auto areas = co_await StoreApi::areas();
    if (!alive()) {
        co_return;
    }
    take(areas, [sink, &parts](auto items) {
        // Kept before the "全部区域" entry with id -1 goes in front. `startFromSnapshot` adds that
        // entry itself, so storing it here would show it twice.
        parts.areas = items;
        items.insert(items.begin(), TableArea{-1, "全部区域"});
        sink->setAreas(std::move(items));
    });

    auto tables = co_await StoreApi::tables();
    if (!alive()) {
        co_return;
    }
    take(tables, [sink, &parts](auto items) {
        parts.tables = items;
        sink->setTables(std::make_shared<std::vector<TableStatus>>(std::move(items)));
    });

    auto orders = co_await OrderApi::recent(sink->pageSize(), Clock::now());
    if (!alive()) {
        co_return;
    }
    // Recent orders are not put into `parts`, so a start from the snapshot sets none.
    take(orders, [sink](auto paging) { sink->setRecentOrders(std::move(paging)); });

    auto config = co_await StoreApi::config();
    if (!alive()) {
        co_return;
    }
    if (!config.ok) {
        tell(config.code, config.message);
    }
    // Only an arrived configuration completes the load: without one, no snapshot is kept and
    // `loaded` is not emitted, though the lists already fetched stay in the sink.
    if (config.data) {
        // Read before the configuration is moved into the sink.
        const bool hasMode = config.data->cashierMode.has_value();
        parts.config = *config.data;
        sink->setStoreConfig(std::move(*config.data));
        Log::d(QStringLiteral("handleGetStoreConfigSuccess"));
        // An invalid date marks the data as the service's own, replacing the date an earlier
        // offline start may have set.
        sink->setOfflineData(QDateTime());
        keepSnapshot(token, storeCd, std::move(parts));
        Q_EMIT loaded(hasMode);
    }
}

void StartOfDayLoad::keepSnapshot(QString token, QString storeCd, Parts parts) {
    LocalStore* store = Registry::instance().find<LocalStore>();
    if (!store || token.isEmpty()) {
        return;
    }
    // Written out on the store's worker: a big menu takes a while. The numeric password stays out of it.
    auto body = [parts = std::make_shared<Parts>(std::move(parts))]() {
        Json profile = parts->profile;
        profile.erase("ext5");
        Json whole{{"format", "plattix-snapshot"}, {"version", 1}, {"profile", std::move(profile)}};
        const auto list = [](const auto& items) {
            Json array = Json::array();
            for (const auto& item : items) {
                array.push_back(item.toJson());
            }
            return array;
        };
        whole["payChannels"] = list(parts->channels);
        whole["goods"] = list(parts->goods);
        whole["categories"] = list(parts->categories);
        whole["areas"] = list(parts->areas);
        whole["tables"] = list(parts->tables);
        whole["storeConfig"] = parts->config ? parts->config->toJson() : Json();
        return QByteArray::fromStdString(whole.dump());
    };
    QByteArray owner = LocalStore::ownerOf(token);
    std::function<QByteArray()> makeBody = std::move(body);
    // The lambda captures nothing and takes its values as parameters, because those are kept in
    // the coroutine frame, while captures would be gone with the lambda object once this statement
    // ends.
    ErrorHelper::spawn(
        [](QPointer<LocalStore> store, QByteArray owner, QString storeCd,
           std::function<QByteArray()> makeBody) -> QCoro::Task<void> {
            if (store &&
                co_await store->saveSnapshot(std::move(owner), std::move(storeCd), std::move(makeBody))) {
                Log::d(QStringLiteral("snapshot of the load kept"));
            }
        }(QPointer<LocalStore>(store), std::move(owner), std::move(storeCd), std::move(makeBody)),
        "snapshot");
}

// Returns true only once the sink is filled and the signals are out. On false the caller goes on
// to tell why the profile request failed.
QCoro::Task<bool> StartOfDayLoad::startFromSnapshot(QString token, Sink* sink) {
    const QPointer<StartOfDayLoad> self(this);
    LocalStore* store = Registry::instance().find<LocalStore>();
    if (!store || token.isEmpty()) {
        co_return false;
    }
    QByteArray owner = LocalStore::ownerOf(token);
    std::optional<LocalStore::Snapshot> snapshot = co_await store->snapshot(std::move(owner));
    // Both the object and the sink may have gone during the wait, so they are checked before
    // anything else is touched.
    if (!self || !snapshot || !sink->alive()) {
        co_return false;
    }
    simdjson::dom::parser parser;
    JsonElement root;
    std::string_view format;
    if (parser.parse(snapshot->body.constData(), size_t(snapshot->body.size())).get(root) !=
            simdjson::SUCCESS ||
        root["format"].get(format) != simdjson::SUCCESS || format != "plattix-snapshot") {
        Log::d(QStringLiteral("the snapshot is unreadable: not used"));
        co_return false;
    }
    // A key that is missing or holds no array yields an empty list, not a failure.
    const auto list = [&root](const char* key, auto one) {
        std::vector<decltype(one(JsonElement()))> items;
        simdjson::dom::array array;
        if (root[key].get(array) == simdjson::SUCCESS) {
            for (JsonElement element : array) {
                items.push_back(one(element));
            }
        }
        return items;
    };
    try {
        // `value()` throws if the profile is absent, which ends in the catch below like any other
        // decoding error.
        UserInfo user = UserInfo::fromJson(root["profile"].value());
        if (QString::fromStdString(user.storeCd) != snapshot->storeCd) {
            Log::d(QStringLiteral("the snapshot is of another store: not used"));
            co_return false;
        }
        // All records are decoded into locals before the first call to the sink, so a damaged
        // entry cannot leave it half filled with snapshot data.
        auto channels = list("payChannels", [](JsonElement e) { return PaymentTypeChannel::fromJson(e); });
        auto goods = list("goods", [](JsonElement e) { return Product::fromJson(e); });
        auto categories = list("categories", [](JsonElement e) { return ProductCategory::fromJson(e); });
        auto areas = list("areas", [](JsonElement e) { return TableArea::fromJson(e); });
        auto tables = list("tables", [](JsonElement e) { return TableStatus::fromJson(e); });
        JsonElement configJson;
        std::optional<StoreConfig> config;
        if (root["storeConfig"].get(configJson) == simdjson::SUCCESS && configJson.is_object()) {
            config = StoreConfig::fromJson(configJson);
        }
        sink->setUser(std::move(user));
        sink->setPayChannels(std::move(channels));
        sink->setGoods(std::make_shared<std::vector<Product>>(std::move(goods)));
        sink->setCategories(std::move(categories));
        areas.insert(areas.begin(), TableArea{-1, "全部区域"});
        sink->setAreas(std::move(areas));
        sink->setTables(std::make_shared<std::vector<TableStatus>>(std::move(tables)));
        const bool hasMode = config && config->cashierMode.has_value();
        if (config) {
            sink->setStoreConfig(std::move(*config));
        }
        Log::d(QStringLiteral("the service is out: started from the snapshot of ") +
               snapshot->takenAt.toString(Qt::ISODate));
        ToastUtil::showToast(QStringLiteral("无法连接服务，使用 %1 保存的数据")
                                 .arg(snapshot->takenAt.toString(QStringLiteral("MM-dd HH:mm"))));
        // Set before the signals, so whoever reacts to them finds the sink filled and already
        // marked as offline.
        sink->setOfflineData(snapshot->takenAt);
        Q_EMIT loadedOffline(snapshot->takenAt);
        Q_EMIT loaded(hasMode);
        co_return true;
    } catch (const std::exception& error) {
        Log::d(QStringLiteral("the snapshot is unreadable (") + QString::fromUtf8(error.what()) +
               QStringLiteral("): not used"));
        co_return false;
    }
}
