#include "DineinLogic.h"

#include "core/support/Log.h"
#include "pages/dinein/DineinState.h"
#include "pages/layout/LayoutState.h"

void DineinLogic::onInit() {
    Log::d(QStringLiteral("dinein logic init"));
    connect(&state(), &DineinState::currentAreaChanged, this, &DineinLogic::areaRowChanged);
    connect(&layout().areaList(), &ListModel::refreshed, this, &DineinLogic::areaRowChanged);
}

DineinState& DineinLogic::state() const {
    return Registry::instance().get<DineinState>();
}

LayoutState& DineinLogic::layout() const {
    return Registry::instance().get<LayoutState>();
}

void DineinLogic::changeTableArea(const TableArea& area) {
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
    return -1;
}
