#include "LoadingLogic.h"

#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "http/HttpApi.h"
#include "pages/layout/LayoutLogic.h"
#include "pages/layout/LayoutState.h"
#include "pages/setting/SettingLogic.h"
#include "pages/snake/SnakeState.h"
#include "utils/Clock.h"
#include "utils/Log.h"
#include "utils/SpUtil.h"
#include "utils/ToastUtil.h"

#include <QCoroFuture>
#include <QElapsedTimer>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

// A success payload, taken out of the request so that its handler can run after it.
struct Payload {
    bool received = false;
    std::optional<JsonElement> data;

    HttpApi::Success keep() {
        return [this](std::optional<JsonElement> value) {
            received = true;
            data = value;
        };
    }
};

LayoutState& layout() {
    return Registry::instance().get<LayoutState>();
}

JsonElement required(const Payload& payload, const char* what) {
    if (!payload.data) {
        throw RecordError(std::string(what) + ": no data");
    }
    return *payload.data;
}

// One GET of the load: the body (records read from the payload live as long as it) and what the success
// callback was given.
struct Fetched {
    Body body;
    Payload payload;
};

QCoro::Task<Fetched> fetch(QString path) {
    Payload payload;
    // Arguments of awaited calls are named and moved in: the compiler mishandles temporaries there.
    HttpApi::Success keep = payload.keep();
    Body body = co_await HttpApi::request(Method::get, std::move(path), std::nullopt, std::move(keep));
    co_return Fetched{std::move(body), {payload.received, payload.data}};
}

}  // namespace

void LoadingLogic::onReady() {
    startLoad();
    Log::d(QStringLiteral("loading logic init"));
}

void LoadingLogic::startLoad() {
    ErrorHelper::spawn(fetchData(), "data load");
}

void LoadingLogic::cancel() {
    Navigator::instance().replace(QStringLiteral("/layout"));
}

QString LoadingLogic::zeroPadding(int n) {
    return n > 9 ? QString::number(n) : QStringLiteral("0") + QString::number(n);
}

QString LoadingLogic::orderQuery(int pageSize, const QDateTime& now) {
    const auto day = [](const QDate& date) {
        return QString::number(date.year()) + zeroPadding(date.month()) + zeroPadding(date.day());
    };
    const QDate start = now.addSecs(-604800).date();
    return QStringLiteral("/order/list?pageSize=") + QString::number(pageSize) +
           QStringLiteral("&pageNum=1&proId='HY1003'&startTime=") + day(start) + QStringLiteral("000000") +
           QStringLiteral("&endTime=") + day(now.date()) + QStringLiteral("235959");
}

template <class T>
QCoro::Task<LoadingLogic::Decoded<T>> LoadingLogic::decodeList(JsonElement data, const char* what) {
    struct Outcome {
        Decoded<T> decoded;
        std::exception_ptr error;
    };
    // The worker fills a shared outcome: a future's result would be copied on the way back.
    auto outcome = std::make_shared<Outcome>();
    QFuture<void> work = QtConcurrent::run([outcome, data, what] {
        QElapsedTimer timer;
        timer.start();
        try {
            outcome->decoded.items = readList<T>(data, what);
        } catch (...) {
            outcome->error = std::current_exception();
        }
        outcome->decoded.ns = timer.nsecsElapsed();
    });
    co_await work;
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
    co_return std::move(outcome->decoded);
}

template <class T>
QCoro::Task<bool> LoadingLogic::fetchList(QString path, const char* what, const std::function<bool()>& alive,
                                          std::optional<std::vector<T>>& items,
                                          std::function<void(const std::optional<JsonElement>&)> onReceived) {
    const Fetched fetched = co_await fetch(std::move(path));
    const Payload& payload = fetched.payload;
    if (!alive()) {
        co_return false;
    }
    if (!payload.received) {
        co_return true;  // the holder stays as it was; the load goes on
    }
    if (onReceived) {
        onReceived(payload.data);
    }
    Decoded<T> decoded = co_await decodeList<T>(required(payload, what), what);
    if (!alive()) {
        co_return false;
    }
    m_decodeNs += decoded.ns;
    items = std::move(decoded.items);
    co_return true;
}

bool LoadingLogic::handleProfile(const std::optional<JsonElement>& data) {
    if (!data || !data->is_object()) {
        throw RecordError("UserInfo: the profile is not an object");
    }
    Json profile = toOrderedJson(*data);
    const bool admin = profile.contains("userName") && profile["userName"] == "admin";
    if (!profile.contains("storeCd") || profile["storeCd"].is_null()) {
        if (!admin) {
            Navigator::instance().replaceAll(QStringLiteral("/login"));
            ToastUtil::showToast(QStringLiteral("请使用门店账号登录"));
            return false;
        }
        profile["storeCd"] = "admin";
    }
    Json logged = profile;
    if (logged.contains("ext5") && logged["ext5"].is_string()) {
        logged["ext5"] =
            std::string(size_t(QString::fromStdString(logged["ext5"].get<std::string>()).size()), '*');
    }
    Log::d(QStringLiteral("userInfo：") + QString::fromStdString(logged.dump()));
    QElapsedTimer timer;
    timer.start();
    simdjson::dom::parser parser;
    layout().setUserInfo(UserInfo::fromJson(parseJsonText(parser, profile.dump(), "UserInfo")));
    m_decodeNs += timer.nsecsElapsed();
    return true;
}

QCoro::Task<void> LoadingLogic::fetchData() {
    ++m_loadsStarted;
    LayoutState& state = layout();
    // A load outlives nothing: when the program (or a test) tears the states down meanwhile, it ends.
    const QPointer<LoadingLogic> self(this);
    const QPointer<LayoutState> target(&state);
    const std::function<bool()> alive = [self, target] {
        return self && target && Registry::instance().find<LayoutState>() == target.data();
    };
    ++m_loadsRunning;
    struct Running {
        QPointer<LoadingLogic> logic;
        ~Running() {
            if (logic) {
                --logic->m_loadsRunning;
            }
        }
    } running{self};
    Registry::instance().get<SettingLogic>().refreshPrinterDevices();
    state.setPageSize(SpUtil::getOrderPageSize());

    // Arguments of awaited calls are named and moved in: the compiler mishandles temporaries there.
    bool proceed = false;
    HttpApi::Success onProfile = [this, &proceed, &alive](std::optional<JsonElement> data) {
        proceed = alive() && handleProfile(data);
    };
    QString profilePath = QStringLiteral("/user/profile");
    co_await HttpApi::request(Method::get, std::move(profilePath), std::nullopt, std::move(onProfile));
    if (!proceed || !alive()) {
        co_return;
    }
    const QString store = QString::fromStdString(state.userInfo().storeCd);
    // Each list arrives, is decoded on a worker thread and handed over here, if the states are still there.
    std::optional<std::vector<PaymentTypeChannel>> channels;
    std::function<void(const std::optional<JsonElement>&)> logChannels =
        [](const std::optional<JsonElement>& data) {
            Log::d(QStringLiteral("handleGetPayChannelSuccess, ") +
                   (data ? QString::fromStdString(textFormOf(*data)) : QStringLiteral("null")));
        };
    QString path = QStringLiteral("/system/payChannel/TX4558");
    if (!co_await fetchList(std::move(path), "payChannel", alive, channels, std::move(logChannels))) {
        co_return;
    }
    if (channels) {
        state.payChannelList().assign(std::move(*channels));
    }

    std::optional<std::vector<Product>> products;
    path = QStringLiteral("/goods/list/") + store;
    if (!co_await fetchList(std::move(path), "goods", alive, products)) {
        co_return;
    }
    if (products) {
        // One list object for the catalogue and the cashier's products.
        auto shared = std::make_shared<std::vector<Product>>(std::move(*products));
        state.goodsList().share(shared);
        Registry::instance().get<SnakeState>().productList().share(shared);
    }

    std::optional<std::vector<ProductCategory>> categories;
    path = QStringLiteral("/goods/category/") + store;
    if (!co_await fetchList(std::move(path), "category", alive, categories)) {
        co_return;
    }
    if (categories) {
        state.categoryList().assign(std::move(*categories));
        Registry::instance().get<SnakeState>().setCurrentCategoryId(QStringLiteral("all"));
    }

    std::optional<std::vector<TableArea>> areas;
    path = QStringLiteral("/area/list");
    if (!co_await fetchList(std::move(path), "area", alive, areas)) {
        co_return;
    }
    if (areas) {
        areas->insert(areas->begin(), TableArea{-1, "全部区域"});
        state.areaList().assign(std::move(*areas));
        state.setMenuIndex(0);
    }

    std::optional<std::vector<TableStatus>> tables;
    path = QStringLiteral("/table/list/status");
    if (!co_await fetchList(std::move(path), "table", alive, tables)) {
        co_return;
    }
    if (tables) {
        auto shared = std::make_shared<std::vector<TableStatus>>(std::move(*tables));
        state.tableList().share(shared);
        state.displayTableList().share(shared);
    }

    {
        path = orderQuery(state.pageSize(), Clock::now());
        const Fetched fetched = co_await fetch(std::move(path));
        const Payload& payload = fetched.payload;
        if (!alive()) {
            co_return;
        }
        if (payload.received) {
            QElapsedTimer timer;
            timer.start();
            OrderPaging paging = OrderPaging::fromJson(required(payload, "order"));
            m_decodeNs += timer.nsecsElapsed();
            state.orderList().assign(paging.list);
            state.setOrderPaging(std::move(paging));
        }
    }
    {
        path = QStringLiteral("/store/config");
        const Fetched fetched = co_await fetch(std::move(path));
        const Payload& payload = fetched.payload;
        if (!alive()) {
            co_return;
        }
        if (payload.received) {
            state.setStoreConfig(StoreConfig::fromJson(required(payload, "storeConfig")));
            Q_EMIT state.storeConfigChanged();
            Log::d(QStringLiteral("handleGetStoreConfigSuccess"));
            if (!state.storeConfig().cashierMode) {
                Navigator::instance().replaceAll(QStringLiteral("/SwitchMode"));
            } else {
                Registry::instance().get<LayoutLogic>().judgeMenu();
                Navigator::instance().replaceAll(QStringLiteral("/layout"));
            }
        }
    }
}
