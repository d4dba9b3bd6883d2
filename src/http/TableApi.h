#pragma once

#include "HttpApi.h"
#include "OrderApi.h"
#include "models/TableStatus.h"

// The service's table calls.
class TableApi {
public:
    // POST "/table/updateTableStatus" {tableInd, tableStatus}.
    static QCoro::Task<ApiResult<Done>> updateStatus(int64_t tableInd, QString status);
    // PUT "/table/off" with the whole table record (the floor closes a table waiting for its order).
    static QCoro::Task<ApiResult<Done>> off(TableStatus table);
    // PUT "/table/off" {tableInd as text, merOrderNo} (the order view frees its table).
    static QCoro::Task<ApiResult<Done>> offOrder(int64_t tableInd, std::optional<std::string> merOrderNo);
};
