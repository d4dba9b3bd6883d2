/*
 * Loads seven days of totals under a loading dialog and replaces the list only when each entry
 * reads. onReady starts load as a spawned coroutine, and the list's refreshed signal is passed on
 * as countChanged.
 */
#include "AdminChartController.h"

#include "components/kit/BrnSafeDialog.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "http/ChartApi.h"

#include <QPointer>

AdminChartController::AdminChartController()
    : m_list({{"date", [](const ChartsByProd& c) { return QVariant(QString::fromStdString(c.date)); }}}) {
    connect(&m_list, &ListModel::refreshed, this, &AdminChartController::countChanged);
    // This point is fixed; load does not change the chart.
    m_chart.setSeries({BrnBrokenLineModel::makeSeries({15}, {QStringLiteral("15")})});
}

void AdminChartController::onReady() {
    _initData();
}

void AdminChartController::_initData() {
    ErrorHelper::spawn(load(), "seven-day chart");
}

QCoro::Task<void> AdminChartController::load() {
    const int loading = BrnLoadingDialog::show();
    // The controller may be destroyed during the await; self is then null, and no member may be
    // touched.
    QPointer<AdminChartController> self(this);
    const ApiReply reply = co_await ChartApi::groupByProd(7);
    // Closed whatever came back: a modal "加载中..." must never stay.
    Navigator::instance().close(loading);
    if (!self || !reply.ok) {
        co_return;
    }
    // Entries are gathered aside, so one bad entry leaves m_list as it was.
    std::vector<ChartsByProd> days;
    simdjson::dom::array items;
    try {
        if (!reply.data || reply.data->get_array().get(items) != simdjson::SUCCESS) {
            throw RecordError("groupByProd: not a list");
        }
        for (JsonElement item : items) {
            days.push_back(ChartsByProd::fromJson(item));
        }
    } catch (const RecordError& error) {
        Log::d(QStringLiteral("groupByProd: ") + QString::fromUtf8(error.what()));
        co_return;  // all or none
    }
    m_list.assign(std::move(days));
}
