/*
 * Drives the dine-in floor: it loads the tables, filters them by area and status into the shown
 * list that the tiles share, and turns a tap into a dialog or a flow by the table's status. The
 * flows are coroutines that send a request, edit the floor's record on success, and where dishes
 * or an order come next, switch the current table and push a page. One busy flag keeps them from
 * overlapping. After each wait they check that this object, and where it matters the login and the
 * current table, are still the ones they began with.
 */
#include "DineinLogic.h"

#include "components/kit/BrnDialog.h"
#include "constants/TableStatuses.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Clock.h"
#include "core/support/Log.h"
#include "core/support/OptionalText.h"
#include "core/support/ScopeGuard.h"
#include "flows/Cart.h"
#include "flows/DinersRange.h"
#include "flows/TableSwitch.h"
#include "http/OrderApi.h"
#include "http/StoreApi.h"
#include "http/TableApi.h"
#include "models/OrderCodes.h"
#include "session/DineinState.h"
#include "session/LayoutState.h"
#include "session/Session.h"
#include "utils/ToastUtil.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcRoute, "route")

namespace {

// Null means a table without a status or with a code not found; callers then ignore the tap and
// draw fallback colours.
const TableStatusInfo* statusOf(const TableStatus& table) {
    return table.tableStatus ? TableStatuses::find(*table.tableStatus) : nullptr;
}

}  // namespace

DineinLogic::DineinLogic() : m_tiles(tileRoles()) {}

void DineinLogic::onInit() {
    Log::d(QStringLiteral("dinein logic init"));
    // A floor still on its way is the ended login's store.
    connect(&Session::instance(), &Session::ended, this, [this] { ++m_reloads; });
    connect(&state(), &DineinState::currentAreaChanged, this, &DineinLogic::areaRowChanged);
    connect(&state(), &DineinState::statusFilterChanged, this, &DineinLogic::statusRowChanged);
    // The area row is searched in this list, so a new list can move it even while the chosen area
    // stays the same.
    connect(&layout().areaList(), &ListModel::refreshed, this, &DineinLogic::areaRowChanged);
    // The tiles are the shown tables themselves, with the roles a tile draws.
    TableList& shown = layout().displayTableList();
    m_tiles.share(shown.shared());
    // Filtering gives the shown list another vector, so the tiles take it up again at each
    // refresh; otherwise they would go on drawing the earlier one.
    connect(&shown, &ListModel::refreshed, this, [this, &shown] { m_tiles.share(shown.shared()); });
}

DineinState& DineinLogic::state() const {
    return Registry::instance().get<DineinState>();
}

LayoutState& DineinLogic::layout() const {
    return Registry::instance().get<LayoutState>();
}

Cart& DineinLogic::cart() const {
    return Registry::instance().get<Cart>();
}

// The flag is not a count: the first flow to end clears it. The tap and dialog handlers therefore
// check it before they start a flow.
void DineinLogic::setBusy(bool busy) {
    if (m_busy != busy) {
        m_busy = busy;
        Q_EMIT busyChanged();
    }
}

// Asked after a wait and before a page is pushed, so that nothing opens over another page the
// cashier has gone to meanwhile. Without a route of its own the floor counts as on top.
bool DineinLogic::floorOnTop() const {
    return pageRoute().isNull() || Navigator::instance().topPage() == pageRoute();
}

// The current table must match in both index and order number. With orderLoaded the current order
// must carry that number too: for table 7 with order "A1", a current order "A2" gives false.
bool DineinLogic::switchedTo(const TableStatus& table, bool orderLoaded) const {
    const TableStatus& current = layout().currentTable();
    return current.tableInd == table.tableInd && current.merOrderNo == table.merOrderNo &&
           (!orderLoaded || (table.merOrderNo && layout().currentOrder().merOrderNo == table.merOrderNo));
}

// ---- the lists ----

void DineinLogic::onResume() {
    qCDebug(lcRoute).noquote() << QStringLiteral("dine in 页面被恢复");
    ErrorHelper::spawn(refreshTable(), "refresh tables");
}

void DineinLogic::onPause() {
    qCDebug(lcRoute).noquote() << QStringLiteral("dine in 页面被暂停");
}

QCoro::Task<void> DineinLogic::refreshTable() {
    // Each reload takes the next number and only the newest may write the lists. If reload 5
    // starts while 4 is waiting, the answer to 4 finds 5 here and is dropped, even when it comes
    // last.
    const quint64 reload = ++m_reloads;
    QPointer<DineinLogic> self(this);
    ApiResult<std::vector<TableStatus>> found = co_await StoreApi::tables();
    if (!self || reload != m_reloads) {
        co_return;  // a newer reload is under way, or the floor is gone
    }
    if (!found) {
        ToastUtil::showFailToast(found.message);
        co_return;
    }
    handleGetTableListSuccess(std::move(*found.data));
}

void DineinLogic::handleGetTableListSuccess(std::vector<TableStatus> tables) {
    // The whole list and the shown list begin with the same vector; filterTable then replaces the
    // shown one if an area or status is chosen.
    auto list = std::make_shared<std::vector<TableStatus>>(std::move(tables));
    layout().tableList().share(list);
    layout().displayTableList().share(list);
    filterTable();
}

void DineinLogic::changeTableArea(const TableArea& area) {
    // The area is stored before filtering, because filterTable reads its choices from the state
    // and takes no arguments.
    state().setCurrentArea(area);
    filterTable();
}

void DineinLogic::changeTableAreaAt(int row) {
    const auto& areas = layout().areaList().items();
    if (row >= 0 && row < static_cast<int>(areas.size())) {
        changeTableArea(areas[static_cast<size_t>(row)]);
    }
}

void DineinLogic::changeTableStatus(const QString& status) {
    state().setStatusFilter(status);
    filterTable();
}

void DineinLogic::changeTableStatusAt(int row) {
    const QStringList codes = TableStatuses::tableStatusList();
    if (row >= 0 && row < codes.size()) {
        changeTableStatus(codes[row]);
    }
}

// Area -1 and status "ALL" each switch off their half of the test. Area 2 with "ALL" keeps the
// tables whose areaInd is 2, whatever their status; a table without a status passes only under
// "ALL".
void DineinLogic::filterTable() {
    LayoutState& shared = layout();
    const int64_t area = state().currentArea().ind;
    const std::string status = state().statusFilter().toStdString();
    const bool allStatuses = status == "ALL";
    if (area == -1 && allStatuses) {
        shared.displayTableList().share(shared.tableList().shared());
        return;
    }
    std::vector<TableStatus> shown;
    for (const TableStatus& table : shared.tableList().items()) {
        if ((area == -1 || table.areaInd == area) && (allStatuses || table.tableStatus == status)) {
            shown.push_back(table);
        }
    }
    // A list object of its own: the shown list may still share the whole list's.
    shared.displayTableList().share(std::make_shared<std::vector<TableStatus>>(std::move(shown)));
}

int DineinLogic::areaRow() const {
    const auto& areas = layout().areaList().items();
    const TableArea& current = state().currentArea();
    for (size_t i = 0; i < areas.size(); ++i) {
        if (areas[i] == current) {
            return static_cast<int>(i);
        }
    }
    // The chosen area is not in the list, for instance while the list is still empty.
    return -1;
}

int DineinLogic::statusRow() const {
    // A filter that is not among the codes gives -1 from indexOf, which becomes row 0.
    return std::max(0, int(TableStatuses::tableStatusList().indexOf(state().statusFilter())));
}

QStringList DineinLogic::tableStatusTabList() const {
    return TableStatuses::tableStatusTabList();
}

// ---- a tap and its dialogs ----

void DineinLogic::tapTable(int row) {
    const auto& shown = layout().displayTableList().items();
    if (m_busy || row < 0 || row >= int(shown.size())) {
        return;
    }
    onTapTable(shown[size_t(row)]);
}

// The table is a reference into the shown list, which a reload can replace at any time. The
// dialogs and flows below therefore keep a copy of their own.
void DineinLogic::onTapTable(const TableStatus& table) {
    const TableStatusInfo* status = statusOf(table);
    if (m_busy || !status) {
        return;
    }
    switch (status->tap) {
        case TableTap::openTable:
            showChoosePersonDialog(table);
            break;
        case TableTap::showOrder:
            ErrorHelper::spawn(showOrder(table), "show table order");
            break;
        case TableTap::waitingTable:
            showWaitingTableDialog(table);
            break;
        case TableTap::reset:
            showResetDialog(table);
            break;
        case TableTap::none:
            break;
    }
}

int DineinLogic::showChoosePersonDialog(const TableStatus& table) {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("openTable");
    overlay.props = {
        {QStringLiteral("title"), QStringLiteral("餐桌名： ") + QString::fromStdString(table.tableName)},
        {QStringLiteral("diners"), DinersRange::openTable().toMap()}};
    overlay.barrierDismissible = true;
    // Closing works even while a flow runs; the other actions are ignored until it has ended. The
    // chosen number of guests goes to the shared state, where openTable reads it, so "open"
    // carries no number itself.
    overlay.onAction = [this, table](int id, const QString& action, const QVariant& value) {
        if (action == QLatin1String("close")) {
            Navigator::instance().close(id);
        } else if (m_busy) {
            return;
        } else if (action == QLatin1String("choose")) {
            state().setPersonNum(value.toInt());
            Log::d(QStringLiteral("personNum:") + QString::number(value.toInt()));
        } else if (action == QLatin1String("stepper")) {
            // The stepper's value is raised to the lowest number allowed, so a step below it
            // stores that lowest number.
            state().setPersonNum(std::max(DinersRange::openTable().lowest, value.toInt()));
        } else if (action == QLatin1String("deactivate")) {
            ErrorHelper::spawn(changeTableStatusApi(table.tableInd, TableStatuses::kDeactivate, id, true),
                               "deactivate table");
        } else if (action == QLatin1String("open")) {
            ErrorHelper::spawn(openTable(table, id), "open table");
        }
    };
    return Navigator::instance().showOverlay(std::move(overlay));
}

int DineinLogic::showWaitingTableDialog(const TableStatus& table) {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("waitingTable");
    overlay.props = {
        {QStringLiteral("title"), QStringLiteral("餐桌：") + QString::fromStdString(table.tableName)}};
    overlay.barrierDismissible = true;
    overlay.onAction = [this, table](int id, const QString& action, const QVariant&) {
        if (action == QLatin1String("close")) {
            Navigator::instance().close(id);
        } else if (m_busy) {
            return;
        } else if (action == QLatin1String("off")) {
            ErrorHelper::spawn(offTable(table, id), "close waiting table");
        } else if (action == QLatin1String("add")) {
            ErrorHelper::spawn(addDishes(table, id), "add dishes to waiting table");
        }
    };
    return Navigator::instance().showOverlay(std::move(overlay));
}

int DineinLogic::showResetDialog(const TableStatus& table) {
    // The button handler needs the id that show returns only after the handler has been built, so
    // both share this int and it is filled in afterwards.
    auto dialogId = std::make_shared<int>(0);
    const int64_t tableInd = table.tableInd;
    *dialogId = BrnDialog::show(
        QString::fromStdString(table.tableName), QStringLiteral("切换为空闲状态"),
        {QStringLiteral("取消"), QStringLiteral("确定")}, [this, dialogId, tableInd](int index) {
            // The index follows the order of the button texts: 0 cancels, 1 confirms.
            if (index == 0) {
                Navigator::instance().close(*dialogId);
            } else if (!m_busy) {
                ErrorHelper::spawn(changeTableStatusApi(tableInd, TableStatuses::kEmpty, *dialogId, false),
                                   "reset table");
            }
        });
    return *dialogId;
}

// ---- the flows ----

QCoro::Task<std::optional<QString>> DineinLogic::openTableApi(int64_t tableInd, int personNum) {
    // Gives the new order's number, or nothing when the request fails, the login has ended or the
    // answer has no number. Failures are told to the cashier here, so the caller only has to stop.
    OrderInf order = OrderApi::tableOpening(tableInd, personNum);
    // The id is asked for the path and the order's JSON, so this must come before the order is
    // moved into create.
    QByteArray requestId = m_openId.idFor(OrderApi::kOrderPath, order.toJson());
    QPointer<DineinLogic> self(this);
    const quint64 session = Session::instance().generation();
    const ApiResult<CreatedOrder> created = co_await OrderApi::create(std::move(order), std::move(requestId));
    // The outcome is settled before any of the returns below, so that it is recorded for an ended
    // login too. After the wait, members may be touched only while self holds.
    if (self) {
        m_openId.settle(created.ok, created.code);
    }
    if (!Session::instance().current(session)) {
        co_return std::nullopt;  // opened for a login that has ended: its table stays on the service's floor
    }
    if (!created) {
        ToastUtil::showFailToast(created.message);
        co_return std::nullopt;
    }
    Log::d(QStringLiteral("开台后的订单号:") + QString::fromStdString(created.data->numberText));
    if (!created.data->merOrderNo || created.data->merOrderNo->isEmpty()) {
        // Without its number the new order cannot be served: the floor is read again to show the table.
        ToastUtil::showFailToast(QStringLiteral("订单加载失败：开台未返回订单号"));
        if (self) {
            ErrorHelper::spawn(self->refreshTable(), "floor after opening");
        }
        co_return std::nullopt;
    }
    co_return *created.data->merOrderNo;
}

QCoro::Task<void> DineinLogic::openTable(TableStatus table, int dialogId) {
    // The guard runs the function from startBusy at every way out of the coroutine, so an early
    // co_return also frees the floor.
    const ScopeGuard busy(startBusy());
    Navigator::instance().close(dialogId);
    // Read once before the wait: the request and the tile get the same number even if the state
    // changes meanwhile.
    const int guests = state().personNum();
    table.userNum = guests;
    QPointer<DineinLogic> self(this);
    const std::optional<QString> number = co_await openTableApi(table.tableInd, guests);
    if (!self || !number) {
        co_return;  // nothing changes without the new order
    }
    table.tableStatus = TableStatuses::kWaitOrder.toStdString();
    table.merOrderNo = number->toStdString();
    // The tile shows what the service now holds, whether or not the order can be read next.
    layout().editTable(table.tableInd, [&table](TableStatus& held) {
        held.tableStatus = table.tableStatus;
        held.userNum = table.userNum;
        held.merOrderNo = table.merOrderNo;
    });
    const bool switched = co_await switchTable(table);
    if (!self || !switched) {
        co_return;
    }
    // The table's first dishes go to the new order: an empty cart, its number kept.
    cart().emptyLines();
    // The new order has no dishes, so the page starts as a first placement with batch number 0.
    cart().state().setPageMode(CartState::PageMode::FirstAdd);
    cart().state().setAddBatchNo(0);
    if (floorOnTop()) {
        Navigator::instance().push(QStringLiteral("/snake"), QVariant::fromValue(table));
    }
}

QCoro::Task<void> DineinLogic::changeTableStatusApi(int64_t tableInd, QString status, int dialogId,
                                                    bool keepOverlay) {
    const ScopeGuard busy(startBusy());
    const int loadingId = ToastUtil::showLoading(QStringLiteral("切换中"));
    // The status is moved into the request, while the original is still needed for the tile after
    // the answer.
    QString sent = status;
    auto pending = TableApi::updateStatus(tableInd, std::move(sent));
    // Without keepOverlay the loading notice is taken down before the answer is awaited; with it,
    // the notice stays until the answer has come.
    if (!keepOverlay) {
        ToastUtil::hideLoading(loadingId);
    }
    QPointer<DineinLogic> self(this);
    const ApiResult<Done> changed = co_await std::move(pending);
    // Comes before the check of self, so the notice does not stay on screen when the floor has
    // gone during the wait.
    ToastUtil::hideLoading(loadingId);
    if (!self) {
        co_return;
    }
    if (!changed) {
        ToastUtil::showFailToast(changed.message);
        co_return;
    }
    // The dialog closes only on success; after a failure it stays open and the cashier can choose
    // again.
    Navigator::instance().close(dialogId);
    const std::string code = status.toStdString();
    layout().editTable(tableInd, [&code](TableStatus& held) { held.tableStatus = code; });
}

QCoro::Task<void> DineinLogic::offTable(TableStatus table, int dialogId) {
    const ScopeGuard busy(startBusy());
    QPointer<DineinLogic> self(this);
    // The request takes this copy, as the table's index is needed again after the answer.
    TableStatus sent = table;
    const ApiResult<Done> closed = co_await TableApi::off(std::move(sent));
    if (!self) {
        co_return;
    }
    if (!closed) {
        ToastUtil::showFailToast(closed.message);
        co_return;
    }
    ToastUtil::showToast(QStringLiteral("关单成功"));
    Navigator::instance().close(dialogId);
    // The floor's record is brought in line without a reload. Without a creation time, calDiffTime
    // gives an empty text and the tile shows no elapsed time.
    layout().editTable(table.tableInd, [](TableStatus& held) {
        held.tableStatus = TableStatuses::kEmpty.toStdString();
        held.merOrderNo.reset();
        held.orderCreateTime.reset();
    });
}

QCoro::Task<void> DineinLogic::addDishes(TableStatus table, int dialogId) {
    const ScopeGuard busy(startBusy());
    Navigator::instance().close(dialogId);
    const bool switched = co_await switchTable(table);
    // switchTable gives false also when this object has gone, so after this check the members can
    // be used without a test of self.
    if (!switched) {
        co_return;
    }
    // The table has no dishes yet: its first placement, in an empty cart (an order read without a line list
    // leaves the cart as it was).
    cart().emptyLines();
    cart().state().setPageMode(CartState::PageMode::FirstAdd);
    cart().state().setAddBatchNo(0);
    if (floorOnTop()) {
        Navigator::instance().push(QStringLiteral("/snake"), QVariant::fromValue(table));
    }
}

QCoro::Task<void> DineinLogic::showOrder(TableStatus table) {
    const ScopeGuard busy(startBusy());
    // The order page is opened only after the switch, when the table's order, if it has a number,
    // is the layout's current order.
    const bool switched = co_await switchTable(table);
    if (!switched) {
        co_return;
    }
    if (floorOnTop()) {
        Navigator::instance().push(QStringLiteral("/dineinOrder"), QVariant::fromValue(table));
    }
}

QCoro::Task<bool> DineinLogic::switchTable(TableStatus table) {
    QPointer<DineinLogic> self(this);
    // The switch says why it failed; superseded, it says nothing.
    const bool switched = co_await TableSwitch::changeTable(table, cart(), layout());
    // A switch that succeeded can still have been overtaken by another one, so the current table
    // is compared again. The order is compared only if the table has a number, as otherwise there
    // is none to load. Testing self first keeps switchedTo from running on a deleted object.
    co_return self&& switched&& switchedTo(table, table.merOrderNo && !table.merOrderNo->empty());
}

// Marks the floor busy at once and gives back the function that ends it. That function holds a
// QPointer because the coroutine owning it can outlive this object.
std::function<void()> DineinLogic::startBusy() {
    setBusy(true);
    return [self = QPointer<DineinLogic>(this)] {
        if (self) {
            self->setBusy(false);
        }
    };
}

// ---- what a tile shows ----

QString DineinLogic::calDiffTime(std::optional<int64_t> orderCreateTime) {
    // The clock is read at each call, so a tile's elapsed time moves on only when its role is read
    // again.
    return calDiffTime(orderCreateTime, Clock::now());
}

// Whole minutes up to 59, then whole hours, both rounded down. An order created at 12:00:00 and
// seen at 12:59:30 gives 3570000000 micros, so 59 minutes; seen at 14:05:00 it is 125 minutes,
// shown as 2 hours. A missing or unreadable time gives an empty text.
QString DineinLogic::calDiffTime(std::optional<int64_t> orderCreateTime, const QDateTime& now) {
    if (!orderCreateTime) {
        return QString();
    }
    const QString digits = QString::number(*orderCreateTime);
    // The time is a number whose digits spell yyyyMMddHHmmss, so anything but 14 digits cannot be
    // read as one.
    if (digits.size() != 14) {
        return QString();
    }
    const QDateTime created = QDateTime::fromString(digits, QStringLiteral("yyyyMMddHHmmss"));
    if (!created.isValid()) {
        return QString();
    }
    const qint64 micros = created.msecsTo(now) * 1000;
    const qint64 minutes = micros / 60000000;
    if (minutes > 59) {
        return QString::number(micros / 3600000000LL) + QStringLiteral("小时");
    }
    return QString::number(minutes) + QStringLiteral("分钟");
}

GridShape DineinLogic::gridShape(double windowWidth, bool smallScreen) {
    if (smallScreen) {
        return {3, 0.8};
    }
    // From a width of 800 there are 5 columns, below it 4, and the second figure grows with the
    // width: 980 gives 5 and 1.0, 784 gives 4 and 0.8.
    return {windowWidth >= 800 ? 5 : 4, windowWidth / 980.0};
}

// Each role is worked out from the record when it is read, so nothing here has to be kept in step
// with an edited table. The role names are what the tile's view binds to, so renaming one means
// changing the view as well.
std::vector<RecordList<TableStatus>::Role> DineinLogic::tileRoles() {
    using T = const TableStatus&;
    return {
        {"tableName", [](T t) { return QVariant(QString::fromStdString(t.tableName)); }},
        {"statusText",
         [](T t) {
             const TableStatusInfo* status = statusOf(t);
             // A code that is not known is shown as it came, so the cashier still sees something
             // on the tile.
             return QVariant(status ? status->tileText : optionalText(t.tableStatus));
         }},
        {"background",
         [](T t) {
             const TableStatusInfo* status = statusOf(t);
             return QVariant(status ? status->background : TableStatuses::kUnknownBackground);
         }},
        {"shadow",
         [](T t) {
             const TableStatusInfo* status = statusOf(t);
             // The shadow is the tile's own background colour at alpha 50 of 255, about a fifth
             // opaque.
             QColor shadow = status ? status->background : TableStatuses::kUnknownBackground;
             shadow.setAlpha(50);
             return QVariant(shadow);
         }},
        {"textColor",
         [](T t) {
             const TableStatusInfo* status = statusOf(t);
             return QVariant(status ? status->textColor : QColor(Qt::black));
         }},
        {"cleaning",
         [](T t) {
             const TableStatusInfo* status = statusOf(t);
             return QVariant(status && status->cleaningIcon);
         }},
        {"tappable", [](T t) { return QVariant(statusOf(t) != nullptr); }},
        {"guestsText",
         [](T t) {
             // Four guests give "4人"; a table without a number gives an empty text.
             return QVariant(t.userNum ? QString::number(*t.userNum) + QStringLiteral("人") : QString());
         }},
        {"elapsedText", [](T t) { return QVariant(calDiffTime(t.orderCreateTime)); }},
        {"unpaid",
         [](T t) { return QVariant(t.payStatus == std::optional<std::string>(PayStatus::kUnpaid)); }},
        {"paid", [](T t) { return QVariant(t.payStatus == std::optional<std::string>(PayStatus::kPaid)); }},
    };
}
