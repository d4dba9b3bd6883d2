/*
 * Builds the body and path of each table call and passes them to sendDone, which awaits
 * HttpApi::call and reduces the reply to a Done result. The two closing calls share a verb and a
 * path and differ only in the body they send.
 */
#include "TableApi.h"

namespace {

QCoro::Task<ApiResult<Done>> sendDone(Method method, QString path, std::optional<Json> body) {
    const ApiReply reply = co_await HttpApi::call(method, std::move(path), std::move(body));
    co_return doneOf(reply);
}

}  // namespace

QCoro::Task<ApiResult<Done>> TableApi::updateStatus(int64_t tableInd, QString status) {
    Json body = Json::object();
    body["tableInd"] = tableInd;
    body["tableStatus"] = status.toStdString();
    QString path = QStringLiteral("/table/updateTableStatus");
    co_return co_await sendDone(Method::post, std::move(path), std::move(body));
}

QCoro::Task<ApiResult<Done>> TableApi::off(TableStatus table) {
    QString path = QStringLiteral("/table/off");
    std::optional<Json> body = table.toJson();
    co_return co_await sendDone(Method::put, std::move(path), std::move(body));
}

QCoro::Task<ApiResult<Done>> TableApi::offOrder(int64_t tableInd, std::optional<std::string> merOrderNo) {
    Json body = Json::object();
    // The number leaves as text here, 12 as "12", while updateStatus sends the same key as a JSON
    // number.
    body["tableInd"] = std::to_string(tableInd);
    // A missing order number is sent as an explicit null, so the key is in the body either way.
    body["merOrderNo"] = merOrderNo ? Json(*merOrderNo) : Json(nullptr);
    QString path = QStringLiteral("/table/off");
    co_return co_await sendDone(Method::put, std::move(path), std::move(body));
}
