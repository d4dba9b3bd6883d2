#pragma once

#include "SnakeState.h"
#include "core/base/Registry.h"

// Cart operations and order placement of the quick cashier.
class SnakeLogic : public Controller {
    Q_OBJECT

public:
    using Controller::Controller;

    // Recomputes the discount, then the total and the payable amount.
    Q_INVOKABLE void refreshPrice();
    double calTotalDiscountPrice() const;
    void calTotalDiscount();
    void calTotalPrice();
    // Empties the cart; the cart no longer belongs to an order.
    Q_INVOKABLE void removeAllCart();

private:
    SnakeState& state() const;
};
