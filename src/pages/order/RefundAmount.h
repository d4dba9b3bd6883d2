#pragma once

#include "models/OrderInfFull.h"

#include <QString>

// What a dish refund gives back: the dish's share of what was paid. error is the cashier's message when
// there is no amount to offer.
struct DishRefund {
    QString error;
    double amount = 0;
    QString text;  // shortest form, a whole number with ".0": what goes into the field and the request
};

class RefundAmount {
public:
    // Dish amount = unit price × portions; share = dish amount ÷ all dishes' amounts × paid, each step
    // rounded to the cent.
    static DishRefund dishRefund(const OrderInfFull& order, size_t line);
};
