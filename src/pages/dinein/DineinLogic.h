#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/ListModel.h"
#include "core/base/PageStateMixin.h"
#include "core/base/Registry.h"
#include "http/HttpApi.h"
#include "models/TableArea.h"
#include "models/TableStatus.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class Cart;

// The floor's grid for a window: columns and the tiles' width-to-height ratio.
struct GridShape {
    Q_GADGET
    QML_VALUE_TYPE(gridShape)
    Q_PROPERTY(int columns MEMBER columns)
    Q_PROPERTY(double ratio MEMBER ratio)

public:
    int columns = 0;
    double ratio = 1;
    bool operator==(const GridShape&) const = default;
};

class DineinState;
class LayoutState;

// The table floor: the tables by area and status, and what a tap on a table leads to (opening it,
// closing a table that waits for its order, its order, setting it back to free). One thing at a time:
// while a table is being switched or a request for one is out, taps on the floor do nothing.
class DineinLogic : public Controller, public PageStateMixin {
    Q_OBJECT
    // The position of the selected area in the area list; -1 when it is not one of them.
    Q_PROPERTY(int areaRow READ areaRow NOTIFY areaRowChanged)
    // The tab of the selected status.
    Q_PROPERTY(int statusRow READ statusRow NOTIFY statusRowChanged)
    Q_PROPERTY(QStringList tableStatusTabList READ tableStatusTabList CONSTANT)
    // The tables the grid shows, with what a tile draws.
    Q_PROPERTY(ListModel* tiles READ tilesModel CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    DineinLogic();
    void onInit() override;

    // Lifecycle of the floor inside the layout's route: it reloads whenever that route is on top again.
    void onResume() override;
    void onPause() override;

    // GET "/table/list/status": both lists, then the filters. Answers of an older reload are dropped.
    QCoro::Task<void> refreshTable();
    void handleGetTableListSuccess(std::vector<TableStatus> tables);
    void changeTableArea(const TableArea& area);
    Q_INVOKABLE void changeTableAreaAt(int row);
    Q_INVOKABLE void changeTableStatus(const QString& status);
    Q_INVOKABLE void changeTableStatusAt(int row);
    void filterTable();
    int areaRow() const;
    int statusRow() const;
    QStringList tableStatusTabList() const;
    ListModel* tilesModel() { return &m_tiles; }
    bool busy() const { return m_busy; }

    // A tap on the tile at this row of the shown tables.
    Q_INVOKABLE void tapTable(int row);
    void onTapTable(const TableStatus& table);
    // The dialogs of a tap; each returns its entry.
    int showChoosePersonDialog(const TableStatus& table);
    int showWaitingTableDialog(const TableStatus& table);
    int showResetDialog(const TableStatus& table);

    // POST "/order/v2": the table's empty order; its number when the service made it.
    QCoro::Task<std::optional<QString>> openTableApi(int64_t tableInd, int personNum);
    // "开台并点单": the order, then the quick cashier for the table's first dishes.
    QCoro::Task<void> openTable(TableStatus table, int dialogId);
    // POST "/table/updateTableStatus" under "切换中"; on success the dialog closes and the table takes the
    // status. keepOverlay false: the overlay goes as soon as the request is out.
    QCoro::Task<void> changeTableStatusApi(int64_t tableInd, QString status, int dialogId, bool keepOverlay);
    // "关单": PUT "/table/off" with the table's record.
    QCoro::Task<void> offTable(TableStatus table, int dialogId);
    // "加菜" on a table waiting for its order.
    QCoro::Task<void> addDishes(TableStatus table, int dialogId);
    // A table in use: its order, then the order view.
    QCoro::Task<void> showOrder(TableStatus table);

    // The time since the order was made: "59分钟", "1小时", "-5分钟" ahead; "" without a 14-digit time.
    static QString calDiffTime(std::optional<int64_t> orderCreateTime);
    static QString calDiffTime(std::optional<int64_t> orderCreateTime, const QDateTime& now);
    // The grid for a window width.
    Q_INVOKABLE static GridShape gridShape(double windowWidth, bool smallScreen);
    // The roles a tile reads.
    static std::vector<RecordList<TableStatus>::Role> tileRoles();

Q_SIGNALS:
    void areaRowChanged();
    void statusRowChanged();
    void busyChanged();

private:
    DineinState& state() const;
    LayoutState& layout() const;
    Cart& cart() const;
    void setBusy(bool busy);
    // Marks the floor busy; the returned action ends that (a ScopeGuard runs it however a flow ends).
    std::function<void()> startBusy();
    // The table becomes the current one with its order; false (and "订单加载失败") when its order did not
    // come, or the floor is gone.
    QCoro::Task<bool> switchTable(TableStatus table);
    // The floor's route is still the top page (a late answer may not lead anywhere otherwise).
    bool floorOnTop() const;
    // Whether the table switch left this table current, with its order loaded.
    bool switchedTo(const TableStatus& table, bool orderLoaded) const;

    RecordList<TableStatus> m_tiles;
    quint64 m_reloads = 0;
    bool m_busy = false;
    // A table opened again after no answer opens it once.
    RetryId m_openId;
};

PLATTIX_QML_SINGLETON(DineinLogic);
