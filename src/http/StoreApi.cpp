/*
 * Fetches the store's lists, its configuration and the version answer. The list calls go through
 * fetchList, which awaits the reply, decodes it on a worker and resumes with the items and the
 * decoding time; config goes through fetchRecord, which decodes without a worker. A failed reply
 * comes back as a result that is not ok, whereas a payload that cannot be read is thrown, so
 * callers have to handle both.
 */
#include "StoreApi.h"

#include "core/support/Log.h"

#include <QCoroFuture>
#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

// One list GET: the payload decoded off the UI thread.
template <class T>
QCoro::Task<ApiResult<std::vector<T>>> fetchList(
    QString path, const char* what, std::function<void(const std::optional<JsonElement>&)> onReceived = {}) {
    ApiReply reply = co_await HttpApi::call(Method::get, std::move(path));
    ApiResult<std::vector<T>> result{reply.ok, reply.code, reply.message, std::nullopt, 0};
    if (!reply.ok) {
        co_return result;
    }
    // Runs before the check for a missing payload, so payChannels logs that case too, as "null".
    if (onReceived) {
        onReceived(reply.data);
    }
    if (!reply.data) {
        throw RecordError(std::string(what) + ": no data");
    }
    struct Outcome {
        std::vector<T> items;
        qint64 ns = 0;
        // Carries a decoding error from the worker back to the coroutine.
        std::exception_ptr error;
    };
    // The worker fills a shared outcome: a future's result would be copied on the way back.
    auto outcome = std::make_shared<Outcome>();
    // The worker also lets go of the parsed body: freeing a large one takes a while.
    QFuture<void> work =
        QtConcurrent::run([outcome, data = *reply.data, what, body = std::move(reply.body)]() mutable {
            QElapsedTimer timer;
            timer.start();
            // The exception is caught here and thrown again after the await, so the caller gets
            // its original type. Left to QtConcurrent, one not derived from QException would
            // arrive as QUnhandledException.
            try {
                outcome->items = readList<T>(data, what);
            } catch (...) {
                outcome->error = std::current_exception();
            }
            // Read before the body is released, so decodeNs covers the decoding alone.
            outcome->ns = timer.nsecsElapsed();
            // data points into the parsed document, so the body may go only after readList has
            // finished.
            body.reset();
        });
    co_await work;
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
    // The worker is done once the await returns, so the items can be moved out without a lock.
    result.data = std::move(outcome->items);
    result.decodeNs = outcome->ns;
    co_return result;
}

// The single-record counterpart of fetchList: fromJson runs right after the await, and what it
// throws goes straight to the caller. decodeNs stays 0, as nothing is timed.
template <class T>
QCoro::Task<ApiResult<T>> fetchRecord(QString path, const char* what) {
    const ApiReply reply = co_await HttpApi::call(Method::get, std::move(path));
    ApiResult<T> result{reply.ok, reply.code, reply.message, std::nullopt, 0};
    if (reply.ok) {
        if (!reply.data) {
            throw RecordError(std::string(what) + ": no data");
        }
        result.data = T::fromJson(*reply.data);
    }
    co_return result;
}

}  // namespace

QCoro::Task<ApiResult<std::vector<PaymentTypeChannel>>> StoreApi::payChannels() {
    // The last segment is the same value as PaymentApi::kPayByCode.
    QString path = QStringLiteral("/system/payChannel/TX4558");
    std::function<void(const std::optional<JsonElement>&)> log = [](const std::optional<JsonElement>& data) {
        Log::d(QStringLiteral("handleGetPayChannelSuccess, ") +
               (data ? QString::fromStdString(textFormOf(*data)) : QStringLiteral("null")));
    };
    co_return co_await fetchList<PaymentTypeChannel>(std::move(path), "payChannel", std::move(log));
}

QCoro::Task<ApiResult<std::vector<Product>>> StoreApi::goods(QString storeCd) {
    QString path = QStringLiteral("/goods/list/") + storeCd;
    co_return co_await fetchList<Product>(std::move(path), "goods");
}

QCoro::Task<ApiResult<std::vector<ProductCategory>>> StoreApi::categories(QString storeCd) {
    QString path = QStringLiteral("/goods/category/") + storeCd;
    co_return co_await fetchList<ProductCategory>(std::move(path), "category");
}

QCoro::Task<ApiResult<std::vector<TableArea>>> StoreApi::areas() {
    QString path = QStringLiteral("/area/list");
    co_return co_await fetchList<TableArea>(std::move(path), "area");
}

QCoro::Task<ApiResult<std::vector<TableStatus>>> StoreApi::tables() {
    QString path = QStringLiteral("/table/list/status");
    co_return co_await fetchList<TableStatus>(std::move(path), "table");
}

QCoro::Task<ApiResult<StoreConfig>> StoreApi::config() {
    QString path = QStringLiteral("/store/config");
    co_return co_await fetchRecord<StoreConfig>(std::move(path), "storeConfig");
}

QCoro::Task<ApiResult<Done>> StoreApi::setConfig(QString key, QString value) {
    Json body = Json::object();
    body["configKey"] = key.toStdString();
    // The value always goes out as JSON text, so a number or a switch has to be passed in its text
    // form.
    body["configValue"] = value.toStdString();
    QString path = QStringLiteral("/store/config/key");
    std::optional<Json> params = std::move(body);
    co_return doneOf(co_await HttpApi::call(Method::put, std::move(path), std::move(params)));
}

QCoro::Task<ApiResult<VersionAnswer>> StoreApi::version(QString current) {
    QString path = QStringLiteral("/system/version/cashier/") + current + QStringLiteral("/windows");
    const ApiReply reply = co_await HttpApi::call(Method::get, std::move(path));
    ApiResult<VersionAnswer> result{reply.ok, reply.code, reply.message, std::nullopt, 0};
    // An ok reply without a payload is a valid answer here and leaves data empty, where
    // fetchRecord would throw.
    if (reply.ok && reply.data) {
        result.data = VersionAnswer{AppVersion::fromJson(*reply.data), textFormOf(*reply.data)};
    }
    co_return result;
}
