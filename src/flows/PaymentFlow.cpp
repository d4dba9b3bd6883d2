#include "PaymentFlow.h"

#include "Outbox.h"

#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "core/support/Masked.h"
#include "core/support/ScopeGuard.h"
#include "http/Connectivity.h"
#include "http/PaymentApi.h"
#include "models/OrderCodes.h"
#include "res/Themes.h"
#include "session/Session.h"
#include "utils/ToastUtil.h"

#include <QCoroSignal>
#include <QPointer>

namespace {

QString amountText(const Json& amount) {
    return QString::fromStdString(amount.is_string() ? amount.get<std::string>() : amount.dump());
}

}  // namespace

PaymentFlow::PaymentFlow(Mode mode, MemberLookup& lookup, Sale& sale, QObject* parent)
    : QObject(parent), m_mode(mode), m_lookup(lookup), m_sale(sale) {
    m_payCodeTimer.setSingleShot(true);
    m_payCodeTimer.setInterval(kDebounceMs);
    connect(&m_payCodeTimer, &QTimer::timeout, this, [this] {
        Log::d(QStringLiteral("执行动作: 付款码为 ") + Masked::payCode(inputText()));
        payment(inputText());
    });
    m_watchEnd.setSingleShot(true);
    connect(&m_watchEnd, &QTimer::timeout, this, [this] {
        Log::d(QStringLiteral("订单 %1 的扫码支付仍未确认，停止查询").arg(m_watch.merOrderNo()));
        m_watch.stop();
    });
    connect(&m_lookup, &MemberLookup::inputTextChanged, this, &PaymentFlow::inputTextChanged);
    // The popup's status follows its overlays, however they close.
    connect(&Navigator::instance(), &Navigator::stackChanged, this, &PaymentFlow::busyChanged);
    // Nothing of a sale outlives its login; the cart journal keeps what may still be paid.
    connect(&Session::instance(), &Session::ending, this, &PaymentFlow::reset);
}

QString PaymentFlow::merOrderNo() const {
    // After the payment the popup keeps the number it was paid for (the sale has moved on).
    return m_paySucceeded ? m_paidNumber : m_sale.merOrderNo();
}

bool PaymentFlow::waitingForCustomer() const {
    return m_waitingId != 0 && Navigator::instance().isOpen(m_waitingId);
}

QString PaymentFlow::statusText() const {
    const Navigator& navigator = Navigator::instance();
    if (!navigator.isOpen(m_payPopupId)) {
        return QString();
    }
    if (waitingForCustomer()) {
        return QStringLiteral("等待用户支付");
    }
    return m_payingId != 0 && navigator.isOpen(m_payingId) ? QStringLiteral("支付中") : QString();
}

int PaymentFlow::cancelEntry() const {
    const Navigator& navigator = Navigator::instance();
    if (waitingForCustomer()) {
        return m_waitingId;
    }
    // "支付中" offers "取消" at the counter (it closes only itself), at the checkout once the order is asked
    // about.
    const bool cancellable = m_mode == Mode::counter || m_polling.running();
    return m_payingId != 0 && navigator.isOpen(m_payingId) && cancellable ? m_payingId : 0;
}

void PaymentFlow::quietOverPopup(int overlayId) {
    // The popup shows the progress itself; the overlay keeps the order of the stack.
    if (Navigator::instance().isOpen(m_payPopupId)) {
        Navigator::instance().updateProps(overlayId, {{QStringLiteral("quiet"), true}});
    }
}

bool PaymentFlow::busy() const {
    return m_step != Step::idle || m_polling.running();
}

std::function<void()> PaymentFlow::enterStep(Step step) {
    // One step of the sale at a time: the step set here ends with its scope, unless another took its place
    // (or a new session began).
    setStep(step);
    return [self = QPointer<PaymentFlow>(this), step, session = m_session] {
        if (self && self->current(session) && self->m_step == step) {
            self->setStep(Step::idle);
        }
    };
}

void PaymentFlow::setStep(Step step) {
    m_step = step;
    updateBusy();
}

void PaymentFlow::updateBusy() {
    if (busy() != m_wasBusy) {
        m_wasBusy = busy();
    }
    // The popup's lock and the waiting state follow every step.
    Q_EMIT busyChanged();
}

void PaymentFlow::stopPolling() {
    m_polling.stop();
    updateBusy();
}

void PaymentFlow::orderNumberChanged() {
    if (m_polling.running() && m_sale.merOrderNo() != m_polling.merOrderNo()) {
        // The sale moved to another order: the one asked about is still watched, without overlays.
        const QString number = m_polling.merOrderNo();
        stopPolling();
        closeLoading(m_waitingId);
        closeLoading(m_payingId);
        watch(number);
    }
    Q_EMIT orderChanged();
}

void PaymentFlow::showSnackBar(const QString& title, const QString& message, const QColor& color,
                               int durationMs) {
    // The id is remembered so that closeOpened() can take the message away before its time is up.
    m_opened.insert(Navigator::instance().showSnackBar(title, message, color, durationMs));
}

void PaymentFlow::closeOpened() {
    Navigator& navigator = Navigator::instance();
    for (int id : std::as_const(m_opened)) {
        navigator.close(id);
    }
    m_opened.clear();
}

int PaymentFlow::showLoading(const QString& text, bool cancelClosesOnly) {
    return ToastUtil::showLoading(text, cancelClosesOnly);
}

std::function<void()> PaymentFlow::closesPaying(const QPointer<PaymentFlow>& self, int id, quint64 session) {
    // Its own overlay only: a later payment's "支付中" (also of a session begun since) is not this one's.
    return [self, id, session] {
        Navigator::instance().close(id);
        if (self && self->current(session) && self->m_payingId == id) {
            self->m_payingId = 0;
            self->updateBusy();
        }
    };
}

void PaymentFlow::closeLoading(int& id) {
    if (id != 0) {
        Navigator::instance().close(std::exchange(id, 0));
        updateBusy();
    }
}

// ---- starting a payment ----

void PaymentFlow::startPay(Way way) {
    ErrorHelper::spawn(pay(way), "payment");
}

QCoro::Task<void> PaymentFlow::pay(Way way) {
    const Navigator& navigator = Navigator::instance();
    // One sale at a time: a second tap, or a tap while its popup or dialog is open, does nothing.
    if (busy() || navigator.isOpen(m_payPopupId) || navigator.isOpen(m_cashDialogId) ||
        navigator.isOpen(m_memberDialogId)) {
        co_return;
    }
    if (!m_sale.canSell()) {
        co_return;
    }
    // An order the service already has is paid there whatever the link looked like a moment ago: its
    // earlier payment may have gone through, and only the service can say.
    if (m_mode == Mode::counter && !Connectivity::instance().online() && m_sale.merOrderNo().isEmpty()) {
        if (way == Way::cash) {
            co_await payOffline();
        } else {
            ToastUtil::showToast(kNeedsService);
        }
        co_return;
    }
    switch (way) {
        case Way::code:
            co_await payByCode();
            break;
        case Way::cash:
            co_await payByCash();
            break;
        case Way::balance:
            co_await payByBalance();
            break;
    }
}

QCoro::Task<void> PaymentFlow::payOffline() {
    const QPointer<PaymentFlow> self(this);
    Outbox* outbox = Registry::instance().find<Outbox>();
    std::optional<Sale::Offline> sale = m_sale.offlineSale();
    if (!outbox || !sale) {
        co_return;
    }
    const ScopeGuard step(enterStep(Step::storing));
    const quint64 session = m_session;
    OrderInf order = sale->order;
    const std::optional<LocalStore::OutboxEntry> kept = co_await outbox->takeCashSale(std::move(order));
    if (!self || !current(session)) {
        co_return;
    }
    if (!kept) {
        ToastUtil::showFailToast(QStringLiteral("离线单未能保存，未收款"));
        co_return;
    }
    // On disk before its ticket prints.
    m_sale.soldOffline(kept->localNo, kept->soldAt, sale->ticket);
}

QCoro::Task<PaymentFlow::Standing> PaymentFlow::resolve(QString number) {
    const QPointer<PaymentFlow> self(this);
    const quint64 session = m_session;
    Log::d(QStringLiteral("订单 %1 的上一次付款没有结果，先查询").arg(number));
    const ApiResult<std::optional<OrderInf>> status = co_await PaymentApi::payStatus(number);
    if (!self || !current(session)) {
        co_return Standing::unknown;
    }
    if (!status.ok) {
        ToastUtil::showFailToast(QStringLiteral("订单 %1 的付款结果未知，请稍后重试").arg(number));
        co_return Standing::unknown;
    }
    if (status.data && *status.data) {
        takePaid(**status.data, m_unsettled.value(number, Way::code), true);
        co_return Standing::paid;
    }
    co_return Standing::notPaid;
}

QCoro::Task<std::optional<int>> PaymentFlow::beginSale() {
    const QPointer<PaymentFlow> self(this);
    const QString before = m_sale.merOrderNo();
    // An earlier payment of this order may have gone through: asked first, and nothing paid again unless
    // it did not.
    if (unsettled(before)) {
        const Standing standing = co_await resolve(before);
        if (!self || standing != Standing::notPaid) {
            co_return std::nullopt;
        }
    }
    m_sale.startSale(unsettled(before));
    co_return co_await m_sale.prepare();
}

QCoro::Task<void> PaymentFlow::payByCode() {
    const QPointer<PaymentFlow> self(this);
    const quint64 session = m_session;
    const ScopeGuard step(enterStep(Step::preparing));
    int creating = m_mode == Mode::counter ? showLoading(QStringLiteral("创建订单中"), true) : 0;
    const ScopeGuard closeCreating([self, &creating] {
        if (self) {
            self->closeLoading(creating);
        }
    });
    m_lookup.setInputText(QString());
    const std::optional<int> placed = co_await beginSale();
    if (!self || !current(session) || !placed) {
        co_return;
    }
    closeLoading(creating);
    Navigator::instance().close(*placed);
    showPayPopup();
}

QCoro::Task<void> PaymentFlow::payByCash() {
    const QPointer<PaymentFlow> self(this);
    const quint64 session = m_session;
    if (m_mode == Mode::checkout) {
        {
            const ScopeGuard step(enterStep(Step::preparing));
            const QString number = m_sale.merOrderNo();
            if (unsettled(number)) {
                const Standing standing = co_await resolve(number);
                if (!self || standing != Standing::notPaid) {
                    co_return;
                }
            }
            const std::optional<int> ready = co_await m_sale.prepare();
            if (!self || !current(session) || !ready) {
                co_return;
            }
        }
        showCashDialog();
        co_return;
    }
    const ScopeGuard step(enterStep(Step::preparing));
    m_payingId = showLoading(QStringLiteral("支付中"), true);
    const ScopeGuard closePaying(closesPaying(self, m_payingId, session));
    const std::optional<int> placed = co_await beginSale();
    if (!self || !current(session) || !placed) {
        co_return;
    }
    if (*placed != 0) {
        m_opened.insert(*placed);
    }
    const QString number = m_sale.merOrderNo();
    if (number.isEmpty()) {
        // The order was not made (its failure has been told): there is nothing to pay.
        closeOpened();
        co_return;
    }
    co_await sendCash(number, 0);
}

int PaymentFlow::showCashDialog() {
    const QPointer<PaymentFlow> self(this);
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("dialog");
    overlay.props = {
        {QStringLiteral("title"), QStringLiteral("确认已现金收款")},
        {QStringLiteral("message"), QString()},
        {QStringLiteral("actions"), QStringList{QStringLiteral("取消"), QStringLiteral("确定")}}};
    overlay.barrierDismissible = true;
    // The cash on its way decides: the confirmation stays until its answer.
    overlay.mayDismiss = [self] { return !self || self->m_step != Step::sending; };
    overlay.onAction = [self](int id, const QString& action, const QVariant& value) {
        if (!self || action != QLatin1String("action")) {
            if (action == QLatin1String("close") && (!self || self->m_step != Step::sending)) {
                Navigator::instance().close(id);
            }
            return;
        }
        if (value.toInt() == 0) {
            if (self->m_step != Step::sending) {
                Navigator::instance().close(id);
            }
            return;
        }
        if (self->busy()) {
            return;  // the cash is on its way: one payment per confirmation
        }
        ErrorHelper::spawn(self->sendCash(self->m_sale.merOrderNo(), id), "cash payment");
    };
    overlay.onClosed = [self](const QVariant&) {
        if (self) {
            self->m_cashDialogId = 0;
        }
    };
    m_cashDialogId = Navigator::instance().showOverlay(std::move(overlay));
    return m_cashDialogId;
}

QCoro::Task<void> PaymentFlow::sendCash(QString number, int dialogId) {
    const QPointer<PaymentFlow> self(this);
    const quint64 session = m_session;
    if (m_mode == Mode::checkout && m_sale.orderAmt().isEmpty()) {
        ToastUtil::showToast(QStringLiteral("订单金额为空"));
        co_return;
    }
    const ScopeGuard step(enterStep(Step::sending));
    if (m_payingId == 0 || !Navigator::instance().isOpen(m_payingId)) {
        m_payingId = showLoading(QStringLiteral("支付中"), m_mode == Mode::counter);
    }
    const ScopeGuard closePaying(closesPaying(self, m_payingId, session));
    if (unsettled(number)) {
        // The confirmation asked again after a try without an answer: how the order stands decides.
        const Standing standing = co_await resolve(number);
        if (self && standing == Standing::paid) {
            Navigator::instance().close(dialogId);
        }
        if (!self || standing != Standing::notPaid) {
            co_return;
        }
        if (dialogId != 0 && !Navigator::instance().isOpen(dialogId)) {
            co_return;  // the confirmation went while the order was asked about
        }
    }
    Q_EMIT moneyRequestSent(number, Way::cash, amountText(m_sale.amount()));
    QByteArray requestId =
        m_cashId.idFor(PaymentApi::kPayOutLinePath, Json{{"merOrderNo", number.toStdString()}});
    QString sent = number;
    const ApiResult<QString> paid = co_await PaymentApi::payOutLine(std::move(sent), std::move(requestId));
    if (!self || !current(session)) {
        Log::d(QStringLiteral("订单 %1 的现金收款答复到达时收银已结束").arg(number));
        co_return;
    }
    m_cashId.settle(paid.ok, paid.code);
    if (!paid) {
        closeLoading(m_payingId);
        if (HttpApi::unanswered(paid.code)) {
            noteUnanswered(number, Way::cash);
        }
        closeOpened();
        Log::d(QStringLiteral("线下支付失败: ") + paid.message);
        if (m_mode == Mode::counter) {
            ToastUtil::showToast(paid.message);
        } else {
            ToastUtil::showFailToast(paid.message);  // the confirmation stays for another try
        }
        co_return;
    }
    Log::d(QStringLiteral("线下支付成功: ") + *paid.data);
    co_await readBack(number, Way::cash, session);
    if (self && current(session)) {
        Navigator::instance().close(dialogId);
    }
}

QCoro::Task<void> PaymentFlow::payByBalance() {
    const QPointer<PaymentFlow> self(this);
    const quint64 session = m_session;
    const ScopeGuard step(enterStep(Step::preparing));
    if (m_mode == Mode::counter) {
        Log::d(QStringLiteral("余额支付"));
        m_payingId = showLoading(QStringLiteral("支付中"), true);
    }
    const ScopeGuard closePaying(closesPaying(self, m_payingId, session));
    const std::optional<int> placed = co_await beginSale();
    if (!self || !current(session) || !placed) {
        co_return;
    }
    closeLoading(m_payingId);
    Navigator::instance().close(*placed);
    const QString number = m_sale.merOrderNo();
    if (m_mode == Mode::checkout) {
        const MemberInfo& member = m_lookup.chosenMember();
        const double balance = member.moneyBalance ? member.moneyBalance->toDouble() : 0.0;
        if (m_sale.payable() > balance) {
            ToastUtil::showFailToast(QStringLiteral("余额不足"));
            co_return;
        }
        if (m_sale.orderAmt().isEmpty()) {
            ToastUtil::showToast(QStringLiteral("订单金额为空"));
            co_return;
        }
        co_await sendBalance(number);
        co_return;
    }
    if (number.isEmpty()) {
        co_return;  // the order was not made (its failure has been told)
    }
    // The member dialog is the next step: the sale stays busy until it is closed or pays.
    m_memberDialogOrderNo = number;
    setStep(Step::choosing);
    m_memberDialogId = m_lookup.openDialog(
        QStringLiteral("支付"),
        [self] {
            if (self) {
                self->payWithMember();
            }
        },
        [self, session] {
            if (!self || !self->current(session)) {
                return;
            }
            self->m_memberDialogId = 0;
            // Closed before the payment was sent: nothing will be sent.
            if (self->m_step == Step::choosing || self->m_step == Step::attaching) {
                self->setStep(Step::idle);
            }
        });
}

void PaymentFlow::payWithMember() {
    if (m_step != Step::choosing || !m_lookup.chooseSearched()) {
        return;  // one attachment and one payment per opening of the dialog
    }
    const MemberInfo& member = m_lookup.chosenMember();
    const double balance = member.moneyBalance ? member.moneyBalance->toDouble() : 0.0;
    if (m_sale.payable() > balance) {
        ToastUtil::showFailToast(QStringLiteral("余额不足"));
        return;
    }
    const QString number = m_memberDialogOrderNo;
    const QPointer<PaymentFlow> self(this);
    const quint64 session = m_session;
    const auto send = [self, number] {
        // The payment's step begins before the dialog goes, so its closing does not end the sale.
        ErrorHelper::spawn(self->sendBalance(number), "balance payment");
        self->m_lookup.dismissDialog();
    };
    if (unsettled(number)) {
        send();  // the member was attached by the try that got no answer
        return;
    }
    setStep(Step::attaching);
    PaymentApi::attachMember(
        this, number, member,
        [self, session, send] {
            if (self && self->current(session) && self->m_step == Step::attaching) {
                send();
            }
        },
        [self, session](int, const QString& message) {
            // Not attached: the cashier may try again from the open dialog.
            if (self && self->current(session) && self->m_step == Step::attaching) {
                self->setStep(Step::choosing);
                ToastUtil::showFailToast(message);
            }
        });
}

QCoro::Task<void> PaymentFlow::sendBalance(QString number) {
    const QPointer<PaymentFlow> self(this);
    const quint64 session = m_session;
    const ScopeGuard step(enterStep(Step::sending));
    m_payingId = showLoading(QStringLiteral("支付中"), m_mode == Mode::counter);
    const ScopeGuard closePaying(closesPaying(self, m_payingId, session));
    if (unsettled(number)) {
        const Standing standing = co_await resolve(number);
        if (!self || standing != Standing::notPaid) {
            co_return;
        }
    }
    Json amount = m_sale.amount();
    Q_EMIT moneyRequestSent(number, Way::balance, amountText(amount));
    Json body = PaymentApi::payBody(number, std::nullopt, PaymentApi::kPayByBalance, std::move(amount));
    // The same payment is the same order paid from a balance (its amount text may read differently).
    QByteArray requestId = m_balanceId.idFor(
        PaymentApi::kPaymentPath,
        Json{{"merOrderNo", number.toStdString()}, {"payType", PaymentApi::kPayByBalance.toStdString()}});
    const ApiResult<PayAnswer> answer = co_await PaymentApi::payment(std::move(body), std::move(requestId));
    if (!self || !current(session)) {
        Log::d(QStringLiteral("订单 %1 的余额支付答复到达时收银已结束").arg(number));
        co_return;
    }
    m_balanceId.settle(answer.ok, answer.code);
    if (!answer.ok) {
        closeLoading(m_payingId);
        if (HttpApi::unanswered(answer.code)) {
            noteUnanswered(number, Way::balance);
        }
        ToastUtil::showFailToast(answer.message);
        co_return;
    }
    if (answer.data->bizCode != BizCode::kPaid) {
        const PayAnswer said = *answer.data;
        const bool paidAfterAll = co_await refusedButPaid(number, Way::balance);
        if (self && current(session) && !paidAfterAll) {
            closeLoading(m_payingId);
            ToastUtil::showToast(said.bizMsg ? said.message() : QStringLiteral("处理失败"));
        }
        co_return;
    }
    if (m_mode == Mode::counter) {
        Log::d(QStringLiteral("线下支付成功: ") + answer.data->raw);
    }
    co_await readBack(number, Way::balance, session);
}

// ---- the pay popup and the code ----

int PaymentFlow::showPayPopup() {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("payPopup");
    overlay.props = {{QStringLiteral("payment"), QVariant::fromValue(static_cast<QObject*>(this))}};
    overlay.barrierDismissible = m_mode == Mode::checkout;
    const QPointer<PaymentFlow> self(this);
    // Not while its code is on its way: the answer decides what the popup shows.
    overlay.mayDismiss = [self] { return !self || self->m_step != Step::sending; };
    overlay.onAction = [self](int, const QString& action, const QVariant& value) {
        if (!self) {
            return;
        }
        if (action == QLatin1String("edited")) {
            self->payCodeEdited(value.toString());
        } else if (action == QLatin1String("clear")) {
            self->clearInput();
        } else if (action == QLatin1String("camera")) {
            self->scanWithCamera();
        } else if (action == QLatin1String("leave") ||
                   (action == QLatin1String("close") && self->m_mode == Mode::checkout)) {
            self->leavePayPopup();
        }
        // At the counter the popup is left through its bottom button only.
    };
    const quint64 session = m_session;
    overlay.onClosed = [self, session](const QVariant&) {
        if (self && self->current(session)) {
            self->popupGone();
        }
    };
    // A member number left in the shared input would prefix the code.
    m_lookup.setInputText(QString());
    m_paySucceeded = false;
    m_payPopupId = Navigator::instance().showOverlay(std::move(overlay));
    Q_EMIT orderChanged();
    return m_payPopupId;
}

void PaymentFlow::popupGone() {
    m_payPopupId = 0;
    m_payCodeTimer.stop();
    if (m_polling.running()) {
        // The customer may still confirm: the order is asked about in the background for a while.
        const QString number = m_polling.merOrderNo();
        stopPolling();
        closeLoading(m_waitingId);
        closeLoading(m_payingId);
        watch(number);
    }
    closeOpened();
    m_paySucceeded = false;
    Q_EMIT orderChanged();
    m_sale.left(unsettled(m_sale.merOrderNo()));
}

void PaymentFlow::payCodeEdited(const QString& text) {
    if (codeLocked() || m_step != Step::idle || m_paySucceeded) {
        return;  // a second read of the scanner while this order's payment is under way
    }
    m_lookup.setInputText(text);
    Log::d(QStringLiteral("文本变更: ") + Masked::payCodeTyped(text));
    m_payCodeTimer.start();
}

void PaymentFlow::clearInput() {
    if (!codeLocked()) {
        m_lookup.setInputText(QString());
    }
}

void PaymentFlow::scanWithCamera() {
    const QPointer<PaymentFlow> self(this);
    Navigator::instance().push(QStringLiteral("/qrcodeScanner"), {}, [self](const QVariant& result) {
        const QString code = result.toString();
        if (!self || code.isEmpty() || self->codeLocked()) {
            return;
        }
        self->m_lookup.setInputText(code);
        self->payment(code);
    });
}

void PaymentFlow::leavePayPopup() {
    if (m_step == Step::sending) {
        return;  // the code is on its way: its answer decides what the popup shows
    }
    if (!Navigator::instance().close(m_payPopupId)) {
        m_payPopupId = 0;
    }
}

void PaymentFlow::payment(const QString& code) {
    if (code.isEmpty() || codeLocked() || m_step != Step::idle || m_paySucceeded) {
        return;
    }
    const QString number = m_sale.merOrderNo();
    if (number.isEmpty()) {
        ToastUtil::showToast(QStringLiteral("业务订单号为空"));
        return;
    }
    if (m_sale.orderAmt().isEmpty()) {
        ToastUtil::showToast(QStringLiteral("订单金额为空"));
        return;
    }
    m_payCodeTimer.stop();
    ErrorHelper::spawn(sendCode(number, code), "code payment");
}

QCoro::Task<void> PaymentFlow::sendCode(QString number, QString code) {
    const QPointer<PaymentFlow> self(this);
    const quint64 session = m_session;
    const ScopeGuard step(enterStep(Step::sending));
    m_lookup.setInputText(QString());
    // At the counter its "取消" closes the overlay only. At the checkout it has none while the code is on its
    // way; once the order is being asked about, "取消" ends the asking on screen.
    const int paying = ToastUtil::showLoading(QStringLiteral("支付中"), m_mode == Mode::counter, [self] {
        if (self) {
            self->checkingCancelled();
        }
    });
    m_payingId = paying;
    quietOverPopup(paying);
    updateBusy();
    // However this ends before the order is asked about (also by an exception), "支付中" goes; handed to the
    // status loop it stays.
    ScopeGuard closePaying([self, paying, session] {
        if (!self || !self->current(session) || !self->m_polling.running() || self->m_payingId != paying) {
            Navigator::instance().close(paying);
        }
    });
    if (unsettled(number)) {
        const Standing standing = co_await resolve(number);
        if (!self || standing != Standing::notPaid) {
            co_return;
        }
        if (!Navigator::instance().isOpen(m_payPopupId)) {
            co_return;  // the popup went while the order was asked about
        }
    }
    Json amount = m_sale.amount();
    Q_EMIT moneyRequestSent(number, Way::code, amountText(amount));
    Json body = PaymentApi::payBody(number, code, PaymentApi::kPayByCode, std::move(amount));
    QByteArray requestId = m_codeId.idFor(PaymentApi::kPaymentPath, body);
    const ApiResult<PayAnswer> answer = co_await PaymentApi::payment(std::move(body), std::move(requestId));
    if (!self) {
        co_return;
    }
    if (!current(session)) {
        Log::d(QStringLiteral("订单 %1 的扫码支付答复到达时收银已结束").arg(number));
        Navigator::instance().close(paying);
        co_return;
    }
    m_codeId.settle(answer.ok, answer.code);
    if (!answer.ok) {
        codeFailed(number, answer.code, answer.message, paying);
        co_return;
    }
    const PayAnswer said = *answer.data;
    const bool waiting = said.bizMsg == "等待用户支付" || said.bizMsg == "请求受理成功";
    if (said.accepted() || (m_mode == Mode::checkout && waiting)) {
        codeAccepted(number, m_mode == Mode::checkout ? waiting : said.bizCode == BizCode::kAccepted, paying);
        closePaying.dismiss();
        co_return;
    }
    const bool paidAfterAll = co_await refusedButPaid(number, Way::code);
    if (self && current(session) && !paidAfterAll) {
        codeRefused(said.message(), paying);
    }
}

void PaymentFlow::codeFailed(const QString& number, int code, const QString& message, int paying) {
    Navigator& navigator = Navigator::instance();
    navigator.close(paying);
    if (HttpApi::unanswered(code)) {
        noteUnanswered(number, Way::code);
    }
    Log::d(QStringLiteral("支付失败,") + message);
    if (m_mode == Mode::counter) {
        showSnackBar(QStringLiteral("支付失败"), message, Themes::instance().alert(), 1500);
        return;
    }
    // The checkout leaves the popup and its page; the message outlives both.
    navigator.close(m_payPopupId);
    m_sale.requestFailed(Way::code);
    navigator.showSnackBar(QStringLiteral("支付失败"), message, Themes::instance().alert(), 1500);
}

void PaymentFlow::codeRefused(const QString& message, int paying) {
    // Refused: "支付中" goes, the popup stays for another code.
    Navigator::instance().close(paying);
    showSnackBar(QStringLiteral("支付失败"), message, Themes::instance().alert(), 1500);
}

QCoro::Task<bool> PaymentFlow::refusedButPaid(QString number, Way way) {
    // A refusal of an order whose earlier payment had no answer may say it is paid already: asked once, so
    // a paid order is printed rather than told "支付失败".
    if (!unsettled(number)) {
        co_return false;
    }
    const QPointer<PaymentFlow> self(this);
    const quint64 session = m_session;
    const ApiResult<std::optional<OrderInf>> status = co_await PaymentApi::payStatus(number);
    if (!self || !current(session) || !status.ok || !status.data || !*status.data) {
        co_return false;
    }
    takePaid(**status.data, way, true);
    co_return true;
}

void PaymentFlow::codeAccepted(const QString& number, bool waiting, int paying) {
    Navigator& navigator = Navigator::instance();
    if (!navigator.isOpen(m_payPopupId) || m_sale.merOrderNo() != number) {
        // Left while the request was out: the money may come in all the same, so the order is watched.
        navigator.close(paying);
        watch(number);
        return;
    }
    const QPointer<PaymentFlow> self(this);
    if (m_mode == Mode::counter) {
        navigator.close(paying);
        m_payingId = 0;
        // Cancelling the wait closes the overlay only: the order is still asked about while its popup is
        // open, so a customer who confirms late is still seen.
        m_waitingId = showLoading(QStringLiteral("等待用户支付"), true);
        quietOverPopup(m_waitingId);
    } else {
        // "支付中" stays while the order is asked about; "等待用户支付" only while the customer confirms,
        // and its "取消" ends the asking (the order is then watched in the background).
        m_payingId = paying;
        navigator.updateProps(paying, {{QStringLiteral("showCancel"), true}});
        if (waiting) {
            m_waitingId = ToastUtil::showLoading(QStringLiteral("等待用户支付"), true, [self] {
                if (self) {
                    self->m_waitingId = 0;
                    self->checkingCancelled();
                }
            });
            quietOverPopup(m_waitingId);
        }
    }
    const bool waited = m_mode == Mode::checkout && waiting;
    m_polling.start(
        number,
        [self, waited](OrderInf order) {
            if (self) {
                self->takePaid(std::move(order), Way::code, waited);
            }
        },
        m_mode == Mode::checkout);
    updateBusy();
}

void PaymentFlow::checkingCancelled() {
    if (!m_polling.running()) {
        return;  // the code is still on its way (or the counter's overlay): nothing to end
    }
    // The customer may still pay: the order is asked about in the background, the popup stays.
    const QString number = m_polling.merOrderNo();
    stopPolling();
    closeLoading(m_waitingId);
    closeLoading(m_payingId);
    watch(number);
}

void PaymentFlow::watch(const QString& number) {
    noteUnanswered(number, Way::code);
    const QPointer<PaymentFlow> self(this);
    m_watch.start(number, [self](OrderInf order) {
        if (self) {
            self->m_watchEnd.stop();
            self->takePaid(std::move(order), Way::code, true);
        }
    });
    m_watchEnd.start(Navigator::instance().scaled(kWatchMs));
}

// ---- paid ----

QCoro::Task<bool> PaymentFlow::readBack(QString number, Way way, quint64 session) {
    const QPointer<PaymentFlow> self(this);
    // The payment was taken: the order is read back before anything calls it paid.
    constexpr int kTries = 3;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        QString asked = number;
        const ApiResult<std::optional<OrderInf>> status = co_await PaymentApi::payStatus(std::move(asked));
        if (!self || !current(session)) {
            co_return false;
        }
        if (status.ok && status.data && *status.data) {
            takePaid(**status.data, way, false);
            co_return true;
        }
        if (status.ok || attempt == kTries) {
            break;
        }
        QTimer pause;
        pause.setSingleShot(true);
        pause.start(Navigator::instance().scaled(PayPolling::kIntervalMs));
        co_await qCoro(&pause, &QTimer::timeout);
        if (!self || !current(session)) {
            co_return false;
        }
    }
    // Taken, but not read back as paid: the next payment of this order asks again first.
    noteUnanswered(number, way);
    Log::d(QStringLiteral("订单 %1 收款后未能确认为已支付").arg(number));
    ToastUtil::showFailToast(QStringLiteral("订单 %1 的付款结果未确认，请稍后刷新").arg(number));
    co_return false;
}

void PaymentFlow::takePaid(OrderInf order, Way way, bool waited) {
    Navigator& navigator = Navigator::instance();
    const QString number = order.merOrderNo ? QString::fromStdString(*order.merOrderNo) : QString();
    if (m_watch.running() && m_watch.merOrderNo() == number) {
        m_watch.stop();
        m_watchEnd.stop();
    }
    const bool ownLoop = m_polling.running() && m_polling.merOrderNo() == number;
    if (ownLoop) {
        m_polling.stop();
    }
    noteSettled(number);
    Paid paid{number, way, std::move(order), m_sale.merOrderNo() == number, waited};
    if (paid.current || ownLoop) {
        // Its own overlays; a background order leaves the sale on screen alone.
        closeLoading(m_payingId);
        closeLoading(m_waitingId);
    }
    if (way == Way::code && paid.current) {
        if (m_mode == Mode::checkout) {
            navigator.close(m_payPopupId);
        } else if (navigator.isOpen(m_payPopupId)) {
            // The popup switches to its success view and keeps showing what was paid.
            m_paidNumber = number;
            m_paidAmount = m_sale.orderAmt();
            m_paySucceeded = true;
            Q_EMIT orderChanged();
        }
    }
    updateBusy();
    announce(paid);
    m_sale.paid(paid);
    if (m_mode == Mode::counter && way == Way::balance && paid.current) {
        m_lookup.clearChosen();
    }
    Q_EMIT moneySettled(number);
}

void PaymentFlow::announce(const Paid& paid) {
    Navigator& navigator = Navigator::instance();
    if (!paid.current) {
        // Another sale is on the screen by now: the paid order is named.
        navigator.showSnackBar(QStringLiteral("支付成功"),
                               QStringLiteral("订单 %1 已支付").arg(paid.merOrderNo),
                               Themes::instance().success(), 3000);
        return;
    }
    if (m_mode == Mode::checkout) {
        if (paid.way == Way::code) {
            QTimer::singleShot(navigator.scaled(kCheckoutSuccessDelayMs), &navigator, [] {
                Navigator::instance().showSnackBar(QStringLiteral("支付成功"), QString(),
                                                   Themes::instance().success(), 1500);
            });
        } else {
            ToastUtil::showToast(QStringLiteral("付款成功"));
        }
        return;
    }
    switch (paid.way) {
        case Way::code:
            showSnackBar(QStringLiteral("支付成功"), QStringLiteral("已收款 ￥") + m_sale.orderAmt(),
                         Themes::instance().success(), 1500);
            break;
        case Way::cash:
            closeOpened();
            ToastUtil::showToast(QStringLiteral("线下支付成功"));
            break;
        case Way::balance: {
            closeOpened();
            const int shown = navigator.showSnackBar(QStringLiteral("支付成功"), QStringLiteral("余额支付"),
                                                     Themes::instance().success(), 3000);
            // The sale's last step, a second later, takes the success message away with it.
            QTimer::singleShot(navigator.scaled(1000), &navigator,
                               [shown] { Navigator::instance().close(shown); });
            break;
        }
    }
}

void PaymentFlow::noteUnanswered(const QString& number, Way way) {
    if (!number.isEmpty()) {
        m_unsettled.insert(number, way);
    }
}

void PaymentFlow::noteSettled(const QString& number) {
    m_unsettled.remove(number);
}

// ---- the session ends ----

void PaymentFlow::reset() {
    ++m_session;  // what is still on its way finds nothing to act on
    m_payCodeTimer.stop();
    m_polling.stop();
    m_watch.stop();
    m_watchEnd.stop();
    Navigator& navigator = Navigator::instance();
    for (int* id : {&m_payPopupId, &m_payingId, &m_waitingId, &m_cashDialogId, &m_memberDialogId}) {
        navigator.close(std::exchange(*id, 0));
    }
    closeOpened();
    m_memberDialogOrderNo.clear();
    m_paySucceeded = false;
    m_paidNumber.clear();
    m_paidAmount.clear();
    m_codeId = RetryId();
    m_cashId = RetryId();
    m_balanceId = RetryId();
    m_step = Step::idle;
    updateBusy();
    Q_EMIT orderChanged();
}
