#include "TableSwitch.h"

#include "http/OrderApi.h"
#include "session/LayoutState.h"
#include "session/Session.h"
#include "utils/ToastUtil.h"

namespace {

// One number per switch begun: an answer for an earlier one finds a later number and does nothing.
quint64 latestSwitch = 0;

// The store's current table and order, as a switch sets them. Kept here, not in the store: the session
// layer knows no flows.
class LayoutTableTarget final : public TableSwitch::Target {
public:
    explicit LayoutTableTarget(LayoutState& state) : m_state(state) {}
    TableStatus shownTable() const override { return m_state.currentTable(); }
    void showTable(const TableStatus& table) override { m_state.setCurrentTable(table); }
    void showOrder(OrderInf order) override { m_state.setCurrentOrder(std::move(order)); }
    void tableChanged() override { m_state.touchCurrentTable(); }

private:
    LayoutState& m_state;
};

}  // namespace

QCoro::Task<bool> TableSwitch::changeTable(TableStatus table, Cart& cart, Target& target) {
    const quint64 mine = ++latestSwitch;
    const quint64 session = Session::instance().generation();
    CartState& state = cart.state();
    if (table.merOrderNo && !table.merOrderNo->empty()) {
        QString number = QString::fromStdString(*table.merOrderNo);
        ApiResult<OrderInf> found = co_await OrderApi::get(number);
        if (mine != latestSwitch || !Session::instance().current(session)) {
            co_return false;  // another table was chosen meanwhile, or the login ended
        }
        if (!found.ok || !found.data) {
            // Nothing changed yet: the previous table stays current with its lines.
            const QString why = found.ok ? QStringLiteral("订单不存在") : found.message;
            ToastUtil::showFailToast(QStringLiteral("订单加载失败：") + why);
            co_return false;
        }
        target.showTable(table);
        state.setMerOrderNo(QString::fromStdString(*table.merOrderNo));
        if (found.data->orderDetailList) {
            cart.takeOrderLines(*found.data->orderDetailList);
        }
        target.showOrder(std::move(*found.data));
        state.cartList().refresh();
        target.tableChanged();
        co_return true;
    }
    target.showTable(table);
    state.cartList().edit().clear();
    state.setMerOrderNo(QString());
    cart.refreshPrice();
    state.cartList().refresh();
    target.tableChanged();
    co_return true;
}

QCoro::Task<bool> TableSwitch::changeTable(TableStatus table, Cart& cart, LayoutState& layout) {
    // In this frame, so it lives as long as the switch.
    LayoutTableTarget target(layout);
    co_return co_await changeTable(std::move(table), cart, target);
}
