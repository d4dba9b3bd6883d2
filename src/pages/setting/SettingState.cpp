#include "SettingState.h"

#include "session/Session.h"

#include <QVariantMap>

namespace {

QVariantMap timingRow(const QString& label, const QList<bool>& ticks) {
    static const QStringList moments{QStringLiteral("下单"), QStringLiteral("加菜"), QStringLiteral("退菜"),
                                     QStringLiteral("退款")};
    QVariantList items;
    for (qsizetype i = 0; i < moments.size(); ++i) {
        items.append(
            QVariantMap{{QStringLiteral("text"), moments[i]}, {QStringLiteral("checked"), ticks[i]}});
    }
    return {{QStringLiteral("label"), label}, {QStringLiteral("items"), items}};
}

QVariantList defaultTimings() {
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

void SettingState::setPrintTiming(int row, int column, bool checked) {
    if (row < 0 || row >= m_printTimings.size()) {
        return;
    }
    QVariantMap rowMap = m_printTimings[row].toMap();
    QVariantList items = rowMap.value(QStringLiteral("items")).toList();
    if (column < 0 || column >= items.size()) {
        return;
    }
    QVariantMap item = items[column].toMap();
    if (item.value(QStringLiteral("checked")).toBool() == checked) {
        return;
    }
    item[QStringLiteral("checked")] = checked;
    items[column] = item;
    rowMap[QStringLiteral("items")] = items;
    m_printTimings[row] = rowMap;
    Q_EMIT printTimingsChanged();
}
