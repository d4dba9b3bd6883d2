#include "ChooseTableLogic.h"

#include "components/shell/Shell.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "pages/dinein/DineinLogic.h"
#include "pages/dinein/DineinState.h"
#include "pages/layout/LayoutLogic.h"
#include "pages/layout/LayoutState.h"
#include "utils/AppConfig.h"
#include "utils/ToastUtil.h"

namespace {

// The same table in both table lists takes the change.
void editTable(LayoutState& layout, int64_t tableInd, const std::function<void(TableStatus&)>& change) {
    const auto apply = [&](TableList& list) {
        for (TableStatus& table : list.edit()) {
            if (table.tableInd == tableInd) {
                change(table);
            }
        }
    };
    apply(layout.tableList());
    if (layout.displayTableList().shared() != layout.tableList().shared()) {
        apply(layout.displayTableList());
    }
    layout.tableList().refresh();
    layout.displayTableList().refresh();
}

}  // namespace

void ChooseTableLogic::onInit() {
    Shell::registerOverlay(QStringLiteral("chooseTable"),
                           QUrl(QStringLiteral("qrc:/Plattix/pages/choose_table/ChooseTablePage.qml")));
}

QString ChooseTableLogic::emptyPicture() const {
    return AppConfig::emptyTablePicture();
}

int ChooseTableLogic::open() {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("chooseTable");
    overlay.barrierDismissible = true;
    overlay.onAction = [this](const QString& action, const QVariant&) {
        if (action == QLatin1String("close")) {
            Navigator::instance().close(m_dialogId);
        }
    };
    m_dialogId = Navigator::instance().showOverlay(std::move(overlay));
    return m_dialogId;
}

void ChooseTableLogic::chooseTable(int row) {
    LayoutState& layout = Registry::instance().get<LayoutState>();
    const auto& shown = layout.displayTableList().items();
    if (row < 0 || row >= static_cast<int>(shown.size())) {
        return;
    }
    Navigator::instance().close(m_dialogId);
    TableStatus table = shown[static_cast<size_t>(row)];
    const int guests = Registry::instance().get<DineinState>().personNum();
    table.merOrderNo = "";
    table.userNum = guests;
    ToastUtil::showToast(QStringLiteral("选择了：") + QString::fromStdString(table.tableName));
    editTable(layout, table.tableInd, [guests](TableStatus& held) {
        held.merOrderNo = "";
        held.userNum = guests;
    });
    ErrorHelper::spawn(Registry::instance().get<LayoutLogic>().changeTable(std::move(table)), "choose table");
}

void ChooseTableLogic::chooseNoTable() {
    Navigator::instance().close(m_dialogId);
    ToastUtil::showToast(QStringLiteral("不选餐桌"));
    TableStatus placeholder = TableStatus::empty();
    placeholder.userNum = Registry::instance().get<DineinState>().personNum();
    ErrorHelper::spawn(Registry::instance().get<LayoutLogic>().changeTable(std::move(placeholder)),
                       "choose no table");
}

void ChooseTableLogic::choosePersonNum(int number) {
    if (number >= 0) {
        Registry::instance().get<DineinState>().setPersonNum(number);
    }
}
