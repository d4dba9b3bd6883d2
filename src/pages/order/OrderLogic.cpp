/*
 * Runs the order page: the filtered, paged list and the detail of the chosen order. Filters, dates
 * and page number are combined into one query by refreshOrderList(), whose answer goes into the
 * shared LayoutState, while the selection and its detail live in OrderState. Signals from both
 * states tell the views what to read again. Each request takes a number from a counter, and an
 * answer whose number is no longer the latest is dropped. The end of a session raises both
 * counters, so late answers cannot fill the next login's page.
 */
#include "OrderLogic.h"

#include "OrderState.h"
#include "components/ScreenUtil.h"
#include "components/kit/BrnCalendar.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Clock.h"
#include "core/support/Log.h"
#include "core/support/ScopeGuard.h"
#include "http/OrderApi.h"
#include "models/OrderCodes.h"
#include "session/LayoutState.h"
#include "session/Session.h"
#include "utils/ToastUtil.h"

#include <QLoggingCategory>
#include <QPointer>

#include <array>
#include <utility>

Q_LOGGING_CATEGORY(lcOrderRoute, "route")

namespace {

using Filter = std::pair<const char*, const char*>;  // value, label

// The position in these tables is the row number the views use, so a value and its label must stay
// in one entry.
constexpr std::array<Filter, 4> kPayStatuses{{{"all", "全部"},
                                              {PayStatus::kUnpaid, "待支付"},
                                              {PayStatus::kPaid, "支付成功"},
                                              {"refund", "已退款（不含现金支付）"}}};
constexpr std::array<Filter, 5> kPayTypes{{{"all", "全部支付方式"},
                                           {PayType::kCode, "扫码支付"},
                                           {PayType::kCash, "现金支付"},
                                           {PayType::kBalance, "余额支付"},
                                           {"miniapp", "小程序支付"}}};

template <size_t N>
int rowOf(const std::array<Filter, N>& filters, const QString& value) {
    for (size_t i = 0; i < N; ++i) {
        if (value == QLatin1String(filters[i].first)) {
            return int(i);
        }
    }
    // A value that is in no table has no row, and callers get -1.
    return -1;
}

template <size_t N>
QStringList labelsOf(const std::array<Filter, N>& filters) {
    QStringList labels;
    for (const Filter& filter : filters) {
        // Labels hold Chinese text and are decoded as UTF-8.
        labels.append(QString::fromUtf8(filter.second));
    }
    return labels;
}

}  // namespace

void OrderLogic::onInit() {
    Log::d(QStringLiteral("order logic init"));
    LayoutState& shared = layout();
    connect(&shared, &LayoutState::orderPagingChanged, this, &OrderLogic::countChanged);
    connect(&shared, &LayoutState::pageSizeChosen, this, [this] { reload(); });
    // The row depends on the list and on the selection, so a change of either one is passed on.
    connect(&shared.orderList(), &ListModel::refreshed, this, &OrderLogic::selectedRowChanged);
    connect(&state(), &OrderState::selectedOrderChanged, this, &OrderLogic::selectedRowChanged);
    connect(&state(), &OrderState::selectedOrderDetailChanged, this, [this] {
        // A detail without lines empties the model, so the previous order's lines do not remain.
        m_lines.assign(
            state().selectedOrderDetail().orderDetailList.value_or(std::vector<OrderDetailList>{}));
        Q_EMIT detailChanged();
    });
    connect(&state(), &OrderState::selectedOrderChanged, this, [this] {
        m_lines.refresh();
        Q_EMIT detailChanged();
    });
    // The filters go back to "all"; answers still on their way are the ended login's.
    connect(&Session::instance(), &Session::ended, this, [this] {
        m_payStatus = m_payType = QStringLiteral("all");
        // Raising the counters is what discards the requests under way: their own number no longer
        // matches when the answer comes.
        ++m_reloads;
        ++m_details;
        // The scope guard of the old reload no longer clears this, as its number is outdated. Left
        // in place, the path would make the next login's first identical query look as if it were
        // already running.
        m_pendingPath.clear();
        Q_EMIT filtersChanged();
    });
    connect(&state(), &OrderState::pickedStartChanged, this, &OrderLogic::rangeChanged);
    connect(&state(), &OrderState::pickedEndChanged, this, &OrderLogic::rangeChanged);
    // The layout's page view follows the menu index: a switch to this page on a wide screen starts at
    // page 1.
    connect(&shared, &LayoutState::menuIndexChanged, this, [this] {
        // The signal comes for every menu change, so switches to other pages are filtered out.
        if (shown()) {
            pageShown();
        }
    });
}

OrderState& OrderLogic::state() const {
    return Registry::instance().get<OrderState>();
}

LayoutState& OrderLogic::layout() const {
    return Registry::instance().get<LayoutState>();
}

bool OrderLogic::shown() const {
    return layout().shows(PageKind::orderList);
}

// ---- lifecycle ----

void OrderLogic::onResume() {
    if (!shown()) {
        return;  // the layout shows another page: nothing of ours came back into view
    }
    // The id stays set while the dialog is open and is used up here once, so a later return to the
    // page reloads again.
    if (m_dateDialog != 0 && !Navigator::instance().isOpen(m_dateDialog)) {
        // Our own date dialog closed: "确定" reloads by itself, "取消" keeps the list.
        m_dateDialog = 0;
        return;
    }
    qCDebug(lcOrderRoute).noquote() << QStringLiteral("order 页面被恢复");
    reload();
}

void OrderLogic::onPause() {
    qCDebug(lcOrderRoute).noquote() << QStringLiteral("order 页面被暂停");
}

void OrderLogic::pageShown() {
    // On a small screen the page number and the list stay as they are.
    if (ScreenUtil::instance().smallScreen()) {
        return;
    }
    state().setPageNum(1);
    reload();
}

// ---- the list ----

void OrderLogic::reload(bool resetStart) {
    ErrorHelper::spawn(refreshOrderList(resetStart), "refresh orders");
}

// Builds the query, skips it if the same one is running, and otherwise replaces whatever reload
// came before. Only the latest reload may touch the list, the paging or the page number once its
// answer is there.
QCoro::Task<void> OrderLogic::refreshOrderList(bool resetStart) {
    if (resetStart) {
        state().setPageNum(1);
    }
    // One reading serves both ends of the range; two readings around midnight could fall on
    // different days.
    const QDateTime now = Clock::now();
    OrderListQuery query;
    query.payType = m_payType;
    query.pageSize = layout().pageSize();
    query.pageNum = state().pageNum();
    query.start = state().rangeStart(now);
    query.end = state().rangeEnd(now);
    query.payStatus = m_payStatus;
    Q_EMIT rangeChanged();  // the last seven days move with the clock
    const QString path = OrderApi::listQuery(query);
    // The path stands for the whole query. A second tap for page 2 stops here, while a request for
    // page 3 has another path and takes over from the running one.
    if (path == m_pendingPath) {
        co_return;  // the same page is already on its way
    }
    // If reload 5 asks for page 2 and reload 6 for page 3, the answer to 5 finds the counter at 6
    // and is dropped, even when it arrives last. Its guard also sees the mismatch and leaves the
    // path of reload 6 in place.
    const quint64 reload = ++m_reloads;
    m_pendingPath = path;
    // The dialog open now goes with the new list; one opened while the list is on its way stays.
    Navigator& navigator = Navigator::instance();
    // Zero unless an overlay is the topmost entry at this moment. The id is kept so that, after
    // the wait, only this same dialog can be closed.
    const int openDialog = navigator.topEntry().id == navigator.topOverlay() ? navigator.topOverlay() : 0;
    QPointer<OrderLogic> self(this);
    // The pending query goes when the reload that set it ends, however it ends.
    const ScopeGuard pending([self, reload] {
        if (self && self->m_reloads == reload) {
            self->m_pendingPath.clear();
        }
    });
    ApiResult<OrderPaging> page = co_await OrderApi::list(std::move(query));
    // Must come before any member is used: the object may have been destroyed during the wait.
    if (!self || reload != m_reloads) {
        co_return;  // a newer reload is under way
    }
    if (!page) {
        Log::d(QStringLiteral("订单列表加载失败: ") + page.message);
        // The list and paging are left untouched, so the rows of the last successful load stay on
        // screen.
        ToastUtil::showFailToast(page.message);
        // The stepper goes back to the page whose rows are still shown.
        const int64_t shownPage = layout().orderPaging().pageNum;
        if (shownPage > 0) {
            state().setPageNum(int(shownPage));
        }
        co_return;
    }
    // Only over this page: a page, or what covers another page, stays.
    if (openDialog != 0 && navigator.topEntry().id == openDialog && shown() && !pageRoute().isNull() &&
        navigator.topPage() == pageRoute()) {
        navigator.maybePopOverlay();
    }
    // Copied before the paging is moved away on the next line, since the list is part of it.
    layout().orderList().assign(page.data->list);
    layout().setOrderPaging(std::move(*page.data));
}

void OrderLogic::changePage(int pageNum) {
    if (pageNum <= 0) {
        return;
    }
    const OrderPaging& paging = layout().orderPaging();
    // Judged by the last loaded paging. With 3 pages and no next one, page 4 gives the toast while
    // page 2 still loads. As long as a next page is reported, the page count is not consulted.
    if (!paging.hasNextPage && paging.pages < pageNum) {
        ToastUtil::showToast(QStringLiteral("没有更多订单了~"));
        return;
    }
    state().setPageNum(pageNum);
    reload();
}

void OrderLogic::refreshFirstPage() {
    state().setPageNum(1);
    reload();
}

// ---- filters ----

int OrderLogic::payStatusRow() const {
    return rowOf(kPayStatuses, m_payStatus);
}

int OrderLogic::payTypeRow() const {
    return rowOf(kPayTypes, m_payType);
}

QStringList OrderLogic::payStatusLabels() const {
    return labelsOf(kPayStatuses);
}

QStringList OrderLogic::payTypeLabels() const {
    return labelsOf(kPayTypes);
}

void OrderLogic::chooseFilter(QString& filter, const QString& value) {
    filter = value;
    Q_EMIT filtersChanged();
    Log::d(QStringLiteral("选择：") + value);
    // Restarts at page 1, since a page number counted under the old filter need not exist under
    // the new one.
    reload(true);
}

void OrderLogic::choosePayStatus(int row) {
    // Rows outside the table are ignored, including the -1 that rowOf() gives for an unknown
    // value.
    if (row >= 0 && row < int(kPayStatuses.size())) {
        chooseFilter(m_payStatus, QString::fromUtf8(kPayStatuses[size_t(row)].first));
    }
}

void OrderLogic::choosePayType(int row) {
    if (row >= 0 && row < int(kPayTypes.size())) {
        chooseFilter(m_payType, QString::fromUtf8(kPayTypes[size_t(row)].first));
    }
}

void OrderLogic::menuToggled(int index, bool open) {
    Log::d((open ? QStringLiteral("打开第") : QStringLiteral("关闭第")) + QString::number(index) +
           QStringLiteral("个菜单"));
}

// ---- days ----

QString OrderLogic::dayText(const QDate& date) {
    // Numbers are not padded: month 3 is written as 3月, not 03月.
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

QString OrderLogic::dateBarText() const {
    const QDateTime now = Clock::now();
    return dayText(state().rangeStart(now)) + QStringLiteral(" - ") + dayText(state().rangeEnd(now));
}

QString OrderLogic::countText() const {
    return QStringLiteral("共") + QString::number(layout().orderPaging().total) + QStringLiteral("条记录");
}

int OrderLogic::showDateDialog() {
    // Created without a parent; the overlay's onClosed handler frees it, so the calendar lasts as
    // long as its dialog.
    auto* calendar = new BrnCalendar();
    QPointer<OrderLogic> self(this);
    // A pick goes into the state at once, which updates the date text; the list is not asked for
    // until the dialog is confirmed.
    calendar->setOnRangeChosen([self](const QDate& start, const QDate& end) {
        if (self) {
            self->rangeChosen(start, end);
        }
    });
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("orderDate");
    overlay.props = {{QStringLiteral("title"), QStringLiteral("选择订单日期")},
                     {QStringLiteral("calendar"), QVariant::fromValue<QObject*>(calendar)}};
    overlay.barrierDismissible = true;
    overlay.onAction = [self](int id, const QString& action, const QVariant&) {
        // Every action closes the dialog, and before the reload: otherwise the reload would record
        // it as the dialog to close with the new list.
        Navigator::instance().close(id);
        if (self && action == QLatin1String("confirm")) {
            self->reload();
        }
    };
    overlay.onClosed = [calendar](const QVariant&) { calendar->deleteLater(); };
    // Kept so that onResume() can tell a return from this dialog from any other return to the
    // page.
    m_dateDialog = Navigator::instance().showOverlay(std::move(overlay));
    return m_dateDialog;
}

void OrderLogic::rangeChosen(const QDate& start, const QDate& end) {
    state().setPickedStart(start);
    state().setPickedEnd(end);
    Log::d(QStringLiteral("选择日期：") + start.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" - ") + end.toString(QStringLiteral("yyyy-MM-dd")));
}

// ---- the chosen order ----

int OrderLogic::selectedRow() const {
    // An order without a number cannot be found again in the list, so it counts as no selection.
    const auto& number = state().selectedOrder().merOrderNo;
    if (!number) {
        return -1;
    }
    const auto& rows = layout().orderList().items();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Both sides are optional, and the number is known to be set here, so a row without one
        // never matches.
        if (rows[i].merOrderNo == number) {
            return int(i);
        }
    }
    return -1;
}

void OrderLogic::chooseOrder(int row) {
    const auto& rows = layout().orderList().items();
    if (row < 0 || row >= int(rows.size())) {
        return;
    }
    // Copied because rows refers to the live list, which may change while the selection's handlers
    // run.
    const OrderInf order = rows[size_t(row)];
    const QString number = QString::fromStdString(order.merOrderNo.value_or(""));
    Log::d(QStringLiteral("选择订单：") + number);
    state().setSelectedOrder(order);
    // Until its own answer, the panel shows no other order's detail.
    state().setSelectedOrderDetail(OrderInfFull{});
    ErrorHelper::spawn(fetchOrderDetail(number), "order detail");
}

QCoro::Task<void> OrderLogic::fetchOrderDetail(QString merOrderNo) {
    // Raised before the test for an empty number, so choosing an order without one also discards
    // the answer still on its way for the order before it.
    const quint64 ask = ++m_details;
    if (merOrderNo.isEmpty()) {
        co_return;  // no number, nothing to ask for
    }
    QPointer<OrderLogic> self(this);
    ApiResult<OrderInfFull> found = co_await OrderApi::detail(merOrderNo);
    if (!self || ask != m_details) {
        co_return;  // another order was chosen meanwhile
    }
    // A failure is only logged; the panel keeps the empty detail that chooseOrder() put there.
    if (!found) {
        Log::d(QStringLiteral("订单详情加载失败: ") + found.message);
        co_return;
    }
    // The state's change signal then fills m_lines through the handler connected in onInit().
    state().setSelectedOrderDetail(std::move(*found.data));
}
