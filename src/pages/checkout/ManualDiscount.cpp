/*
 * Computes an order's amount, discount and discount record for the three manual discounts, and the
 * texts the rate dialog previews. Each rule takes the order by value and returns a changed copy,
 * so the caller's order is untouched until it adopts the result. A fixed amount and a custom
 * discount write a new discount record, while a percentage rate swaps only the manual part of the
 * existing one. Typed amounts pass through parseAmount() to become the numbers these rules take.
 */
#include "ManualDiscount.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// The floor for what remains to be paid: a discount that would bring the order to 0 leaves 0.01.
constexpr double kLeast = 0.01;

double value(const std::optional<Num>& number) {
    return number ? number->toDouble() : 0.0;
}

// A missing figure counts as whole, matching value(), which reads it as 0.
bool whole(const std::optional<Num>& number) {
    return !number || number->isInt;
}

// A result: whole when it comes from whole figures and is whole, else to the cent.
Num money(double result, bool fromWhole) {
    // The 9e15 bound stays below 2^53, up to which a double holds integers exactly, so the cast
    // loses nothing. From whole figures 100 and 30 comes the integer 70; with 30.5 the result is
    // the real 69.5.
    if (fromWhole && result == std::trunc(result) && std::abs(result) < 9e15) {
        return Num::ofInt(int64_t(result));
    }
    return Num::ofReal(twoDecimalRounding(result));
}

// Builds a record holding manualAmt alone, so the rules that use it replace whatever else
// discountInfo contained.
std::string manualInfo(const Num& discount) {
    Json info = Json::object();
    info["manualAmt"] = discount.isInt ? Json(discount.i) : Json(discount.d);
    return info.dump();
}

}  // namespace

const std::vector<ManualDiscount::Rate>& ManualDiscount::rates() {
    static const std::vector<Rate> list{
        {QStringLiteral("未选择折扣"), 1.0}, {QStringLiteral("95折"), 0.95}, {QStringLiteral("9折"), 0.9},
        {QStringLiteral("85折"), 0.85},      {QStringLiteral("8折"), 0.8},   {QStringLiteral("75折"), 0.75},
        {QStringLiteral("7折"), 0.7},
    };
    return list;
}

double ManualDiscount::toFix2(double number) {
    return twoDecimalRounding(number);
}

std::optional<Num> ManualDiscount::parseAmount(const QString& text) {
    // The pattern also turns away ".5", "5." and more than 12 digits before the point, before
    // parseDecimal() sees the text.
    static const QRegularExpression form(QStringLiteral("^\\d{1,12}(\\.\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!form.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    Num parsed;
    if (!parseDecimal(trimmed.toStdString(), parsed)) {
        return std::nullopt;
    }
    if (parsed.isInt) {
        return parsed;
    }
    return Num::ofReal(twoDecimalRounding(parsed.d));
}

std::optional<OrderInf> ManualDiscount::fixedAmount(OrderInf order, const Num& amount) {
    const double total = value(order.orderSumAmt);
    if (amount.toDouble() < 0 || amount.toDouble() > total) {
        return std::nullopt;
    }
    // For a total of 100, an amount of 80 gives a discount of 20, while an amount of 0 is raised
    // to 0.01 and gives a discount of 99.99.
    const Num pay = amount.toDouble() < kLeast ? Num::ofReal(kLeast) : amount;
    const Num discount = money(total - pay.toDouble(), whole(order.orderSumAmt) && pay.isInt);
    order.orderAmt = pay;
    order.discountAmt = discount;
    order.discountInfo = manualInfo(discount);
    return order;
}

OrderInf ManualDiscount::discountAmount(OrderInf order, const Num& amount) {
    const double total = value(order.orderSumAmt);
    // With a total of 50 and 60 typed, the discount is cut to 50. The rest is then 0, so orderAmt
    // becomes 0.01 while discountAmt stays 50.
    const Num discount = amount.toDouble() > total ? order.orderSumAmt.value_or(Num::ofInt(0)) : amount;
    const double rest = total - discount.toDouble();
    order.discountAmt = discount;
    order.discountInfo = manualInfo(discount);
    order.orderAmt =
        rest < kLeast ? Num::ofReal(kLeast) : money(rest, whole(order.orderSumAmt) && discount.isInt);
    return order;
}

OrderInf ManualDiscount::rate(OrderInf order, double rate, QStringList* log) {
    Json info = Json::object();
    if (order.discountInfo) {
        // Parsing runs with exceptions off: malformed text yields a value that is not an object,
        // and the change then starts from an empty record.
        Json read = Json::parse(*order.discountInfo, nullptr, false);
        if (read.is_object()) {
            info = std::move(read);
        }
    }
    const auto say = [log](const QString& line) {
        if (log) {
            log->append(line);
        }
    };
    say(QStringLiteral("oldDiscountInfo:") + QString::fromStdString(info.dump()));
    const Json& manual = info.contains("manualAmt") ? info["manualAmt"] : Json();
    const double oldManual = toFix2(manual.is_number() ? manual.get<double>() : 0.0);
    say(QStringLiteral("oldManualDiscountAmt:") + QString::fromStdString(numberText(oldManual)));
    // Example: total 100, discount 30 of which 10 is manual, amount 70. The base is 80, a rate of
    // 0.9 gives a new manual part of 8, the discount becomes 30 - 10 + 8 = 28 and the amount 72.
    // Taking the old part out first keeps repeated rates from piling up.
    const double base = value(order.orderAmt) + oldManual;
    const double newManual = toFix2(base * (1 - rate));
    say(QStringLiteral("newManualAmt,") + QString::fromStdString(numberText(newManual)));
    info["manualAmt"] = toFix2(newManual);
    const double newDiscount = toFix2(value(order.discountAmt) - oldManual + newManual);
    say(QStringLiteral("newDiscountAmt:") + QString::fromStdString(numberText(newDiscount)));
    order.discountAmt = Num::ofReal(newDiscount);
    order.discountInfo = info.dump();
    order.orderAmt = Num::ofReal(std::max(toFix2(value(order.orderSumAmt) - newDiscount), kLeast));
    return order;
}

QVariantList ManualDiscount::rateRows(const OrderInf& order, const Rate& choice) {
    const double total = value(order.orderSumAmt);
    const auto row = [](const QString& label, const QString& shown) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), shown}};
    };
    const auto cents = [](double amount) {
        return QStringLiteral("￥") + QString::number(twoDecimalRounding(amount), 'f', 2);
    };
    // For a total of 88 at 0.9 the last two rows read ￥8.80 and ￥79.20. Without a total the first
    // row shows "null" and these two are computed from 0.
    return {
        row(QStringLiteral("订单金额"),
            QStringLiteral("￥") + QString::fromStdString(order.orderSumAmt ? numberText(*order.orderSumAmt)
                                                                            : std::string("null"))),
        row(QStringLiteral("当前折扣"), choice.title),
        row(QStringLiteral("优惠"), cents(total * (1 - choice.rate))),
        row(QStringLiteral("折后金额"), cents(total * choice.rate))};
}
