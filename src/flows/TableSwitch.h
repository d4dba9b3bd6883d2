#pragma once

#include "Cart.h"
#include "models/OrderInf.h"
#include "models/TableStatus.h"

#include <QCoroTask>

class LayoutState;

// Serving another table: once its order has been read, it becomes the current table and its order's
// lines become the cart (an empty cart without an order). When the order cannot be read, the previous
// table stays current with its cart and the cashier hears why; an answer that comes after another switch
// changes nothing.
class TableSwitch {
public:
    // Where the current table and order are kept.
    class Target {
    public:
        virtual ~Target() = default;
        virtual TableStatus shownTable() const = 0;
        virtual void showTable(const TableStatus& table) = 0;
        virtual void showOrder(OrderInf order) = 0;
        // The table's record changed in place: whoever shows it redraws.
        virtual void tableChanged() = 0;
    };

    // True when the table is the current one now.
    static QCoro::Task<bool> changeTable(TableStatus table, Cart& cart, Target& target);
    // The same with the run's store as the target (its current table and order).
    static QCoro::Task<bool> changeTable(TableStatus table, Cart& cart, LayoutState& layout);
};
