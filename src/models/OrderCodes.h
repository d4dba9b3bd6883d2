#pragma once

#include "Num.h"

#include <optional>
#include <string>

// Colour roles of status tags; the views pick the colours (success green, warning orange, danger red).
enum class TagRole { plain, success, warning, danger };

// A status tag: its text and role; a two-part badge also has a second text ("部分" + "退款").
struct StatusTag {
    std::string text;
    TagRole role = TagRole::plain;
    std::string secondText;
    bool operator==(const StatusTag&) const = default;
};

// The service's codes by name: an order's (and a line's) pay status, pay type and refund state, and the
// business codes of a payment's answer.
namespace PayStatus {
inline constexpr const char* kPaid = "0000";
inline constexpr const char* kUnpaid = "0003";
inline constexpr const char* kCancelled = "0004";
inline constexpr const char* kRefunded = "0005";
inline constexpr const char* kFailed = "0008";
inline constexpr const char* kSettledOffline = "0009";
}  // namespace PayStatus
namespace PayType {
inline constexpr const char* kCode = "TX4558";
inline constexpr const char* kCash = "TX6666";
inline constexpr const char* kBalance = "TX7700";
inline constexpr const char* kMiniApp = "TX4513";
inline constexpr const char* kMiniAppOther = "TX4514";
inline constexpr const char* kRefund = "TX9600";
}  // namespace PayType
namespace RefundState {
inline constexpr const char* kNone = "0";
inline constexpr const char* kFull = "0005";
inline constexpr const char* kPartly = "0010";
}  // namespace RefundState
namespace BizCode {
inline constexpr const char* kPaid = "000000";
inline constexpr const char* kAccepted = "100000";
}  // namespace BizCode

// The code tables of orders: pay status, refund state, pay type, order kind, times, amounts, discounts.
class OrderCodes {
public:
    static constexpr const char* kPaid = PayStatus::kPaid;
    static bool isPaid(const std::optional<std::string>& payStatus) { return payStatus == PayStatus::kPaid; }

    // The pay status tag of the table order view and the checkout; callers pass "" for a null value.
    static StatusTag buildPayStatusWidget(const std::string& payStatus, const std::string& payType);
    // The status column of the order list: the refund state first, then the pay status.
    static StatusTag orderListTag(const std::optional<std::string>& payStatus,
                                  const std::optional<std::string>& payType,
                                  const std::optional<std::string>& refundSta);
    // "扫码支付", "现金支付", …; an unknown code as itself, an absent one as "".
    static std::string payTypeLabel(const std::optional<std::string>& payType);
    // "快餐" for an empty orderWindDesc, "桌餐" otherwise (also when absent).
    static std::string orderKind(const std::optional<std::string>& orderWindDesc);
    // 14 characters yyyyMMddHHmmss → yyyy/MM/dd HH:mm:ss; anything else → "".
    static std::string formatt(const std::optional<std::string>& text);
    // The same as yyyy-MM-dd HH:mm:ss (the order list).
    static std::string listTime(const std::optional<std::string>& text);
    // "￥" + the value's number text.
    static std::string amountText(const Num& amount);
    static std::string amountText(const std::string& text) { return "￥" + text; }
    // One member of the discount breakdown text ("{}" when null); any failure gives 0.0.
    static double parseDiscountInfo(const std::optional<std::string>& discountInfo,
                                    const std::string& member);
    // The same as the number was written: an integer stays an integer (the checkout shows "￥0", "￥0.0").
    static Num parseDiscountInfoNum(const std::optional<std::string>& discountInfo,
                                    const std::string& member);
    static Num manualAmtNum(const std::optional<std::string>& discountInfo);
    // The manual amount: read from {"manualAmt":0} when the breakdown is null; 0 when the member is missing.
    static double manualAmt(const std::optional<std::string>& discountInfo);
};
