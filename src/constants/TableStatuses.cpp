/*
 * Holds the table statuses in one constant list and derives the lookups from it. The list is built
 * on first use and never changes, so pointers from find() stay valid while the program runs. A new
 * status needs only a new row, placed where its tab should appear.
 */
#include "TableStatuses.h"

const std::vector<TableStatusInfo>& TableStatuses::all() {
    static const std::vector<TableStatusInfo> list{
        {"ALL", QStringLiteral("全部"), QString(), QColor(), QColor(), false, TableTap::none},
        {"EMPTY", QStringLiteral("空闲"), QStringLiteral("空闲"), QColor(0x97, 0xF8, 0xAB), QColor(Qt::black),
         false, TableTap::openTable},
        {"WAIT_ORDER", QStringLiteral("待下单"), QStringLiteral("待下单"), QColor(0x5A, 0x97, 0xFA),
         QColor(Qt::white), false, TableTap::waitingTable},
        {"USING", QStringLiteral("用餐中"), QStringLiteral("用餐中"), QColor(0xFB, 0xFA, 0xAB),
         QColor(Qt::black), false, TableTap::showOrder},
        {"NEED_CLEAN", QStringLiteral("待清台"), QStringLiteral("待清台"), QColor(0xCD, 0xF3, 0xE8),
         QColor(Qt::black), true, TableTap::reset},
        {"DEACTIVATE", QStringLiteral("不可用"), QStringLiteral("不可用"), QColor(0x44, 0x44, 0x44),
         QColor(Qt::white), false, TableTap::reset},
    };
    return list;
}

const TableStatusInfo* TableStatuses::find(std::string_view code) {
    for (const TableStatusInfo& info : all()) {
        // A tap of none marks a row as a mere filter, so "ALL" isn't found while "EMPTY" is. The
        // comparison is by text, not by pointer.
        if (info.tap != TableTap::none && code == info.code) {
            return &info;
        }
    }
    return nullptr;
}

QStringList TableStatuses::tableStatusList() {
    QStringList codes;
    for (const TableStatusInfo& info : all()) {
        codes.append(QLatin1String(info.code));
    }
    return codes;
}

// Runs over the same rows as tableStatusList(), so one index fits both: index 2 is "WAIT_ORDER"
// there and "待下单" here.
QStringList TableStatuses::tableStatusTabList() {
    QStringList labels;
    for (const TableStatusInfo& info : all()) {
        labels.append(info.tabLabel);
    }
    return labels;
}
