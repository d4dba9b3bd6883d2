#pragma once

#include "components/shell/RegistrySingleton.h"

#include "components/kit/BrnBrokenLineModel.h"
#include "core/base/ListModel.h"
#include "core/base/Registry.h"
#include "models/ChartsByProd.h"

#include <QCoroTask>

// The administrator's page: the last seven days' totals by product line, and the line chart.
class AdminChartController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered while its page is shown")
    // The page's title: how many days arrived.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // One series: a single point 15, its text and tip "15", green fill 30 % → 1 %.
    Q_PROPERTY(BrnBrokenLineModel* chart READ chart CONSTANT)

public:
    AdminChartController();
    void onReady() override;

    int count() const { return m_list.count(); }
    BrnBrokenLineModel* chart() { return &m_chart; }
    const std::vector<ChartsByProd>& list() const { return m_list.items(); }
    // GET "/charts/groupByProd?days=7" under "加载中...": all entries or none; the dialog closes whatever
    // the outcome.
    void _initData();
    QCoro::Task<void> load();

Q_SIGNALS:
    void countChanged();

private:
    RecordList<ChartsByProd> m_list;
    BrnBrokenLineModel m_chart;
};

// The administrator's controller for the view; a fresh one each time a layout builds the page.
PLATTIX_QML_LINK(AdminChartLink, AdminChartController);
