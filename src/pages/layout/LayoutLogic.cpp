#include "LayoutLogic.h"

#include "components/kit/BrnDialog.h"
#include "components/shell/Shell.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "http/HttpApi.h"
#include "models/AppVersion.h"
#include "pages/loading/LoadingLogic.h"
#include "pages/snake/SnakeLogic.h"
#include "res/Themes.h"
#include "utils/DeviceUtil.h"
#include "utils/Log.h"
#include "utils/SpUtil.h"
#include "utils/ToastUtil.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {

QWindow* mainWindow() {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return windows.isEmpty() ? nullptr : windows.first();
}

QVariantMap menuItem(const QString& label, const QString& icon, int index) {
    return {
        {QStringLiteral("label"), label}, {QStringLiteral("icon"), icon}, {QStringLiteral("index"), index}};
}

}  // namespace

LayoutLogic::LayoutLogic(LayoutState& state) : m_state(state) {
    m_window.isFullScreen = [] {
        QWindow* window = mainWindow();
        return window && window->visibility() == QWindow::FullScreen;
    };
    m_window.setFullScreen = [](bool fullScreen) {
        if (QWindow* window = mainWindow()) {
            fullScreen ? window->showFullScreen() : window->showNormal();
        }
    };
    m_openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    connect(&m_state, &LayoutState::userInfoChanged, this, &LayoutLogic::menuItemsChanged);
    connect(&m_state, &LayoutState::storeConfigChanged, this, &LayoutLogic::menuItemsChanged);
    connect(&m_state, &LayoutState::pagesChanged, this, &LayoutLogic::shownPageChanged);
}

void LayoutLogic::onInit() {
    Log::d(QStringLiteral("layout onInit"));
    Shell::registerOverlay(QStringLiteral("safePassword"),
                           QUrl(QStringLiteral("qrc:/Plattix/pages/layout/SafePasswordPad.qml")));
}

void LayoutLogic::onReady() {
    Log::d(QStringLiteral("LayoutLogic onReady"));
}

void LayoutLogic::judgeMenu() {
    if (!m_state.storeConfig().cashierMode) {
        Navigator::instance().replaceAll(QStringLiteral("/SwitchMode"));
        return;
    }
    if (m_state.userInfo().userName == "admin") {
        m_state.setPages({PageKind::adminChart});
        return;
    }
    m_state.setPages({*m_state.storeConfig().cashierMode == "table" ? PageKind::tableFloor : PageKind::snake,
                      PageKind::orderList, PageKind::dashboard, PageKind::settings});
}

QVariantList LayoutLogic::menuItems() const {
    if (m_state.userInfo().userName == "admin") {
        return {menuItem(QStringLiteral("统计"), QStringLiteral("insights"), 2)};
    }
    const bool table = m_state.cashierMode() == QLatin1String("table");
    return {table ? menuItem(QStringLiteral("餐桌"), QStringLiteral("table_restaurant"), 0)
                  : menuItem(QStringLiteral("快速收银"), QStringLiteral("point_of_sale"), 0),
            menuItem(QStringLiteral("订单"), QStringLiteral("receipt_long"), 1),
            menuItem(QStringLiteral("统计"), QStringLiteral("insights"), 2),
            menuItem(QStringLiteral("管理"), QStringLiteral("settings"), 3)};
}

QUrl LayoutLogic::pageView(int kind) const {
    const char* view = "snake/SnakePage.qml";
    switch (PageKind::Kind(kind)) {
        case PageKind::tableFloor:
            view = "dinein/DineinPage.qml";
            break;
        case PageKind::snake:
            break;
        case PageKind::orderList:
            view = "order/OrderPage.qml";
            break;
        case PageKind::dashboard:
            view = "dashboard/DashboardPage.qml";
            break;
        case PageKind::settings:
            view = "setting/SettingPage.qml";
            break;
        case PageKind::adminChart:
            view = "chart/ChartPage.qml";
            break;
    }
    return QUrl(QStringLiteral("qrc:/Plattix/pages/") + QLatin1String(view));
}

int LayoutLogic::shownPage() const {
    const int last = int(m_state.pages().size()) - 1;
    return std::max(0, std::min(m_currentPage, last));
}

void LayoutLogic::jumpToPage(int index) {
    const int before = shownPage();
    m_currentPage = index;
    if (shownPage() != before) {
        Q_EMIT shownPageChanged();
        // The page view's page changed: the menu follows it.
        m_state.setMenuIndex(shownPage());
    }
}

void LayoutLogic::selectMenu(int index) {
    jumpToPage(index);
    m_state.setMenuIndex(index);
}

void LayoutLogic::pageCreated() {
    ErrorHelper::spawn(checkUpdate(DeviceUtil::appVersion()), "update check");
}

void LayoutLogic::tapVersion() {
    ErrorHelper::spawn(checkUpdate(DeviceUtil::appVersion()), "update check");
}

int LayoutLogic::showSafePassword(std::function<void()> action) {
    const QString password = m_state.safePassword();
    if (password.isEmpty()) {
        ToastUtil::showToast(QStringLiteral("请设置数字密码"));
        jumpToPage(3);
        return 0;
    }
    struct Pad {
        int id = 0;
        QString typed;
        bool clearing = false;
    };
    auto pad = std::make_shared<Pad>();
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("safePassword");
    overlay.props = {{QStringLiteral("title"), QStringLiteral("请输入数字密码")},
                     {QStringLiteral("places"), password.size()},
                     {QStringLiteral("entered"), 0}};
    const auto show = [pad] {
        Navigator::instance().updateProps(pad->id, {{QStringLiteral("entered"), pad->typed.size()}});
    };
    overlay.onAction = [pad, password, action = std::move(action), show](const QString& kind,
                                                                         const QVariant& value) {
        Navigator& navigator = Navigator::instance();
        if (kind == QLatin1String("cancel")) {
            navigator.close(pad->id);
            return;
        }
        if (pad->clearing || pad->typed.size() >= password.size()) {
            return;  // a wrong entry is being cleared
        }
        const QString key = value.toString();
        if (kind == QLatin1String("key") && key == QStringLiteral("⌫")) {
            pad->typed.chop(1);
            show();
            return;
        }
        // The key left of "0" does nothing.
        if (kind != QLatin1String("key") || key.size() != 1 || !key[0].isDigit()) {
            return;
        }
        const QString digit = key;
        pad->typed += digit;
        show();
        if (pad->typed.size() < password.size()) {
            return;
        }
        if (pad->typed == password) {
            action();
            return;
        }
        // Wrong: cleared a moment later, and the cashier tries again.
        pad->clearing = true;
        QTimer::singleShot(navigator.scaled(300), &navigator, [pad, show] {
            pad->typed.clear();
            pad->clearing = false;
            if (Navigator::instance().isOpen(pad->id)) {
                show();
            }
        });
    };
    pad->id = Navigator::instance().showOverlay(std::move(overlay));
    Log::d(QStringLiteral("onOpened"));
    return pad->id;
}

void LayoutLogic::lockScreen() {
    if (m_state.safePassword().isEmpty()) {
        showSafePassword({});  // the toast and the settings page
        return;
    }
    m_state.setIsLocked(true);
}

void LayoutLogic::unlock() {
    auto id = std::make_shared<int>(0);
    *id = showSafePassword([this, id] {
        Log::d(QStringLiteral("onUnlocked"));
        Navigator::instance().close(*id);
        m_state.setIsLocked(false);
    });
}

void LayoutLogic::logoutFromLock() {
    SpUtil::removeToken();
    Navigator::instance().replaceAll(QStringLiteral("/login"));
}

void LayoutLogic::changeFullMode() {
    m_window.setFullScreen(!m_window.isFullScreen());
    m_state.setWindowed(!m_state.windowed());
    Q_EMIT fullModeChanged(m_state.windowed());
}

void LayoutLogic::setNight(bool night) {
    Themes::instance().setDark(night);
}

void LayoutLogic::showLoadingDialog() {
    Navigator::instance().replace(QStringLiteral("/loading"));
}

void LayoutLogic::refresh() {
    showLoadingDialog();
    Registry::instance().get<LoadingLogic>().startLoad();
}

void LayoutLogic::exit() {
    auto id = std::make_shared<int>(0);
    *id = BrnDialogManager::showConfirmDialog(
        QStringLiteral("确认退出？"), [id] { Navigator::instance().close(*id); },
        [this] {
            Navigator::instance().replaceAll(QStringLiteral("/login"));
            m_state.setCurrentOrder(OrderInf{});
            Registry::instance().get<SnakeLogic>().removeAllCart();
            SpUtil::removeToken();
        },
        QString());
}

QCoro::Task<void> LayoutLogic::checkUpdate(QString version) {
    Log::d(QStringLiteral("brand:windows"));
    // Arguments of awaited calls are named and moved in: the compiler mishandles temporaries there.
    QString path = QStringLiteral("/system/version/cashier/") + version + QStringLiteral("/windows");
    HttpApi::Success onVersion = [this](std::optional<JsonElement> data) {
        if (!data) {
            ToastUtil::showToast(QStringLiteral("已经是最新版"));
            return;
        }
        const AppVersion found = AppVersion::fromJson(*data);
        if (!found.force || !found.version || !found.content) {
            throw RecordError("AppVersion: force, version and content are required");
        }
        const bool force = *found.force;
        ToastUtil::showUpgradeDialog(force, QString::fromStdString(*found.version),
                                     QString::fromStdString(*found.content),
                                     [this, found, force](int dialogId) {
                                         ErrorHelper::guard("update", [&] {
                                             if (!force) {
                                                 Navigator::instance().close(dialogId);
                                             }
                                             if (!found.jumpUrl) {
                                                 throw RecordError("AppVersion: no jumpUrl");
                                             }
                                             m_openUrl(QUrl(QString::fromStdString(*found.jumpUrl)));
                                             Log::d(QString::fromStdString(found.toJson().dump()));
                                         });
                                     });
        Log::d(QString::fromStdString(textFormOf(*data)));
    };
    co_await HttpApi::request(Method::get, std::move(path), std::nullopt, std::move(onVersion));
}

QCoro::Task<void> LayoutLogic::changeTable(TableStatus table) {
    m_state.setCurrentTable(table);
    SnakeState& snake = Registry::instance().get<SnakeState>();
    SnakeLogic& snakeLogic = Registry::instance().get<SnakeLogic>();
    if (table.merOrderNo && !table.merOrderNo->empty()) {
        const QString number = QString::fromStdString(*table.merOrderNo);
        snake.setMerOrderNo(number);
        QString path = QStringLiteral("/order/") + number;
        HttpApi::Success onOrder = [this, &snake, &snakeLogic](std::optional<JsonElement> data) {
            if (!data) {
                throw RecordError("OrderInf: no order");
            }
            OrderInf order = OrderInf::fromJson(*data);
            if (order.orderDetailList) {
                std::vector<CartProduct> lines;
                lines.reserve(order.orderDetailList->size());
                for (const OrderDetail& line : *order.orderDetailList) {
                    Product product;
                    product.ind = line.ind;
                    product.goodsName = line.goodsName;
                    lines.push_back({std::move(product), line});
                }
                snake.cartList().edit() = std::move(lines);
                snakeLogic.refreshPrice();
            }
            m_state.setCurrentOrder(std::move(order));
        };
        co_await HttpApi::request(Method::get, std::move(path), std::nullopt, std::move(onOrder));
        snake.cartList().refresh();
        Q_EMIT m_state.currentTableChanged();
        co_return;
    }
    snake.cartList().edit().clear();
    snake.setMerOrderNo(QString());
    snakeLogic.refreshPrice();
    snake.cartList().refresh();
    Q_EMIT m_state.currentTableChanged();
}
