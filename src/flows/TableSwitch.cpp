/*
 * Moves the cart and the current table over to another table around an awaited order read. The new
 * table and its order number are put in place before the read, and the old values are kept to be
 * put back if the service refuses it or cannot be reached. After the wait the current table is
 * checked again, since the user may have moved on. A table without an order number needs no wait:
 * the cart is emptied at once.
 */
#include "TableSwitch.h"

#include "http/OrderApi.h"
#include "utils/ToastUtil.h"

namespace {

// Both fields count: the same table with a new order number is a different state, so an answer for
// its earlier order is dropped.
bool sameTable(const TableStatus& a, const TableStatus& b) {
    return a.tableInd == b.tableInd && a.merOrderNo == b.merOrderNo;
}

}  // namespace

QCoro::Task<void> TableSwitch::changeTable(TableStatus table, Cart& cart, Target target) {
    // Both old values are read before anything is overwritten; the failure branch needs them to
    // undo the switch.
    const TableStatus previous = target.currentTable();
    CartState& state = cart.state();
    const QString previousNumber = state.merOrderNo();
    target.setTable(table);
    if (table.merOrderNo && !table.merOrderNo->empty()) {
        QString number = QString::fromStdString(*table.merOrderNo);
        state.setMerOrderNo(number);
        ApiResult<OrderInf> found = co_await OrderApi::get(std::move(number));
        if (!sameTable(target.currentTable(), table)) {
            co_return;  // another table was chosen meanwhile
        }
        if (!found.ok) {
            // The previous table's lines must not stay under this table's order number.
            target.setTable(previous);
            state.setMerOrderNo(previousNumber);
            target.tableChanged();
            ToastUtil::showFailToast(QStringLiteral("切换餐桌失败：") + found.message);
            co_return;
        }
        if (!found.data) {
            throw RecordError("OrderInf: no order");
        }
        if (found.data->orderDetailList) {
            cart.takeOrderLines(*found.data->orderDetailList);
        }
        target.setOrder(std::move(*found.data));
        state.cartList().refresh();
        target.tableChanged();
        co_return;
    }
    state.cartList().edit().clear();
    state.setMerOrderNo(QString());
    cart.refreshPrice();
    state.cartList().refresh();
    target.tableChanged();
}
