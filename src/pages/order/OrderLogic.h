#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/PageStateMixin.h"
#include "core/base/Registry.h"

#include <QCoroTask>
#include <QDate>
#include <QString>
#include <QStringList>

class LayoutState;
class OrderState;
class BrnCalendar;

// The order history: one page of the store's orders at a time, filtered by pay status, pay type and days,
// and the order chosen from it. Only the latest reload's answer applies.
class OrderLogic : public Controller, public PageStateMixin {
    Q_OBJECT
    Q_PROPERTY(QString payStatus READ payStatus NOTIFY filtersChanged)
    Q_PROPERTY(QString payType READ payType NOTIFY filtersChanged)
    Q_PROPERTY(int payStatusRow READ payStatusRow NOTIFY filtersChanged)
    Q_PROPERTY(int payTypeRow READ payTypeRow NOTIFY filtersChanged)
    Q_PROPERTY(QStringList payStatusLabels READ payStatusLabels CONSTANT)
    Q_PROPERTY(QStringList payTypeLabels READ payTypeLabels CONSTANT)
    // "2024年3月8日 - 2024年3月15日"
    Q_PROPERTY(QString dateBarText READ dateBarText NOTIFY rangeChanged)
    // "共" + total + "条记录"
    Q_PROPERTY(QString countText READ countText NOTIFY countChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)

public:
    void onInit() override;

    // Back on the page (its route on top again, or the program in front again) while the page is shown.
    void onResume() override;
    void onPause() override;

    QString payStatus() const { return m_payStatus; }
    QString payType() const { return m_payType; }
    int payStatusRow() const;
    int payTypeRow() const;
    QStringList payStatusLabels() const;
    QStringList payTypeLabels() const;
    QString dateBarText() const;
    QString countText() const;
    int selectedRow() const;

    // GET "/order/list" for the page number, filters and days; resetStart: from page 1.
    QCoro::Task<void> refreshOrderList(bool resetStart = false);
    // GET "/order/<number>" into the selected order's detail; answers for an order no longer chosen are
    // dropped.
    QCoro::Task<void> fetchOrderDetail(QString merOrderNo);

    Q_INVOKABLE void reload(bool resetStart = false);
    Q_INVOKABLE void choosePayStatus(int row);
    Q_INVOKABLE void choosePayType(int row);
    // A filter menu opened or closed (0: pay status, 1: pay type).
    Q_INVOKABLE void menuToggled(int index, bool open);
    // The stepper asks for this page.
    Q_INVOKABLE void changePage(int pageNum);
    // "刷新": page 1 again.
    Q_INVOKABLE void refreshFirstPage();
    Q_INVOKABLE void chooseOrder(int row);
    // "选择订单日期": a new calendar each time; returns the dialog's entry.
    Q_INVOKABLE int showDateDialog();
    // The calendar reported a range of days.
    void rangeChosen(const QDate& start, const QDate& end);
    // The layout now shows this page.
    void pageShown();

    static QString dayText(const QDate& date);

Q_SIGNALS:
    void filtersChanged();
    void rangeChanged();
    void countChanged();
    void selectedRowChanged();

private:
    OrderState& state() const;
    LayoutState& layout() const;
    bool shown() const;
    void chooseFilter(QString& filter, const QString& value);

    QString m_payStatus = QStringLiteral("all");
    QString m_payType = QStringLiteral("all");
    quint64 m_reloads = 0;
    QString m_pendingPath;  // the query of the latest reload while it is out
    quint64 m_details = 0;
    int m_dateDialog = 0;
};

PLATTIX_QML_SINGLETON(OrderLogic);
