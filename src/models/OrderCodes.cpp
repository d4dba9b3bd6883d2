/*
 * Turns the service's codes and raw texts into what the screens show, and reads amounts out of the
 * discount breakdown. The two tag functions test the codes in order, the first match wins, and an
 * unknown code is shown as it came. Both time formats come from timeText and differ only in the
 * date separator. The discount readers all end in parseDiscountInfoNum; those that return a double
 * merely convert its result. Nothing here keeps state between calls.
 */
#include "OrderCodes.h"

#include <simdjson.h>
#include <QString>

StatusTag OrderCodes::buildPayStatusWidget(const std::string& payStatus, const std::string& payType) {
    if (payStatus == PayStatus::kUnpaid) {
        return {"待支付", TagRole::warning, {}};
    }
    // The pay type matters for the paid status alone. This test has to leave cash out, or the cash
    // case below would never be reached.
    if (payStatus == PayStatus::kPaid && payType != PayType::kCash) {
        return {"支付成功", TagRole::success, {}};
    }
    if (payStatus == PayStatus::kCancelled) {
        return {"订单撤销", TagRole::warning, {}};
    }
    // Only cash gets here: "0000" with "TX6666" gives "已线下收款", while "0000" with "TX4558" has
    // already returned "支付成功".
    if (payStatus == PayStatus::kPaid) {
        return {"已线下收款", TagRole::success, {}};
    }
    if (payStatus == PayStatus::kFailed) {
        return {"支付失败", TagRole::danger, {}};
    }
    if (payStatus == PayStatus::kRefunded) {
        return {"订单退款", TagRole::danger, {}};
    }
    if (payStatus == PayStatus::kSettledOffline) {
        return {"线下结算", TagRole::success, {}};
    }
    return {payStatus, TagRole::plain, {}};
}

StatusTag OrderCodes::orderListTag(const std::optional<std::string>& payStatus,
                                   const std::optional<std::string>& payType,
                                   const std::optional<std::string>& refundSta) {
    // The refund state outranks the pay status: "0000" with refund state "0010" shows "部分" and
    // "退款", not "支付成功". An absent state equals no code and falls through.
    if (refundSta == RefundState::kFull) {
        return {"全额退款", TagRole::danger, {}};
    }
    if (refundSta == RefundState::kPartly) {
        return {"部分", TagRole::danger, "退款"};
    }
    // An absent status becomes the text "null", which matches no code and so ends up as the tag's
    // text.
    const std::string status = payStatus.value_or("null");
    if (status == PayStatus::kUnpaid) {
        return {"待支付", TagRole::warning, {}};
    }
    if (status == PayStatus::kPaid) {
        return payType == PayType::kRefund ? StatusTag{"退款成功", TagRole::danger, {}}
                                           : StatusTag{"支付成功", TagRole::success, {}};
    }
    if (status == PayStatus::kCancelled) {
        return {"订单撤销", TagRole::warning, {}};
    }
    if (status == PayStatus::kRefunded) {
        return {"订单退款", TagRole::danger, {}};
    }
    if (status == PayStatus::kFailed) {
        return {"支付失败", TagRole::danger, {}};
    }
    // Shown like a paid order here, whereas buildPayStatusWidget gives this code its own text.
    if (status == PayStatus::kSettledOffline) {
        return {"支付成功", TagRole::success, {}};
    }
    return {status, TagRole::plain, {}};
}

std::string OrderCodes::payTypeLabel(const std::optional<std::string>& payType) {
    if (!payType) {
        return "";
    }
    if (*payType == PayType::kCode) {
        return "扫码支付";
    }
    if (*payType == PayType::kCash) {
        return "现金支付";
    }
    if (*payType == PayType::kBalance) {
        return "余额支付";
    }
    if (*payType == PayType::kMiniApp || *payType == PayType::kMiniAppOther) {
        return "小程序支付";
    }
    if (*payType == PayType::kRefund) {
        return "退款";
    }
    return *payType;
}

std::string OrderCodes::orderKind(const std::optional<std::string>& orderWindDesc) {
    return orderWindDesc && orderWindDesc->empty() ? "快餐" : "桌餐";
}

namespace {

// Cuts by position and checks the length alone, not that the characters are digits:
// "20240822113959" with '/' gives "2024/08/22 11:39:59".
std::string timeText(const std::optional<std::string>& text, char16_t dateSeparator) {
    if (!text) {
        return "";
    }
    // Counted in UTF-16 units, as the service's clients count characters.
    const QString t = QString::fromStdString(*text);
    if (t.size() != 14) {
        return "";
    }
    return (t.mid(0, 4) + dateSeparator + t.mid(4, 2) + dateSeparator + t.mid(6, 2) + u' ' + t.mid(8, 2) +
            u':' + t.mid(10, 2) + u':' + t.mid(12, 2))
        .toStdString();
}

}  // namespace

std::string OrderCodes::formatt(const std::optional<std::string>& text) {
    return timeText(text, u'/');
}

std::string OrderCodes::listTime(const std::optional<std::string>& text) {
    return timeText(text, u'-');
}

std::string OrderCodes::amountText(const Num& amount) {
    return "￥" + numberText(amount);
}

Num OrderCodes::parseDiscountInfoNum(const std::optional<std::string>& discountInfo,
                                     const std::string& member) {
    const std::string text = discountInfo.value_or("{}");
    // The parser owns the parsed document, so root and value are usable only while it lives; the
    // number leaves as a copy.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text).get(root) != simdjson::SUCCESS || !root.is_object()) {
        return Num::ofReal(0.0);
    }
    simdjson::dom::element value;
    if (root.at_key(member).get(value) != simdjson::SUCCESS) {
        return Num::ofReal(0.0);
    }
    double number = 0;
    // Integers are tried first to keep their kind: 5 gives an integer, 5.0 a real. An integer
    // beyond int64_t goes on to get_double and becomes a real; a text or a null gives 0.0.
    if (value.is_int64()) {
        return Num::ofInt(value.get_int64().value_unsafe());
    }
    return Num::ofReal(value.get_double().get(number) == simdjson::SUCCESS ? number : 0.0);
}

Num OrderCodes::manualAmtNum(const std::optional<std::string>& discountInfo) {
    return parseDiscountInfoNum(discountInfo ? discountInfo : std::optional<std::string>("{\"manualAmt\":0}"),
                                "manualAmt");
}

double OrderCodes::parseDiscountInfo(const std::optional<std::string>& discountInfo,
                                     const std::string& member) {
    return parseDiscountInfoNum(discountInfo, member).toDouble();
}

double OrderCodes::manualAmt(const std::optional<std::string>& discountInfo) {
    return manualAmtNum(discountInfo).toDouble();
}
