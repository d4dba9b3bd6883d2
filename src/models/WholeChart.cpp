/*
 * Moves the day's totals between JSON and the struct, and renders them as one line of text. The
 * JSON side runs through a shared visit function. toString lists its fields by hand, so a total
 * added to visit does not appear in the text by itself.
 */
#include "WholeChart.h"

#include "RecordWriter.h"

namespace {

template <class IO, class R>
void visit(IO& io, R& r) {
    io("newMemberCount", r.newMemberCount);
    io("refundOrderCount", r.refundOrderCount);
    io("refundAmt", r.refundAmt);
    io("todaySuccessOrderCount", r.todaySuccessOrderCount);
    io("todaySuccessOrderAmt", r.todaySuccessOrderAmt);
    io("yesterdaySuccessOrderCount", r.yesterdaySuccessOrderCount);
    io("yesterdaySuccessOrderAmt", r.yesterdaySuccessOrderAmt);
    io("totalMemberCount", r.totalMemberCount);
}

}  // namespace

WholeChart WholeChart::fromJson(JsonElement json) {
    return readRecord<WholeChart>(json, "WholeChart", visit<RecordReader, WholeChart>);
}

Json WholeChart::toJson() const {
    return writeRecord(*this, visit<RecordWriter, const WholeChart>);
}

// The labels call the first five figures today's and the last two yesterday's.
std::string WholeChart::toString() const {
    return "今日会员数: " + numberText(newMemberCount) + ", 今日退款订单数: " + numberText(refundOrderCount) +
           ", 今日退款金额: " + numberText(refundAmt) +
           ", 今日成功订单数: " + numberText(todaySuccessOrderCount) +
           ", 今日成功订单金额: " + numberText(todaySuccessOrderAmt) +
           ", 昨天成功订单数: " + numberText(yesterdaySuccessOrderCount) +
           ", 昨天成功订单金额: " + numberText(yesterdaySuccessOrderAmt) + "}";
}
