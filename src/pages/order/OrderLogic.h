#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/ListModel.h"
#include "core/base/PageStateMixin.h"
#include "core/base/Registry.h"
#include "http/HttpApi.h"
#include "models/OrderInf.h"
#include "models/OrderInfFull.h"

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
    // The chosen order's panel: its texts and which buttons it offers.
    Q_PROPERTY(QString detailNumberText READ detailNumberText NOTIFY detailChanged)
    Q_PROPERTY(QString detailTableText READ detailTableText NOTIFY detailChanged)
    Q_PROPERTY(QString lineCountText READ lineCountText NOTIFY detailChanged)
    Q_PROPERTY(QString orderSumText READ orderSumText NOTIFY detailChanged)
    Q_PROPERTY(QString discountText READ discountText NOTIFY detailChanged)
    Q_PROPERTY(QString paidAmountText READ paidAmountText NOTIFY detailChanged)
    Q_PROPERTY(bool canCheckout READ canCheckout NOTIFY detailChanged)
    Q_PROPERTY(bool canRefundAll READ canRefundAll NOTIFY detailChanged)
    Q_PROPERTY(bool paidByBalance READ paidByBalance NOTIFY detailChanged)
    Q_PROPERTY(bool showRefundRecords READ showRefundRecords NOTIFY detailChanged)
    Q_PROPERTY(bool refundRecordsEnabled READ refundRecordsEnabled NOTIFY detailChanged)
    Q_PROPERTY(ListModel* detailLines READ detailLinesModel CONSTANT)
    // A refund is asked for or on its way: the refund buttons do nothing meanwhile.
    Q_PROPERTY(bool refunding READ refunding NOTIFY refundingChanged)

public:
    OrderLogic();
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

    // ---- the chosen order (its panel, refunds and reprints) ----
    QString detailNumberText() const;
    QString detailTableText() const;
    QString lineCountText() const;
    QString orderSumText() const;
    QString discountText() const;
    QString paidAmountText() const;
    bool canCheckout() const;
    bool canRefundAll() const;
    bool paidByBalance() const;
    bool showRefundRecords() const;
    bool refundRecordsEnabled() const;
    ListModel* detailLinesModel() { return &m_lines; }
    bool refunding() const;

    Q_INVOKABLE void copyOrderNumber();
    // "结账": the chosen order becomes the current one, then the checkout.
    Q_INVOKABLE void checkout();
    // "整单退款": paid orders only, after the numeric password; returns the keypad (0: none).
    Q_INVOKABLE int refundCheck();
    QCoro::Task<void> refundTotal(OrderInfFull order, int padId);
    // "点击退款" on a line: its share of what was paid, in a dialog; returns the dialog (0: none).
    Q_INVOKABLE int refundGoodsDetail(int line);
    // "确认退款" in that dialog.
    int confirmDishRefund(int dialogId, OrderInfFull order, int line, QString amount);
    QCoro::Task<void> refundDish(OrderInfFull order, int line, QString amount, int dialogId, int padId);
    Q_INVOKABLE void showRefundList();
    QCoro::Task<void> fetchRefundList(OrderInfFull order);
    // "前台补打" on the counter printer, "后厨补打" by the service.
    Q_INVOKABLE void printFront();
    Q_INVOKABLE void reprintCloudOrder();
    // The settlement ticket's record of an order detail.
    static OrderInf ticketOrder(const OrderInfFull& detail);
    // The SKU tag of a line: its skuName, "套餐" when it has none, "" without a JSON object.
    static QString skuTag(const std::optional<std::string>& goodsSuk);

Q_SIGNALS:
    void filtersChanged();
    void rangeChanged();
    void countChanged();
    void selectedRowChanged();
    void detailChanged();
    void refundingChanged();

private:
    OrderState& state() const;
    LayoutState& layout() const;
    bool shown() const;
    void chooseFilter(QString& filter, const QString& value);
    std::vector<RecordList<OrderDetailList>::Role> lineRoles();
    void setRefunding(bool refunding);
    // The settings page, where the numeric password is set.
    void showSettings();
    // The keypad, when none is open and no refund is out.
    int askPassword(std::function<void(int padId)> action);

    QString m_payStatus = QStringLiteral("all");
    QString m_payType = QStringLiteral("all");
    quint64 m_reloads = 0;
    QString m_pendingPath;  // the query of the latest reload while it is out
    quint64 m_details = 0;
    int m_dateDialog = 0;
    RecordList<OrderDetailList> m_lines;
    bool m_refunding = false;
    int m_padId = 0;
    // A refund tried again after no answer is the same refund.
    RetryId m_refundId;
};

PLATTIX_QML_SINGLETON(OrderLogic);
