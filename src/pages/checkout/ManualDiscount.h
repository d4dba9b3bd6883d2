#pragma once

#include "models/OrderInf.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// The checkout's manual discounts as pure rules over an order. Every result keeps
// orderAmt = max(orderSumAmt − discountAmt, 0.01), as the service checks; whole numbers stay whole when
// every figure they come from is whole, other results are rounded to the cent.
class ManualDiscount {
public:
    struct Rate {
        QString title;
        double rate;
    };
    // "未选择折扣" first (the rate dialog's starting value), then the rates offered.
    static const std::vector<Rate>& rates();

    // A money text as the cashier types it: digits with an optional decimal part, at most to the cent
    // ("80.123" → 80.12). Nothing for "", "abc", "1e3", "-5".
    static std::optional<Num> parseAmount(const QString& text);
    // "指定订单金额": the order is to cost this much; nothing when it is above the order's total.
    static std::optional<OrderInf> fixedAmount(OrderInf order, const Num& amount);
    // "自定义优惠金额": this much off, at most the order's total.
    static OrderInf discountAmount(OrderInf order, const Num& amount);
    // "整单打折": the rate applies to the amount before the earlier manual discount; other discounts stay.
    // log receives the four lines of the change.
    static OrderInf rate(OrderInf order, double rate, QStringList* log = nullptr);
    // The rate dialog's rows for a choice: label and value.
    static QVariantList rateRows(const OrderInf& order, const Rate& choice);

    // round2: exactly two decimals of the value, read back.
    static double toFix2(double value);
};
