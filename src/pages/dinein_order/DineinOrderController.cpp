/*
 * Drives the page for one table's order: it turns the current order held in LayoutState into
 * grouped rows and panel texts, and runs the cashier's actions on that order. The order itself
 * isn't kept here; a reload or a dish return writes it to LayoutState, whose change signal leads
 * to orderArrived, which sorts the lines, rebuilds the rows and notifies the view. The table comes
 * from the route's argument. Requests are coroutines that can outlive the page, so after each wait
 * they check the Registry before touching members. m_changing keeps a dish return and a close from
 * overlapping.
 */
#include "DineinOrderController.h"

#include "components/kit/BrnDialog.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "core/support/OptionalText.h"
#include "flows/Cart.h"
#include "http/OrderApi.h"
#include "http/TableApi.h"
#include "models/OrderCodes.h"
#include "session/LayoutState.h"
#include "utils/StatusTagColor.h"
#include "utils/TicketPrinter.h"
#include "utils/ToastUtil.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// onReady finds its own page by this name, so it has to match the route the page is opened under.
const QString kRoute = QStringLiteral("/dineinOrder");

QString amount(const std::optional<Num>& value) {
    return value ? QString::fromStdString(OrderCodes::amountText(*value)) : QString();
}

// No placement and placement 0 both read as the first placement; 2 gives "加菜-2".
QString heading(const std::optional<int64_t>& placement) {
    return !placement || *placement == 0 ? QStringLiteral("首次落单")
                                         : QStringLiteral("加菜-") + QString::number(*placement);
}

// "V,A,B": the variant, then each chosen value.
QString variantText(const OrderDetail& line) {
    QStringList parts;
    if (line.goodsSuk) {
        parts.append(QString::fromStdString(line.goodsSuk->skuName));
    }
    for (const GoodsAttr& value : line.goodsAttrs.value_or(std::vector<GoodsAttr>{})) {
        parts.append(QString::fromStdString(value.valueName));
    }
    return parts.join(QLatin1Char(','));
}

}  // namespace

// ---- pure rules ----

std::optional<int64_t> DineinOrderController::placementOf(const Json& ext1) {
    // Integers return directly and keep their full 64-bit range; reals and texts go through a
    // double and the checks at the end. So 2.0 and "2" give 2, while 2.5, "abc" and null give
    // nothing.
    double value = 0;
    if (ext1.is_number_integer()) {
        return ext1.get<int64_t>();
    }
    if (ext1.is_number_float()) {
        value = ext1.get<double>();
    } else if (ext1.is_string()) {
        Num parsed;
        if (!parseDecimal(ext1.get<std::string>(), parsed)) {
            return std::nullopt;
        }
        value = parsed.toDouble();
    } else {
        return std::nullopt;
    }
    // A double holds whole numbers exactly only up to about 9.007e15, so anything above 9e15 is
    // refused rather than rounded to a neighbour. The finite test also keeps the cast below
    // defined.
    if (!std::isfinite(value) || value != std::trunc(value) || std::abs(value) > 9e15) {
        return std::nullopt;
    }
    return int64_t(value);
}

int DineinOrderController::nextBatchNo(const std::optional<std::vector<OrderDetail>>& lines) {
    if (!lines || lines->empty()) {
        return 0;
    }
    // Starting at 1 means lines without a placement, or with placement 0, lead to batch 1.
    // Placements 0, 1 and 3 lead to 4: gaps are not filled.
    int64_t next = 1;
    for (const OrderDetail& line : *lines) {
        const std::optional<int64_t> placement = placementOf(line.ext1);
        if (placement && *placement >= next) {
            next = *placement + 1;
        }
    }
    // Capped before narrowing, since a placement can be larger than an int.
    return int(std::min<int64_t>(next, std::numeric_limits<int>::max()));
}

QList<OrderLineRow> DineinOrderController::buildOrderListGrouping(std::vector<OrderDetail>& lines) {
    const auto key = [](const OrderDetail& line) {
        return placementOf(line.ext1).value_or(std::numeric_limits<int64_t>::max());
    };
    // Stability keeps the lines of one placement in the order they came, and makes sorting an
    // already sorted list a no-op, which orderArrived relies on to stop calling itself.
    std::stable_sort(lines.begin(), lines.end(),
                     [&key](const OrderDetail& a, const OrderDetail& b) { return key(a) < key(b); });
    QList<OrderLineRow> rows;
    QString shownHeading;
    for (size_t i = 0; i < lines.size(); ++i) {
        const OrderDetail& line = lines[i];
        const QString title = heading(placementOf(line.ext1));
        if (i == 0 || title != shownHeading) {
            OrderLineRow row;
            row.heading = true;
            row.text = title;
            rows.append(row);
            shownHeading = title;
        }
        OrderLineRow row;
        row.line = int(i);
        row.name = QString::fromStdString(line.goodsName);
        row.variant = variantText(line);
        row.price = QStringLiteral("￥") + QString::fromStdString(line.goodsAmt);
        row.quantity = QString::fromStdString(numberText(line.goodsSum));
        row.subtotal = QStringLiteral("￥") + QString::fromStdString(numberText(line.goodsSumAmt));
        rows.append(row);
    }
    return rows;
}

// The quantity may be fractional, so it is cut to whole portions: value 5 of 3 gives 3, value 3 of
// 2.5 gives 2, value 0 gives 1. It is cast only when it does not exceed the count, so a huge
// quantity never reaches the int conversion.
int DineinOrderController::clampMinusCount(int value, double goodsSum) {
    int count = std::max(value, 1);
    if (goodsSum <= count) {
        count = int(std::trunc(goodsSum));
    }
    return std::max(count, 1);
}

// ---- state ----

void DineinOrderController::onInit() {
    connect(&layout(), &LayoutState::currentOrderChanged, this, &DineinOrderController::orderArrived);
    // The panel mixes fields of the table and of the order, so a new table has to refresh it as
    // well.
    connect(this, &DineinOrderController::tableChanged, this, &DineinOrderController::panelChanged);
    // Dishes added to some other order are ignored; only a matching number reloads the one shown
    // here.
    connect(&cart(), &Cart::goodsAdded, this, [this](const QString& number) {
        if (order().merOrderNo && number.toStdString() == *order().merOrderNo) {
            refresh();
        }
    });
    // An order may have been set before the connection above existed, so it is taken over here
    // once.
    orderArrived();
}

void DineinOrderController::onReady() {
    Navigator& navigator = Navigator::instance();
    const RouteRef page = navigator.pageNamed(kRoute);
    // Kept for confirmClose, which closes this page by its id. Without a TableStatus argument the
    // table stays the empty one.
    m_routeId = page.id;
    const QVariant argument = navigator.argumentOf(page.id);
    if (argument.canConvert<TableStatus>()) {
        setTable(argument.value<TableStatus>());
    }
    Log::d(QString::fromStdString(m_table.toJson().dump()));
    orderArrived();
}

LayoutState& DineinOrderController::layout() const {
    return Registry::instance().get<LayoutState>();
}

Cart& DineinOrderController::cart() const {
    return Registry::instance().get<Cart>();
}

const OrderInf& DineinOrderController::order() const {
    return layout().currentOrder();
}

void DineinOrderController::orderArrived() {
    OrderInf sorted = order();
    if (sorted.orderDetailList) {
        m_rows = buildOrderListGrouping(*sorted.orderDetailList);
        // When sorting moved something, the sorted copy is stored and the nested call emits the
        // signals; returning here avoids emitting them twice. In that nested call the order equals
        // its sorted copy, so the recursion ends.
        if (!(sorted == order())) {
            // The lines stay in this order (a later print shows them so); this calls back once more.
            layout().setCurrentOrder(std::move(sorted));
            return;
        }
    } else {
        m_rows.clear();
    }
    Q_EMIT orderChanged();
    Q_EMIT panelChanged();
}

int DineinOrderController::lineCount() const {
    return order().orderDetailList ? int(order().orderDetailList->size()) : 0;
}

bool DineinOrderController::paid() const {
    return OrderCodes::isPaid(order().payStatus);
}

// Number, time, table name and guests come from the table; the payment tag and the amounts come
// from the current order. A change of either source must therefore emit panelChanged.
DineinOrderPanel DineinOrderController::panel() const {
    const OrderInf& shown = order();
    const StatusTag tag =
        OrderCodes::buildPayStatusWidget(shown.payStatus.value_or(""), shown.payType.value_or(""));
    const std::optional<std::string> created =
        m_table.orderCreateTime ? std::optional<std::string>(std::to_string(*m_table.orderCreateTime))
                                : std::nullopt;
    DineinOrderPanel panel;
    panel.orderNo = optionalText(m_table.merOrderNo);
    panel.orderTime = QString::fromStdString(OrderCodes::formatt(created));
    panel.payTag = QString::fromStdString(tag.text + tag.secondText);
    panel.payColor = statusTagColor(tag.role);
    panel.tableName = tableName();
    panel.guests = m_table.userNum ? QString::number(*m_table.userNum) : QString();
    panel.sumAmt = amount(shown.orderSumAmt);
    panel.discountAmt = amount(shown.discountAmt);
    panel.orderAmt = amount(shown.orderAmt);
    return panel;
}

// ---- operations ----

QCoro::Task<void> DineinOrderController::refreshOrder() {
    // Remembered before the wait, so the answer can be matched with the order on screen when it
    // arrives.
    const std::optional<std::string> shown = order().merOrderNo;
    QString number = optionalText(shown);
    Log::d(QStringLiteral("refreshOrder") + number);
    QPointer<DineinOrderController> self(this);
    ApiResult<OrderInf> found = co_await OrderApi::get(number);
    // The Registry check has to come first: once the controller is gone, order() may no longer be
    // called on it.
    if (!Registry::instance().holds(self.data()) || order().merOrderNo != shown) {
        co_return;  // the view closed, or it shows another order now
    }
    if (!found || !found.data) {
        ToastUtil::showFailToast(found.message);
        co_return;
    }
    ToastUtil::showSuccessToast(QStringLiteral("刷新成功"));
    // The cart takes the lines as received; its totals are left alone.
    if (found.data->orderDetailList) {
        cart().takeOrderLines(*found.data->orderDetailList, false);
        cart().state().cartList().refresh();
    }
    // Moved out last, because the cart reads the lines from the same answer above. Setting the
    // order also triggers orderArrived, which sorts the lines and rebuilds the rows.
    layout().setCurrentOrder(std::move(*found.data));
}

void DineinOrderController::refresh() {
    ErrorHelper::spawn(refreshOrder(), "refresh table order");
}

void DineinOrderController::addGoods() {
    if (paid()) {
        ToastUtil::showFailToast(QStringLiteral("该订单已支付"));
        return;
    }
    if (m_changing) {
        return;
    }
    // Taken from the order's own lines, not the cart's: a highest placement of 2 gives batch 3, an
    // order without lines gives 0.
    const int batch = nextBatchNo(order().orderDetailList);
    CartState& cartState = cart().state();
    cart().emptyLines();
    cartState.setPageMode(CartState::PageMode::AddGoods);
    cartState.setAddBatchNo(batch);
    // The dishes go to this order, whatever the cart held before.
    cartState.setMerOrderNo(optionalText(order().merOrderNo));
    Navigator::instance().push(QStringLiteral("/snake"));
}

// An order without lines gets the "no dishes" message even when it is marked paid. While a return
// or close is out, the tap does nothing.
void DineinOrderController::checkout() {
    if (hasLines() && paid()) {
        ToastUtil::showToast(QStringLiteral("已结账"));
    } else if (!hasLines()) {
        ToastUtil::showToast(QStringLiteral("还没有添加菜品"));
    } else if (!m_changing) {
        Navigator::instance().push(QStringLiteral("/checkout"));
    }
}

void DineinOrderController::changeMinusCount(int value, double goodsSum) {
    setMinusCount(clampMinusCount(value, goodsSum));
}

// Returns 0 when no dialog opens: the order is paid, a change is out, or the index is outside the
// sorted lines.
int DineinOrderController::showMinusDialog(int lineIndex) {
    if (paid()) {
        ToastUtil::showToast(QStringLiteral("订单已支付，不可退菜"));
        return 0;
    }
    if (m_changing || lineIndex < 0 || lineIndex >= lineCount()) {
        return 0;
    }
    // A copy, since the current order can be replaced or re-sorted while the dialog is open and
    // the index would then point at another line.
    const OrderDetail line = (*order().orderDetailList)[size_t(lineIndex)];
    // Within the line's quantity from the start, whatever the last dialog left.
    changeMinusCount(m_minusCount, line.goodsSum);
    // Limited to 1e6 before the cast, so the conversion to int cannot overflow; a quantity of 2.5
    // allows 2.
    const int highest = std::max(1, int(std::min<double>(std::trunc(line.goodsSum), 1e6)));
    // Shared because the callbacks need the dialog's id, which is known only after showStepper has
    // returned.
    auto dialogId = std::make_shared<int>(0);
    QPointer<DineinOrderController> self(this);
    *dialogId = BrnDialog::showStepper(
        QString::fromStdString(line.goodsName), QStringLiteral("退菜份数"), m_minusCount, 1, highest,
        {QStringLiteral("取消"), QStringLiteral("确定")},
        [self, dialogId, line](int index) {
            if (!Registry::instance().holds(self.data())) {
                return;
            }
            if (index == 0) {
                Navigator::instance().close(*dialogId);
                ToastUtil::showToast(QStringLiteral("取消"));
            } else if (!self->m_changing) {
                // The dialog stays open here; minusOrderDetail closes it on success, so after a
                // failure the cashier can confirm again.
                ErrorHelper::spawn(self->minusOrderDetail(line, self->m_minusCount, *dialogId),
                                   "dish return");
            }
        },
        [self, dialogId, goodsSum = line.goodsSum](int value) {
            if (Registry::instance().holds(self.data())) {
                self->changeMinusCount(value, goodsSum);
                // Writes the clamped count back, so the stepper shows the same number that a
                // confirm will send.
                BrnDialog::setStepperValue(*dialogId, self->m_minusCount);
            }
        });
    return *dialogId;
}

QCoro::Task<void> DineinOrderController::minusOrderDetail(OrderDetail line, int count, int dialogId) {
    if (m_changing) {
        co_return;
    }
    m_changing = true;
    QPointer<DineinOrderController> self(this);
    // This copy, with the table's name added, is also what the ticket prints from later, so the
    // ticket does not depend on the page or on an order that replaced this one.
    OrderInf shown = order();
    shown.tableName = m_table.tableName;
    layout().setCurrentOrder(shown);
    const QString number = optionalText(shown.merOrderNo);
    Log::d(QStringLiteral("minusOrderDetail orderDetail: ") + QString::fromStdString(line.toString()));
    Log::d(QStringLiteral("minusOrderDetail value: ") + QString::number(count));
    Log::d(QStringLiteral("minusOrderDetail merOrderNo: ") + number);
    // Has to be set before the line is copied and before idFor sees it, so that the request, its
    // id and the ticket all carry the same count.
    line.minusGoodsSum = count;
    // Who returned it: the ticket names the cashier of this login, whenever the answer comes.
    const QString nickName = layout().nickName();
    QString path = number;
    OrderDetail sent = line;
    QByteArray requestId = m_minusId.idFor(OrderApi::minusPath(number), line.toJson());
    const ApiResult<Done> taken =
        co_await OrderApi::minus(std::move(path), std::move(sent), std::move(requestId));
    // The page may have gone meanwhile (a tap beside the dialog, "返回"): the answer still counts.
    const bool shownStill = Registry::instance().holds(self.data());
    // The members are touched only while the controller is still registered. This runs before the
    // failure branch, so a failed return also settles the id and lets the next change start.
    if (shownStill) {
        m_minusId.settle(taken.ok, taken.code);
        m_changing = false;
    }
    if (!taken) {
        ToastUtil::showFailToast(taken.message);
        co_return;
    }
    // The service took the dishes back: their ticket prints whatever the cashier did meanwhile.
    TicketPrinter::printMinusGoods(shown, line, nickName);
    Navigator::instance().close(dialogId);
    ToastUtil::showSuccessToast(QStringLiteral("退菜成功"));
    if (shownStill) {
        co_await refreshOrder();
    }
}

QString DineinOrderController::closeQuestion() const {
    // An order with dishes and not paid is voided by this: the cashier is told what is still owed.
    if (hasLines() && !paid()) {
        // A missing amount counts as 0; 88.5 is shown as "￥88.50".
        const double owed = order().orderAmt ? order().orderAmt->toDouble() : 0.0;
        return QStringLiteral("该桌还有未支付金额 ￥%1，确认撤单并清台？")
            .arg(QString::number(twoDecimalRounding(owed), 'f', 2));
    }
    return QStringLiteral("确认切换餐桌为空闲？");
}

// Returns 0 without asking while another change is out. The answer checks m_changing again, since
// a change may have started while the question was open.
int DineinOrderController::closeOrder() {
    if (m_changing) {
        return 0;
    }
    auto dialogId = std::make_shared<int>(0);
    QPointer<DineinOrderController> self(this);
    *dialogId =
        BrnDialog::show(closeQuestion(), QString(), {QStringLiteral("取消"), QStringLiteral("确定")},
                        [self, dialogId](int index) {
                            if (index == 0) {
                                Navigator::instance().close(*dialogId);
                            } else if (Registry::instance().holds(self.data()) && !self->m_changing) {
                                ErrorHelper::spawn(self->confirmClose(*dialogId), "close table order");
                            }
                        });
    return *dialogId;
}

QCoro::Task<void> DineinOrderController::confirmClose(int dialogId) {
    // Not tested here: closeOrder's callback has already made sure that no other change is out.
    m_changing = true;
    const int loadingId = ToastUtil::showLoading(QStringLiteral("正在关闭订单"));
    const QString ordered =
        m_table.merOrderNo ? QString::fromStdString(*m_table.merOrderNo) : QStringLiteral("null");
    Log::d(QStringLiteral("tableInd:") + QString::number(m_table.tableInd) + QStringLiteral(",merOrderNo:") +
           ordered);
    QPointer<DineinOrderController> self(this);
    // Copied before the wait, as the controller may be gone when the page is to be closed.
    const int pageId = m_routeId;
    std::optional<std::string> number = m_table.merOrderNo;
    const ApiResult<Done> freed = co_await TableApi::offOrder(m_table.tableInd, std::move(number));
    // The question and the loading notice go on either outcome, so after a failure the cashier
    // starts again from closeOrder.
    Navigator::instance().close(dialogId);
    ToastUtil::hideLoading(loadingId);
    if (!freed) {
        ToastUtil::showFailToast(freed.message);
        if (Registry::instance().holds(self.data())) {
            // Released only on failure. After success it stays set while the page closes, so no
            // further change starts on the freed table.
            m_changing = false;
        }
        co_return;
    }
    ToastUtil::showSuccessToast(QStringLiteral("关闭成功"));
    // Last: closing the page removes this controller.
    Navigator::instance().close(pageId);
}

void DineinOrderController::printOrder1() {
    Log::d(QStringLiteral("printOrder") + QString::fromStdString(maskedForLog(order().toJson()).dump()));
    TicketPrinter::printOrder(order(), layout().nickName(), PrintQueue::Kind::prePrint);
}

void DineinOrderController::reprint() {
    ErrorHelper::spawn(reprintCloudOrder(), "kitchen reprint");
}

// Uses no member after the wait, so it needs no check that the page is still open, and its toast
// appears either way. It leaves the order unchanged and so ignores m_changing.
QCoro::Task<void> DineinOrderController::reprintCloudOrder() {
    QString number = optionalText(order().merOrderNo);
    const ApiResult<Done> sent = co_await OrderApi::reprint(std::move(number));
    if (sent) {
        ToastUtil::showSuccessToast(QStringLiteral("补打成功"));
    } else {
        ToastUtil::showFailToast(sent.message);
    }
}

void DineinOrderController::copyOrderNumber() {
    // The clipboard pointer is tested before use; the number copied is the table's, the same one
    // the panel shows.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(optionalText(m_table.merOrderNo));
    }
    ToastUtil::showToast(QStringLiteral("订单号已复制"));
}
