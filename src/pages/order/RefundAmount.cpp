/*
 * Works out what goes back to the customer when one dish of a paid order is refunded. dishRefund
 * prices the order's lines through dishAmount, adds them up and scales the chosen dish to what was
 * paid; a check that fails returns early with error set and amount still 0.
 */
#include "RefundAmount.h"
#include "models/OrderCodes.h"

#include <cmath>

namespace {

// A line's unit price × portions; false when its price is no number.
bool dishAmount(const OrderDetailList& line, double& amount) {
    double price = 0.0;
    // The text "null" counts as a price of 0 and does not fail.
    if (line.goodsAmt != "null") {
        Num parsed;
        if (!parseDecimal(line.goodsAmt, parsed)) {
            return false;
        }
        price = parsed.toDouble();
    }
    const double portions = line.goodsSum ? line.goodsSum->toDouble() : 1.0;
    amount = twoDecimalRounding(price * portions);
    return std::isfinite(amount);
}

}  // namespace

DishRefund RefundAmount::dishRefund(const OrderInfFull& order, size_t line) {
    DishRefund refund;
    if (!order.orderDetailList || line >= order.orderDetailList->size()) {
        refund.error = QStringLiteral("该订单无菜品");
        return refund;
    }
    const auto& lines = *order.orderDetailList;
    double total = 0.0;
    double dish = 0.0;
    // The loop runs past the chosen dish because the total is the divisor, so one unreadable price
    // stops the refund.
    for (size_t i = 0; i < lines.size(); ++i) {
        double amount = 0.0;
        if (!dishAmount(lines[i], amount)) {
            refund.error = QStringLiteral("菜品金额有误");
            return refund;
        }
        total += amount;
        if (i == line) {
            dish = amount;
        }
    }
    total = twoDecimalRounding(total);
    if (lines[line].payStatus == PayStatus::kRefunded) {
        refund.error = QStringLiteral("该菜品已退款");
        return refund;
    }
    const double paid = twoDecimalRounding(order.orderAmt ? order.orderAmt->toDouble() : 0.0);
    // A dish of 20 in a total of 80 with 60 paid gives 15; a total of 0 gives NaN, which the next
    // check rejects.
    const double share = total > 0 ? twoDecimalRounding(dish / total * paid) : std::nan("");
    if (!std::isfinite(share) || share < 0) {
        refund.error = QStringLiteral("无法计算退款金额");
        return refund;
    }
    refund.amount = share;
    refund.text = QString::fromStdString(numberText(share));
    return refund;
}
