#include "SnakeLogic.h"

#include "utils/Log.h"
#include "utils/ToastUtil.h"

#include <QLocale>

namespace {

// A money text read as a number; what does not read counts as 0.
double amount(const std::string& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(QString::fromStdString(text), &ok);
    return ok ? value : 0.0;
}

}  // namespace

SnakeState& SnakeLogic::state() const {
    return Registry::instance().get<SnakeState>();
}

double SnakeLogic::calTotalDiscountPrice() const {
    if (!state().memberPriceOn()) {
        return 0.0;
    }
    double discount = 0.0;
    for (const CartProduct& line : state().cartList().items()) {
        discount += (amount(line.detail.goodsOrgPrice) - amount(line.detail.goodsTruePrice.value_or(""))) *
                    line.detail.goodsSum;
    }
    return discount;
}

void SnakeLogic::calTotalDiscount() {
    const double discount = calTotalDiscountPrice();
    Log::d(QStringLiteral("优惠价：") + QString::fromStdString(numberText(discount)));
    state().setTotalDiscount(twoDecimalRounding(discount));
}

void SnakeLogic::calTotalPrice() {
    double sum = 0.0;
    for (const CartProduct& line : state().cartList().items()) {
        sum += amount(line.detail.goodsOrgPrice) * line.detail.goodsSum;
    }
    state().setPayablePrice(twoDecimalRounding(sum - state().totalDiscount()));
    state().setTotalPrice(twoDecimalRounding(sum));
}

void SnakeLogic::refreshPrice() {
    calTotalDiscount();
    calTotalPrice();
}

void SnakeLogic::removeAllCart() {
    state().cartList().assign({});
    refreshPrice();
    state().setMerOrderNo(QString());
    ToastUtil::showToast(QStringLiteral("已清空"));
}
