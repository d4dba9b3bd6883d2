#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>
#include <vector>

// What a tap on a table tile does.
enum class TableTap { none, openTable, waitingTable, showOrder, reset };

// One table status: its code, its tab and tile texts, the tile's colours and what a tap does.
struct TableStatusInfo {
    const char* code;
    QString tabLabel;
    QString tileText;
    QColor background;
    QColor textColor;
    bool cleaningIcon = false;
    TableTap tap = TableTap::none;
};

// The table statuses, in the order of the floor's tabs; "ALL" is a filter only.
class TableStatuses {
public:
    static inline const QString kAll = QStringLiteral("ALL");
    static inline const QString kEmpty = QStringLiteral("EMPTY");
    static inline const QString kWaitOrder = QStringLiteral("WAIT_ORDER");
    static inline const QString kUsing = QStringLiteral("USING");
    static inline const QString kNeedClean = QStringLiteral("NEED_CLEAN");
    static inline const QString kDeactivate = QStringLiteral("DEACTIVATE");

    static const std::vector<TableStatusInfo>& all();
    // The status of a table; nothing for "ALL" and for an unknown code.
    static const TableStatusInfo* find(std::string_view code);
    static QStringList tableStatusList();
    static QStringList tableStatusTabList();
    // An unknown status's tile: grey.
    static inline const QColor kUnknownBackground = QColor(0xBD, 0xBD, 0xBD);
};
