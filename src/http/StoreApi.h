#pragma once

#include "HttpApi.h"
#include "models/AppVersion.h"
#include "models/PaymentTypeChannel.h"
#include "models/Product.h"
#include "models/ProductCategory.h"
#include "models/StoreConfig.h"
#include "models/TableArea.h"
#include "models/TableStatus.h"

#include <vector>

// What the version check answers: the record, and its text for the log.
struct VersionAnswer {
    AppVersion version;
    std::string text;
};

// The service's store calls. Lists are decoded on a worker thread: a large catalogue would hold the UI
// up. A list payload that is missing or does not read fails the caller (a record error).
class StoreApi {
public:
    // GET "/system/payChannel/TX4558".
    static QCoro::Task<ApiResult<std::vector<PaymentTypeChannel>>> payChannels();
    // GET "/goods/list/<store>".
    static QCoro::Task<ApiResult<std::vector<Product>>> goods(QString storeCd);
    // GET "/goods/category/<store>".
    static QCoro::Task<ApiResult<std::vector<ProductCategory>>> categories(QString storeCd);
    // GET "/area/list".
    static QCoro::Task<ApiResult<std::vector<TableArea>>> areas();
    // GET "/table/list/status".
    static QCoro::Task<ApiResult<std::vector<TableStatus>>> tables();
    // GET "/store/config".
    static QCoro::Task<ApiResult<StoreConfig>> config();
    // PUT "/store/config/key" {configKey, configValue}: one setting of the signed-in user's store.
    static QCoro::Task<ApiResult<Done>> setConfig(QString key, QString value);
    // GET "/system/version/cashier/<version>/windows"; data is empty when there is nothing newer.
    static QCoro::Task<ApiResult<VersionAnswer>> version(QString current);
};
