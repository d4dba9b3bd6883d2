#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/Registry.h"
#include "flows/SafePasswordPrompt.h"
#include "flows/StartOfDayLoad.h"
#include "session/LayoutState.h"

#include <QCoroTask>
#include <QList>

#include <QPointer>

#include <functional>

// A menu entry: its label, its icon and the page index it jumps to.
struct MenuEntry {
    Q_GADGET
    QML_VALUE_TYPE(menuEntry)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(int index MEMBER index)

public:
    QString label;
    QString icon;
    int index = 0;
    bool operator==(const MenuEntry&) const = default;
};

// The start-of-day load writes into the shared state through this.
class LayoutStoreSink : public StartOfDayLoad::Sink {
public:
    explicit LayoutStoreSink(LayoutState& state) : m_state(state) {}
    ~LayoutStoreSink() override;
    void attach(StartOfDayLoad& load);

    bool alive() const override;
    void setPageSize(int pageSize) override { m_state.setPageSize(pageSize); }
    int pageSize() const override { return m_state.pageSize(); }
    void setUser(UserInfo user) override { m_state.setUserInfo(user); }
    void setPayChannels(std::vector<PaymentTypeChannel> channels) override;
    void setGoods(std::shared_ptr<std::vector<Product>> goods) override { m_state.goodsList().share(goods); }
    void setCategories(std::vector<ProductCategory> categories) override;
    void setAreas(std::vector<TableArea> areas) override;
    void setTables(std::shared_ptr<std::vector<TableStatus>> tables) override;
    void setRecentOrders(OrderPaging paging) override;
    void setStoreConfig(StoreConfig config) override;
    void setOfflineData(const QDateTime& takenAt) override { m_state.setOfflineData(takenAt); }

private:
    LayoutState& m_state;
    QPointer<StartOfDayLoad> m_load;
};

// The main layout's operations on the shared LayoutState: the menu and its pages, the lock, the
// full-screen toggle, refresh and exit, the update check and the switch to another table.
class LayoutLogic : public Controller {
    Q_OBJECT
    Q_PROPERTY(QList<MenuEntry> menuItems READ menuItems NOTIFY menuItemsChanged)
    Q_PROPERTY(int shownPage READ shownPage NOTIFY shownPageChanged)
    // The page kinds built so far in this layout, one bit each: a page is built the first time it is
    // shown and kept afterwards.
    Q_PROPERTY(int builtKinds READ builtKinds NOTIFY builtKindsChanged)

public:
    explicit LayoutLogic(LayoutState& state);

    LayoutState& state() const { return m_state; }
    void onInit() override;
    void onReady() override;
    // The load is complete: the menu from the store's mode, then the layout (or the mode choice).
    void loaded(bool hasCashierMode);

    // The pages behind the menu, from the user and the store's cashier mode.
    void judgeMenu();
    // One item per page.
    QList<MenuEntry> menuItems() const;
    // The page the page view shows: the remembered page, within the pages there are.
    int shownPage() const;
    int builtKinds() const { return m_builtKinds; }
    bool isBuilt(PageKind::Kind kind) const { return (m_builtKinds & (1 << kind)) != 0; }
    Q_INVOKABLE void selectMenu(int index);
    // The view of a page kind inside the layout.
    Q_INVOKABLE QUrl pageView(int kind) const;

    // A new layout page was built: its update check.
    Q_INVOKABLE void pageCreated();
    Q_INVOKABLE void lockScreen();
    Q_INVOKABLE void unlock();
    Q_INVOKABLE void logoutFromLock();
    Q_INVOKABLE void changeFullMode();
    Q_INVOKABLE void setNight(bool night);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void exit();
    Q_INVOKABLE void showLoadingDialog();
    Q_INVOKABLE void tapVersion();

    // The numeric safe password over the page; the action runs once the right digits are typed.
    // Without a safe password: the toast and the settings page instead. Returns the keypad's id (0: none).
    // The action gets the keypad's id, to close it when it is done. The options give another title, the
    // "忘记密码" link and a hook for each wrong entry.
    int showSafePassword(std::function<void(int padId)> action, SafePasswordPrompt::Options options = {});
    QCoro::Task<void> checkUpdate(QString version);
    QCoro::Task<void> changeTable(TableStatus table);

    // How the window enters and leaves full-screen mode (tests watch it).
    struct WindowAccess {
        std::function<bool()> isFullScreen;
        std::function<void(bool)> setFullScreen;
    };
    void setWindowAccess(WindowAccess access) { m_window = std::move(access); }
    // How an address is opened in the system's browser (tests watch it).
    void setUrlOpener(std::function<void(const QUrl&)> opener) { m_openUrl = std::move(opener); }

Q_SIGNALS:
    void menuItemsChanged();
    void shownPageChanged();
    void builtKindsChanged();
    // A menu page is shown for the first time in this layout: its controller starts its loads.
    void pageFirstShown(PageKind::Kind kind);
    // The full-screen icon plays forward (now windowed) or backward.
    void fullModeChanged(bool windowed);

private:
    void jumpToPage(int index);
    // The shown page is built, if it was not yet.
    void buildShownPage();

    LayoutState& m_state;
    LayoutStoreSink m_sink;
    int m_currentPage = 0;
    int m_builtKinds = 0;
    WindowAccess m_window;
    std::function<void(const QUrl&)> m_openUrl;
};

PLATTIX_QML_SINGLETON(LayoutLogic);
