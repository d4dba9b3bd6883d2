/*
 * Keeps the main layout's menu, pages, lock and window in step with the shared LayoutState, and
 * receives the start-of-day load. The load writes its results into the state through the sink; its
 * completion signal then reaches loaded(), which picks the pages and the route. From there the
 * state's signals drive the rest: a new page list or menu index leads to shownPageChanged, and
 * that builds the shown page if it was not built yet. onInit() has to run before a load ends,
 * since it makes both connections to the load. Update checks and table changes run as coroutines
 * beside this.
 */
#include "LayoutLogic.h"

#include "components/kit/BrnDialog.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "flows/Cart.h"
#include "flows/SafePasswordPrompt.h"
#include "flows/TableSwitch.h"
#include "http/StoreApi.h"
#include "models/AppVersion.h"
#include "res/Themes.h"
#include "session/Session.h"
#include "utils/DeviceUtil.h"
#include "utils/SpUtil.h"
#include "utils/ToastUtil.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {

// Null when no window exists yet or any more, so callers test the result before using it.
QWindow* mainWindow() {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return windows.isEmpty() ? nullptr : windows.first();
}

// Only a web page is handed to the browser: a "file:" or script address from the service is not opened.
bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // A host is required as well as the scheme, so "https:page" is refused although its scheme
    // fits.
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

MenuEntry menuItem(const QString& label, const QString& icon, int index) {
    return {label, icon, index};
}

}  // namespace

// The load may outlive this sink and would keep a dangling pointer, so it is told to forget it.
// m_load is a QPointer and reads null if the load was destroyed first.
LayoutStoreSink::~LayoutStoreSink() {
    if (m_load) {
        m_load->setSink(nullptr);
    }
}

void LayoutStoreSink::attach(StartOfDayLoad& load) {
    m_load = &load;
    load.setSink(this);
}

// Compares addresses only and reads nothing from the state, so the answer is false once the
// registry holds another LayoutState or none.
bool LayoutStoreSink::alive() const {
    return Registry::instance().find<LayoutState>() == &m_state;
}

void LayoutStoreSink::setPayChannels(std::vector<PaymentTypeChannel> channels) {
    m_state.payChannelList().assign(std::move(channels));
}

void LayoutStoreSink::setCategories(std::vector<ProductCategory> categories) {
    m_state.categoryList().assign(std::move(categories));
}

void LayoutStoreSink::setAreas(std::vector<TableArea> areas) {
    m_state.areaList().assign(std::move(areas));
    // Back to the first menu entry; the handler in LayoutLogic's constructor carries the new index
    // over to the shown page.
    m_state.setMenuIndex(0);
}

void LayoutStoreSink::setTables(std::shared_ptr<std::vector<TableStatus>> tables) {
    // One list object for the whole floor and the shown part until a filter is chosen.
    m_state.tableList().share(tables);
    m_state.displayTableList().share(tables);
}

void LayoutStoreSink::setRecentOrders(OrderPaging paging) {
    // The list is copied out before the paging is moved on the next line; in the other order it
    // would be read from a moved-from object.
    m_state.orderList().assign(paging.list);
    m_state.setOrderPaging(std::move(paging));
}

void LayoutStoreSink::setStoreConfig(StoreConfig config) {
    m_state.setStoreConfig(std::move(config));
    // Sent after the config is stored, because LayoutLogic answers this signal by having the menu
    // worked out from the state again.
    Q_EMIT m_state.storeConfigChanged();
}

// Sets the default window and browser access, which the setters can replace, and wires the chain
// from state changes to the menu and the page building.
LayoutLogic::LayoutLogic(LayoutState& state) : m_state(state), m_sink(state) {
    m_window.isFullScreen = [] {
        QWindow* window = mainWindow();
        return window && window->visibility() == QWindow::FullScreen;
    };
    m_window.setFullScreen = [](bool fullScreen) {
        // Without a window the request is dropped, just as the getter above then answers false.
        if (QWindow* window = mainWindow()) {
            fullScreen ? window->showFullScreen() : window->showNormal();
        }
    };
    m_openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    connect(&m_state, &LayoutState::userInfoChanged, this, &LayoutLogic::menuItemsChanged);
    connect(&m_state, &LayoutState::storeConfigChanged, this, &LayoutLogic::menuItemsChanged);
    // A new page list counts as a change of the shown page even when the index stays, since
    // another kind may now stand at that index.
    connect(&m_state, &LayoutState::pagesChanged, this, &LayoutLogic::shownPageChanged);
    connect(this, &LayoutLogic::shownPageChanged, this, &LayoutLogic::buildShownPage);
    // The remembered page follows the menu's index, however it was set (a load resets it to 0), so the
    // page shown and the item highlighted never disagree.
    connect(&m_state, &LayoutState::menuIndexChanged, this, [this] {
        // The comparison uses the clamped page, not the raw index. With a single page, a change
        // from index 0 to 2 shows page 0 before and after, so no signal goes out. The same test
        // ends the loop when jumpToPage() sets the menu itself.
        const int before = shownPage();
        m_currentPage = m_state.menuIndex();
        if (shownPage() != before) {
            Q_EMIT shownPageChanged();
        }
    });
}

void LayoutLogic::onInit() {
    Log::d(QStringLiteral("layout onInit"));
    if (StartOfDayLoad* load = Registry::instance().find<StartOfDayLoad>()) {
        m_sink.attach(*load);
        connect(load, &StartOfDayLoad::loaded, this, &LayoutLogic::loaded);
    }
}

void LayoutLogic::loaded(bool hasCashierMode) {
    if (!hasCashierMode) {
        Navigator::instance().replaceAll(QStringLiteral("/SwitchMode"));
        return;
    }
    // The pages are set before the layout is routed to, so it finds them when it is created.
    judgeMenu();
    Navigator::instance().replaceAll(QStringLiteral("/layout"));
}

void LayoutLogic::onReady() {
    Log::d(QStringLiteral("LayoutLogic onReady"));
}

// The missing cashier mode is tested first, so even "admin" goes to the mode choice without one.
// The order of the four pages must match the indexes in menuItems(), and showSafePassword() relies
// on the settings page being at 3.
void LayoutLogic::judgeMenu() {
    if (!m_state.storeConfig().cashierMode) {
        Navigator::instance().replaceAll(QStringLiteral("/SwitchMode"));
        return;
    }
    if (m_state.userInfo().userName == "admin") {
        m_state.setPages({PageKind::adminChart});
        return;
    }
    // Only "table" gives the table floor; every other mode text gives the snake page.
    m_state.setPages({*m_state.storeConfig().cashierMode == "table" ? PageKind::tableFloor : PageKind::snake,
                      PageKind::orderList, PageKind::dashboard, PageKind::settings});
}

QList<MenuEntry> LayoutLogic::menuItems() const {
    if (m_state.userInfo().userName == "admin") {
        // The index is 2 although judgeMenu() gives this user one page: shownPage() clamps it to
        // 0, so the chart is still what appears.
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
    return Navigator::instance().layoutPageView(kind);
}

// Clamps without changing m_currentPage. With four pages, 7 gives 3. With no pages, last is -1 and
// the outer max still gives 0, so callers must check the list's size before using the result as an
// index.
int LayoutLogic::shownPage() const {
    const int last = int(m_state.pages().size()) - 1;
    return std::max(0, std::min(m_currentPage, last));
}

// The menu is updated only when the clamped page really changes, and with that clamped value. Of
// four pages with 0 shown, a jump to 7 shows page 3 and sets the menu to 3.
void LayoutLogic::jumpToPage(int index) {
    const int before = shownPage();
    m_currentPage = index;
    if (shownPage() != before) {
        Q_EMIT shownPageChanged();
        // The page view's page changed: the menu follows it.
        m_state.setMenuIndex(shownPage());
    }
}

void LayoutLogic::buildShownPage() {
    const auto& pages = m_state.pages();
    const int shown = shownPage();
    // The size test covers an empty page list, for which shownPage() still answers 0.
    if (shown >= int(pages.size()) || isBuilt(pages[size_t(shown)])) {
        return;
    }
    const PageKind::Kind kind = pages[size_t(shown)];
    // Marked before the signals go out, so a handler that leads back here does not build the page
    // twice. The bit is the kind's value, not its place in the menu: a kind of value 3 adds 8.
    m_builtKinds |= 1 << kind;
    // The page's controllers first, so its view finds them when it is made.
    Q_EMIT pageFirstShown(kind);
    Q_EMIT builtKindsChanged();
}

void LayoutLogic::selectMenu(int index) {
    jumpToPage(index);
    // Needed besides the jump, which leaves the menu alone when the shown page stays the same.
    m_state.setMenuIndex(index);
}

void LayoutLogic::pageCreated() {
    // A new layout builds its pages anew, starting with the one it shows.
    m_builtKinds = 0;
    Q_EMIT builtKindsChanged();
    // The bits were just cleared, so pageFirstShown goes out again for the shown page even if an
    // earlier layout had built it.
    buildShownPage();
    ErrorHelper::spawn(checkUpdate(DeviceUtil::appVersion()), "update check");
}

void LayoutLogic::tapVersion() {
    ErrorHelper::spawn(checkUpdate(DeviceUtil::appVersion()), "update check");
}

int LayoutLogic::showSafePassword(std::function<void(int padId)> action,
                                  SafePasswordPrompt::Options options) {
    // The callback leads to page 3, the settings page in the four-page list of judgeMenu().
    return SafePasswordPrompt::show(
        m_state.safePassword(), std::move(action), [this] { jumpToPage(3); }, std::move(options));
}

void LayoutLogic::lockScreen() {
    if (m_state.safePassword().isEmpty()) {
        showSafePassword({});  // the toast and the settings page
        return;
    }
    // Reached only with a safe password set, because unlock() asks for that password to release
    // the lock.
    m_state.setIsLocked(true);
}

void LayoutLogic::unlock() {
    showSafePassword([this](int padId) {
        Log::d(QStringLiteral("onUnlocked"));
        Navigator::instance().close(padId);
        m_state.setIsLocked(false);
    });
}

void LayoutLogic::logoutFromLock() {
    // The next cashier may have no numeric password: a lock left on could never be opened.
    m_state.setIsLocked(false);
    SpUtil::removeToken();
    Session::instance().end(Session::End::logout);
    Navigator::instance().replaceAll(QStringLiteral("/login"));
}

void LayoutLogic::changeFullMode() {
    m_window.setFullScreen(!m_window.isFullScreen());
    // The flag is flipped by itself and not read back from the window, so the two must agree
    // before the call to agree after it.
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
    // The loading page comes first; shown after the start, it could replace the layout that
    // loaded() routes to.
    showLoadingDialog();
    Registry::instance().get<StartOfDayLoad>().start();
}

void LayoutLogic::exit() {
    // The cancel handler is made before the dialog has an id. Sharing the int lets it read the id
    // stored once the dialog is shown; a plain copy would stay 0.
    auto id = std::make_shared<int>(0);
    *id = BrnDialogManager::showConfirmDialog(
        QStringLiteral("确认退出？"), [id] { Navigator::instance().close(*id); },
        [] {
            SpUtil::removeToken();
            Session::instance().end(Session::End::logout);
            Navigator::instance().replaceAll(QStringLiteral("/login"));
        },
        QString());
}

// No answer ends quietly, an answer without data gives the "latest version" toast, and one with
// data opens the upgrade dialog. The version is taken by value because the coroutine outlives the
// caller's expression.
QCoro::Task<void> LayoutLogic::checkUpdate(QString version) {
    Log::d(QStringLiteral("brand:windows"));
    const ApiResult<VersionAnswer> answer = co_await StoreApi::version(std::move(version));
    if (!answer) {
        co_return;
    }
    if (!answer.data) {
        ToastUtil::showToast(QStringLiteral("已经是最新版"));
        co_return;
    }
    // A copy, since the dialog's handler needs the record after this coroutine and its answer are
    // gone.
    const AppVersion found = answer.data->version;
    if (!found.force || !found.version || !found.content) {
        throw RecordError("AppVersion: force, version and content are required");
    }
    const bool force = *found.force;
    // The dialog can outlive this object; its button then opens no address.
    QPointer<LayoutLogic> self(this);
    ToastUtil::showUpgradeDialog(force, QString::fromStdString(*found.version),
                                 QString::fromStdString(*found.content), [self, found, force](int dialogId) {
                                     // The button is pressed outside the coroutine, so an
                                     // exception thrown here could not reach whoever awaits
                                     // checkUpdate(); the guard wraps it instead.
                                     ErrorHelper::guard("update", [&] {
                                         // A forced update keeps its dialog open. An optional one
                                         // closes before the address is checked, so it goes away
                                         // even when the address turns out unusable.
                                         if (!force) {
                                             Navigator::instance().close(dialogId);
                                         }
                                         if (!found.jumpUrl) {
                                             throw RecordError("AppVersion: no jumpUrl");
                                         }
                                         const QUrl url(QString::fromStdString(*found.jumpUrl));
                                         if (!isWebAddress(url)) {
                                             Log::d(QStringLiteral("更新地址不是网址，不打开: ") +
                                                    QString::fromStdString(*found.jumpUrl));
                                             return;
                                         }
                                         if (self) {
                                             self->m_openUrl(url);
                                         }
                                         Log::d(QString::fromStdString(found.toJson().dump()));
                                     });
                                 });
    Log::d(QString::fromStdString(answer.data->text));
}

QCoro::Task<void> LayoutLogic::changeTable(TableStatus table) {
    co_await TableSwitch::changeTable(std::move(table), Registry::instance().get<Cart>(), m_state);
}
