#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/Registry.h"
#include "core/base/StateField.h"
#include "http/HttpApi.h"
#include "models/OrderInf.h"
#include "models/TableStatus.h"

#include <QCoroTask>
#include <QList>

class Cart;
class LayoutState;

// A row of the order's table: a placement's heading (its text), or a line with its index among the
// sorted lines and its texts.
struct OrderLineRow {
    Q_GADGET
    QML_VALUE_TYPE(orderLineRow)
    Q_PROPERTY(bool heading MEMBER heading)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(int line MEMBER line)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString variant MEMBER variant)
    Q_PROPERTY(QString price MEMBER price)
    Q_PROPERTY(QString quantity MEMBER quantity)
    Q_PROPERTY(QString subtotal MEMBER subtotal)

public:
    bool heading = false;
    QString text;
    int line = -1;  // none for a heading
    QString name;
    QString variant;
    QString price;
    QString quantity;
    QString subtotal;
    bool operator==(const OrderLineRow&) const = default;
};

// The order panel's texts; payColor is "" for the plain text colour.
struct DineinOrderPanel {
    Q_GADGET
    QML_VALUE_TYPE(dineinOrderPanel)
    Q_PROPERTY(QString orderNo MEMBER orderNo)
    Q_PROPERTY(QString orderTime MEMBER orderTime)
    Q_PROPERTY(QString payTag MEMBER payTag)
    Q_PROPERTY(QString payColor MEMBER payColor)
    Q_PROPERTY(QString tableName MEMBER tableName)
    Q_PROPERTY(QString guests MEMBER guests)
    Q_PROPERTY(QString sumAmt MEMBER sumAmt)
    Q_PROPERTY(QString discountAmt MEMBER discountAmt)
    Q_PROPERTY(QString orderAmt MEMBER orderAmt)

public:
    QString orderNo;
    QString orderTime;
    QString payTag;
    QString payColor;
    QString tableName;
    QString guests;
    QString sumAmt;
    QString discountAmt;
    QString orderAmt;
    bool operator==(const DineinOrderPanel&) const = default;
};

// The order of one table in use: its lines by placement, taking dishes back, reloading, reprints, adding
// dishes, the checkout and freeing the table. Registered while "/dineinOrder" is open, fresh each visit.
// One request that changes the order at a time.
class DineinOrderController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered while its page is open")
    Q_PROPERTY(QString tableName READ tableName NOTIFY tableChanged)
    // Lines, not portions.
    Q_PROPERTY(int lineCount READ lineCount NOTIFY orderChanged)
    // Headings and lines as the table shows them.
    Q_PROPERTY(QList<OrderLineRow> rows READ rows NOTIFY orderChanged)
    Q_PROPERTY(bool hasLines READ hasLines NOTIFY orderChanged)
    Q_PROPERTY(bool paid READ paid NOTIFY orderChanged)
    Q_PROPERTY(DineinOrderPanel panel READ panel NOTIFY panelChanged)
    Q_PROPERTY(int minusCount READ minusCount NOTIFY minusCountChanged)

    PLATTIX_STATE_FIELD(TableStatus, table, setTable) = TableStatus::empty();
    PLATTIX_STATE_FIELD(int, minusCount, setMinusCount) = 1;

public:
    void onInit() override;
    // Takes the route's table, logs it and shows the order.
    void onReady() override;

    QString tableName() const { return QString::fromStdString(m_table.tableName); }
    int lineCount() const;
    QList<OrderLineRow> rows() const { return m_rows; }
    bool hasLines() const { return lineCount() > 0; }
    bool paid() const;
    DineinOrderPanel panel() const;

    // GET "/order/<number>"; an answer for another order than the one shown is dropped.
    QCoro::Task<void> refreshOrder();
    Q_INVOKABLE void refresh();
    // "加菜": the quick cashier for the order's next batch.
    Q_INVOKABLE void addGoods();
    // "结账".
    Q_INVOKABLE void checkout();
    // "退菜" on the line at this index of the order's (sorted) lines: the count dialog; returns its entry.
    Q_INVOKABLE int showMinusDialog(int lineIndex);
    // The dialog's count, kept within [1, the line's quantity].
    void changeMinusCount(int value, double goodsSum);
    // POST "/order/<number>/minus" with the line carrying the count; then its ticket and a reload.
    QCoro::Task<void> minusOrderDetail(OrderDetail line, int count, int dialogId);
    // "切换为空闲餐桌": asks first (with the amount still owed when there is one); returns the question's
    // entry.
    Q_INVOKABLE int closeOrder();
    QString closeQuestion() const;
    QCoro::Task<void> confirmClose(int dialogId);
    // "前台打印": the settlement ticket at the counter.
    Q_INVOKABLE void printOrder1();
    // "后厨补打": POST "/order/reprint/<number>".
    Q_INVOKABLE void reprint();
    QCoro::Task<void> reprintCloudOrder();
    // "订单号": to the clipboard.
    Q_INVOKABLE void copyOrderNumber();

    // A line's placement: a whole number, as an integer, a real or a text; nothing otherwise.
    static std::optional<int64_t> placementOf(const Json& ext1);
    // The batch number of the next dishes: 0 without lines, else one above the highest placement (at least
    // 1).
    static int nextBatchNo(const std::optional<std::vector<OrderDetail>>& lines);
    // Sorts the lines by placement (none last, stable) and gives the rows: a heading per placement, then
    // its lines.
    static QList<OrderLineRow> buildOrderListGrouping(std::vector<OrderDetail>& lines);
    // The count of a dish return: at least 1, at most the line's whole quantity.
    static int clampMinusCount(int value, double goodsSum);

Q_SIGNALS:
    void tableChanged();
    void orderChanged();
    void panelChanged();
    void minusCountChanged();

private:
    LayoutState& layout() const;
    Cart& cart() const;
    const OrderInf& order() const;
    // The shown order changed: its lines sorted by placement, the rows anew.
    void orderArrived();

    QList<OrderLineRow> m_rows;
    int m_routeId = 0;
    bool m_changing = false;  // a dish return or the close is out
    // A dish return tried again after no answer takes the portions back once.
    RetryId m_minusId;
};

// The table order's controller for the view, while "/dineinOrder" is open.
PLATTIX_QML_LINK(DineinOrderLink, DineinOrderController);
