/*
 * Fills the table choice of the quick cashier: it shows the popup, then makes the picked table, or
 * a placeholder for no table, the current one. Both choices close the popup, take the number of
 * diners from the dine-in state and hand a table to the same switch coroutine, which is spawned
 * and not waited for.
 */
#include "ChooseTableLogic.h"

#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "flows/Cart.h"
#include "flows/TableSwitch.h"
#include "session/DineinState.h"
#include "session/LayoutState.h"
#include "utils/AppConfig.h"
#include "utils/ToastUtil.h"

namespace {

// The table is taken by value, so the coroutine owns it after the caller has returned.
QCoro::Task<void> switchTable(TableStatus table) {
    LayoutState& layout = Registry::instance().get<LayoutState>();
    co_await TableSwitch::changeTable(std::move(table), Registry::instance().get<Cart>(), layout);
}

void switchTo(TableStatus table, const char* what) {
    ErrorHelper::spawn(switchTable(std::move(table)), what);
}

}  // namespace

QString ChooseTableLogic::emptyPicture() const {
    return AppConfig::emptyTablePicture();
}

int ChooseTableLogic::open() {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("chooseTable");
    overlay.barrierDismissible = true;
    overlay.onAction = [](int id, const QString& action, const QVariant&) {
        if (action == QLatin1String("close")) {
            Navigator::instance().close(id);
        }
    };
    m_dialogId = Navigator::instance().showOverlay(std::move(overlay));
    return m_dialogId;
}

void ChooseTableLogic::chooseTable(int row) {
    LayoutState& layout = Registry::instance().get<LayoutState>();
    const auto& shown = layout.displayTableList().items();
    // The row comes from the view and the list may have changed since, so a row outside it is
    // ignored and the popup stays open.
    if (row < 0 || row >= static_cast<int>(shown.size())) {
        return;
    }
    Navigator::instance().close(m_dialogId);
    TableStatus table = shown[static_cast<size_t>(row)];
    const int guests = Registry::instance().get<DineinState>().personNum();
    table.merOrderNo = "";
    table.userNum = guests;
    ToastUtil::showToast(QStringLiteral("选择了：") + QString::fromStdString(table.tableName));
    // The floor's own record gets the same empty order number and guests as the copy handed to the
    // switch, so the two agree.
    layout.editTable(table.tableInd, [guests](TableStatus& held) {
        held.merOrderNo = "";
        held.userNum = guests;
    });
    switchTo(std::move(table), "choose table");
}

void ChooseTableLogic::chooseNoTable() {
    Navigator::instance().close(m_dialogId);
    ToastUtil::showToast(QStringLiteral("不选餐桌"));
    TableStatus placeholder = TableStatus::empty();
    placeholder.userNum = Registry::instance().get<DineinState>().personNum();
    switchTo(std::move(placeholder), "choose no table");
}

void ChooseTableLogic::choosePersonNum(int number) {
    // A number outside the range is dropped and the earlier one stays.
    if (DinersRange::chooseTable().accepts(number)) {
        Registry::instance().get<DineinState>().setPersonNum(number);
    }
}
