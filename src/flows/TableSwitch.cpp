#include "TableSwitch.h"

#include "http/OrderApi.h"

QCoro::Task<void> TableSwitch::changeTable(TableStatus table, Cart& cart, Target target) {
    target.setTable(table);
    CartState& state = cart.state();
    if (table.merOrderNo && !table.merOrderNo->empty()) {
        QString number = QString::fromStdString(*table.merOrderNo);
        state.setMerOrderNo(number);
        ApiResult<OrderInf> found = co_await OrderApi::get(std::move(number));
        if (found.ok) {
            if (!found.data) {
                throw RecordError("OrderInf: no order");
            }
            if (found.data->orderDetailList) {
                cart.takeOrderLines(*found.data->orderDetailList);
            }
            target.setOrder(std::move(*found.data));
        }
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
