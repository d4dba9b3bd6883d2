/*
 * Builds the bodies of the refund calls and posts them through HttpApi::call. wholeBody and
 * dishBody only assemble JSON; a caller passes such a body to refund with a request id, and doneOf
 * turns the reply into the result. records asks for the refunds of one payment and copies the
 * fields out of the parsed reply into plain strings.
 */
#include "RefundApi.h"

namespace {

// An absent text becomes an explicit null, so its key stays in the body.
Json optionalText(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

// Keeps the kind of number: an integer 12 leaves as 12, a real 12.5 as 12.5.
Json number(const std::optional<Num>& value) {
    if (!value) {
        return Json(nullptr);
    }
    return value->isInt ? Json(value->i) : Json(value->d);
}

}  // namespace

const QString RefundApi::kRefundPath = QStringLiteral("/order/refund/refundTblOrderInfPartlyV2");

Json RefundApi::wholeBody(const std::optional<std::string>& payOrderNo, const std::optional<Num>& orderAmt,
                          const std::optional<std::string>& merOrderNo) {
    Json body = Json::object();
    body["payOrderNo"] = optionalText(payOrderNo);
    body["refundMoney"] = number(orderAmt);
    body["merOrderNo"] = optionalText(merOrderNo);
    return body;
}

Json RefundApi::dishBody(const std::string& merOrderNo, const std::optional<std::string>& payOrderNo,
                         const QString& refundMoney, const std::optional<Num>& detailInd) {
    Json body = Json::object();
    body["merOrderNo"] = merOrderNo;
    body["payOrderNo"] = optionalText(payOrderNo);
    body["refundMoney"] = refundMoney.toStdString();
    body["detailInd"] = number(detailInd);
    return body;
}

QCoro::Task<ApiResult<Done>> RefundApi::refund(Json body, QByteArray requestId) {
    QString path = kRefundPath;
    std::optional<Json> params = std::move(body);
    co_return doneOf(
        co_await HttpApi::call(Method::post, std::move(path), std::move(params), std::move(requestId)));
}

QCoro::Task<ApiResult<std::vector<RefundRecord>>> RefundApi::records(std::string payOrderNo) {
    Json body = Json::object();
    body["oriMerOrderNo"] = payOrderNo;
    QString path = QStringLiteral("/order/refund/list");
    std::optional<Json> params = std::move(body);
    const ApiReply reply = co_await HttpApi::call(Method::post, std::move(path), std::move(params));
    ApiResult<std::vector<RefundRecord>> result{reply.ok, reply.code, reply.message, std::nullopt, 0};
    // A failed reply passes on its code and message, with data left empty.
    if (!reply.ok) {
        co_return result;
    }
    std::vector<RefundRecord> records;
    simdjson::dom::array list;
    // A missing payload, or one that is no list, still gives a successful result, with an empty
    // list.
    if (reply.data && reply.data->get_array().get(list) == simdjson::SUCCESS) {
        for (JsonElement item : list) {
            RefundRecord record;
            JsonElement value;
            std::string_view text;
            // A date that is missing or not a text leaves the field empty; the record is added all
            // the same.
            if (item.at_key("refundDate").get(value) == simdjson::SUCCESS &&
                value.get_string().get(text) == simdjson::SUCCESS) {
                record.refundDate = std::string(text);
            }
            if (item.at_key("refundTime").get(value) == simdjson::SUCCESS &&
                value.get_string().get(text) == simdjson::SUCCESS) {
                record.refundTime = std::string(text);
            }
            // The amount may come as a number or a text: 12.5 and "12.5" both give "12.5", and a
            // null gives "null".
            if (item.at_key("refundAmt").get(value) == simdjson::SUCCESS) {
                record.refundAmt = textFormOf(value);
            }
            records.push_back(std::move(record));
        }
    }
    result.data = std::move(records);
    co_return result;
}
