#pragma once

#include "core/base/ListModel.h"
#include "core/base/StateField.h"
#include "models/ChartByHour.h"
#include "models/HotGoods.h"
#include "models/WholeChart.h"

#include <QObject>
#include <QString>

// The day's figures of the statistics page and the advice text; lives with the page's controller.
class ChartState : public QObject {
    Q_OBJECT

    PLATTIX_STATE_FIELD(std::vector<ChartByHour>, chartByHour, setChartByHour);
    PLATTIX_STATE_FIELD(WholeChart, wholeChart, setWholeChart);
    PLATTIX_STATE_FIELD(QString, adviceText, setAdviceText);
    // yyyyMMdd: the day the title names.
    PLATTIX_STATE_FIELD(QString, date, setDate);

public:
    explicit ChartState(QObject* parent = nullptr);
    RecordList<HotGoods>& hotGoods() { return m_hotGoods; }

Q_SIGNALS:
    void chartByHourChanged();
    void wholeChartChanged();
    void adviceTextChanged();
    void dateChanged();

private:
    RecordList<HotGoods> m_hotGoods;
};
