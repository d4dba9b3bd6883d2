#pragma once

#include "Cart.h"
#include "models/OrderInf.h"
#include "models/TableStatus.h"

#include <QCoroTask>

#include <functional>

// Serving another table: it becomes the current one, and its order's lines become the cart (an empty
// cart without an order). When the order cannot be read, the previous table stays current with its
// cart; an answer that comes after another switch changes nothing.
class TableSwitch {
public:
    // Where the current table and order are kept.
    struct Target {
        std::function<TableStatus()> currentTable;
        std::function<void(const TableStatus&)> setTable;
        std::function<void(OrderInf)> setOrder;
        // The table's record changed in place: whoever shows it redraws.
        std::function<void()> tableChanged;
    };

    static QCoro::Task<void> changeTable(TableStatus table, Cart& cart, Target target);
};
