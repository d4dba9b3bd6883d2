/*
 * Keeps what the settings page shows: the printers found and the print-timing ticks. The ticks
 * start from defaultTimings, change one at a time through setPrintTiming and return to the
 * defaults when the session ends, with printTimingsChanged sent after either.
 */
#include "SettingState.h"

#include "session/Session.h"

namespace {

// Ticks match the moments by position, so a list needs 4 entries in the order placing, adding,
// returning, refunding.
PrintTimingRow timingRow(const QString& label, const QList<bool>& ticks) {
    static const QStringList moments{QStringLiteral("下单"), QStringLiteral("加菜"), QStringLiteral("退菜"),
                                     QStringLiteral("退款")};
    PrintTimingRow row{label, {}};
    for (qsizetype i = 0; i < moments.size(); ++i) {
        row.items.append({moments[i], ticks[i]});
    }
    return row;
}

QList<PrintTimingRow> defaultTimings() {
    // By default the kitchen printer skips refunds.
    return {timingRow(QStringLiteral("前台打印机"), {true, true, true, true}),
            timingRow(QStringLiteral("后厨打印机"), {true, true, true, false})};
}

}  // namespace

SettingState::SettingState(QObject* parent) : QObject(parent), m_printTimings(defaultTimings()) {
    // The printers are this machine's and stay; the ticks are the cashier's.
    connect(&Session::instance(), &Session::ended, this, [this] {
        m_printTimings = defaultTimings();
        Q_EMIT printTimingsChanged();
    });
}

// An index out of range or an unchanged tick returns without a signal.
void SettingState::setPrintTiming(int row, int column, bool checked) {
    if (row < 0 || row >= m_printTimings.size()) {
        return;
    }
    QList<PrintTimingTick>& items = m_printTimings[row].items;
    if (column < 0 || column >= items.size()) {
        return;
    }
    if (items[column].checked == checked) {
        return;
    }
    items[column].checked = checked;
    Q_EMIT printTimingsChanged();
}
