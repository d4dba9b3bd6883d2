#include "PaymentFlow.h"

#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "http/PaymentApi.h"
#include "utils/ToastUtil.h"

#include <QPointer>

PaymentFlow::PaymentFlow(MemberLookup& lookup, Policy policy, QObject* parent)
    : QObject(parent), m_lookup(lookup), m_policy(std::move(policy)) {
    m_payCodeTimer.setSingleShot(true);
    m_payCodeTimer.setInterval(kDebounceMs);
    connect(&m_payCodeTimer, &QTimer::timeout, this, [this] {
        Log::d(QStringLiteral("执行动作: 付款码为 ") + inputText());
        payment(inputText());
    });
    connect(&m_lookup, &MemberLookup::inputTextChanged, this, &PaymentFlow::inputTextChanged);
}

bool PaymentFlow::busy() const {
    return m_creating || m_scanSending || m_polling.running() || m_cashRunning || m_balance != Balance::none;
}

void PaymentFlow::updateBusy() {
    if (busy() != m_wasBusy) {
        m_wasBusy = busy();
        Q_EMIT busyChanged();
    }
}

void PaymentFlow::stopPolling() {
    m_polling.stop();
    updateBusy();
}

void PaymentFlow::orderNumberChanged() {
    if (m_polling.running() && merOrderNo() != m_polling.merOrderNo()) {
        stopPolling();
    }
    Q_EMIT orderChanged();
}

void PaymentFlow::showSnackBar(const QString& title, const QString& message, const QColor& color,
                               int durationMs) {
    m_opened.insert(Navigator::instance().showSnackBar(title, message, color, durationMs));
}

void PaymentFlow::closeOpened() {
    Navigator& navigator = Navigator::instance();
    for (int id : std::as_const(m_opened)) {
        navigator.close(id);
    }
    m_opened.clear();
}

QCoro::Task<void> PaymentFlow::scanPayment() {
    if (busy() || (m_policy.canSell && !m_policy.canSell())) {
        co_return;
    }
    m_policy.startSale();
    m_lookup.setInputText(QString());
    // However making the order ends (also by an exception), its overlay goes and the cart is free.
    struct Creating {
        PaymentFlow* flow;
        int overlay;
        ~Creating() {
            Navigator::instance().close(overlay);
            flow->m_creating = false;
            flow->updateBusy();
        }
    } creating{this, ToastUtil::showLoading(QStringLiteral("创建订单中"), true)};
    m_creating = true;
    updateBusy();
    const int placed = co_await m_policy.prepare();
    Navigator::instance().close(placed);
    showPayPopup();
}

int PaymentFlow::showPayPopup() {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("payPopup");
    overlay.props = {{QStringLiteral("payment"), QVariant::fromValue(static_cast<QObject*>(this))}};
    overlay.barrierDismissible = m_policy.dismissOnTapOutside;
    overlay.onAction = [this](int, const QString& action, const QVariant& value) {
        if (action == QLatin1String("edited")) {
            payCodeEdited(value.toString());
        } else if (action == QLatin1String("clear")) {
            clearInput();
        } else if (action == QLatin1String("camera")) {
            scanWithCamera();
        } else if (action == QLatin1String("leave")) {
            leavePayPopup();
        }
        if (action == QLatin1String("close") && m_policy.dismissOnTapOutside) {
            leavePayPopup();
        }
        // Otherwise the popup is left through its bottom button only.
    };
    // However the popup goes, what it started ends with it.
    QPointer<PaymentFlow> self(this);
    overlay.onClosed = [self](const QVariant&) {
        if (self) {
            self->m_payCodeTimer.stop();
            if (self->m_policy.paidOrder) {
                self->stopChecking();
            }
            self->stopPolling();
        }
    };
    // A member number left in the shared input would prefix the code.
    m_lookup.setInputText(QString());
    m_payPopupId = Navigator::instance().showOverlay(std::move(overlay));
    return m_payPopupId;
}

void PaymentFlow::payCodeEdited(const QString& text) {
    if (codeLocked()) {
        return;  // a second read of the scanner while this order's payment is under way
    }
    m_lookup.setInputText(text);
    Log::d(QStringLiteral("文本变更: ") + text);
    m_payCodeTimer.start();
}

void PaymentFlow::clearInput() {
    m_lookup.setInputText(QString());
}

void PaymentFlow::scanWithCamera() {
    QPointer<PaymentFlow> self(this);
    Navigator::instance().push(QStringLiteral("/qrcodeScanner"), {}, [self](const QVariant& result) {
        const QString code = result.toString();
        if (!self || code.isEmpty()) {
            return;
        }
        self->m_lookup.setInputText(code);
        self->payment(code);
    });
}

void PaymentFlow::leavePayPopup() {
    m_payCodeTimer.stop();
    stopPolling();
    Navigator::instance().close(m_payPopupId);
    closeOpened();
    m_policy.leaveSale();
}

void PaymentFlow::payment(const QString& code) {
    if (code.isEmpty() || codeLocked()) {
        return;
    }
    if (merOrderNo().isEmpty()) {
        ToastUtil::showToast(QStringLiteral("业务订单号为空"));
        return;
    }
    if (orderAmt().isEmpty()) {
        ToastUtil::showToast(QStringLiteral("订单金额为空"));
        return;
    }
    m_payCodeTimer.stop();
    const QString number = merOrderNo();
    QPointer<PaymentFlow> self(this);
    const int paying = m_policy.paidOrder ? ToastUtil::showLoading(QStringLiteral("支付中"), true,
                                                                   [self] {
                                                                       if (self) {
                                                                           self->stopChecking();
                                                                       }
                                                                   })
                                          : ToastUtil::showLoading(QStringLiteral("支付中"), true);
    Json amount = m_policy.amount ? m_policy.amount() : Json(orderAmt().toStdString());
    Q_EMIT codePaymentSent(
        number, QString::fromStdString(amount.is_string() ? amount.get<std::string>() : amount.dump()));
    Json body = PaymentApi::payBody(number, code, PaymentApi::kPayByCode, std::move(amount));
    QByteArray requestId = m_codeId.idFor(PaymentApi::kPaymentPath, body);
    m_lookup.setInputText(QString());
    m_scanSending = true;
    updateBusy();
    PaymentApi::pay(
        this, std::move(body), std::move(requestId),
        [this, number, paying](const PayAnswer& answer) {
            m_codeId.settle(true, 0);
            if (m_policy.paidOrder) {
                checkoutAnswer(answer, number, paying);
                return;
            }
            Navigator& navigator = Navigator::instance();
            navigator.close(paying);
            m_scanSending = false;
            updateBusy();
            if (!answer.accepted()) {
                showSnackBar(QStringLiteral("支付失败"), answer.message(), QColor(Qt::red), 1500);
                return;
            }
            if (merOrderNo() != number || !navigator.isOpen(m_payPopupId)) {
                // The sale was left while the request was under way: the money came in all the same.
                navigator.showSnackBar(QStringLiteral("支付成功"),
                                       QStringLiteral("订单 %1 已支付").arg(number), ToastUtil::kSuccessGreen,
                                       3000);
                return;
            }
            // Cancelling the wait closes the overlay only: the order is still asked about while its
            // popup is open, so a customer who confirms late is still seen.
            const int waiting = ToastUtil::showLoading(QStringLiteral("等待用户支付"), true);
            m_polling.start(number, [this, waiting, message = answer.message()](const OrderInf&) {
                Navigator::instance().close(waiting);
                updateBusy();
                showSnackBar(QStringLiteral("支付成功"), message, ToastUtil::kSuccessGreen, 1500);
                m_policy.setPaySucceeded(true);
                m_policy.printTicket();
                m_policy.finishSale(Way::code);
            });
            updateBusy();
        },
        [this, paying](int code, const QString& message) {
            m_codeId.settle(false, code);
            Navigator::instance().close(paying);
            m_scanSending = false;
            updateBusy();
            if (m_policy.requestFailed) {
                Log::d(QStringLiteral("支付失败,") + message);
                m_policy.requestFailed(message);
                return;
            }
            showSnackBar(QStringLiteral("支付失败"), message, QColor(Qt::red), 1500);
            Log::d(QStringLiteral("支付失败,") + message);
        });
}

void PaymentFlow::stopChecking() {
    Navigator& navigator = Navigator::instance();
    navigator.close(m_payingId);
    navigator.close(m_waitingId);
    m_payingId = 0;
    m_waitingId = 0;
    stopPolling();
}

void PaymentFlow::checkoutAnswer(const PayAnswer& answer, const QString& number, int paying) {
    Navigator& navigator = Navigator::instance();
    m_scanSending = false;
    const bool waiting = answer.bizMsg == "等待用户支付" || answer.bizMsg == "请求受理成功";
    if (!answer.accepted() && !waiting) {
        // Refused: "支付中" goes, the popup stays for another code.
        navigator.close(paying);
        updateBusy();
        showSnackBar(QStringLiteral("支付失败"), answer.message(), QColor(Qt::red), 1500);
        return;
    }
    if (merOrderNo() != number || !navigator.isOpen(m_payPopupId) || !navigator.isOpen(paying)) {
        // Left (the popup, the order, or the wait by "取消") while the request was out: nothing is asked.
        navigator.close(paying);
        updateBusy();
        if (merOrderNo() != number || !navigator.isOpen(m_payPopupId)) {
            navigator.showSnackBar(QStringLiteral("支付成功"), QStringLiteral("订单 %1 已支付").arg(number),
                                   ToastUtil::kSuccessGreen, 3000);
        }
        return;
    }
    m_payingId = paying;
    QPointer<PaymentFlow> self(this);
    m_waitingId = waiting ? ToastUtil::showLoading(QStringLiteral("等待用户支付"), true,
                                                   [self] {
                                                       if (self) {
                                                           self->stopChecking();
                                                       }
                                                   })
                          : 0;
    m_polling.start(
        number,
        [this, waiting](OrderInf order) {
            Navigator& nav = Navigator::instance();
            nav.close(m_payingId);
            nav.close(m_waitingId);
            m_payingId = 0;
            m_waitingId = 0;
            nav.close(m_payPopupId);
            updateBusy();
            m_policy.paidOrder(std::move(order), waiting);
        },
        true);
    updateBusy();
}

void PaymentFlow::finishOfflinePayment(const QString& response, Way way) {
    Navigator& navigator = Navigator::instance();
    navigator.close(m_loadingId);
    closeOpened();
    Log::d(QStringLiteral("线下支付成功: ") + response);
    m_policy.printTicket();
    if (way == Way::balance) {
        const int shown = navigator.showSnackBar(QStringLiteral("支付成功"), QStringLiteral("余额支付"),
                                                 ToastUtil::kSuccessGreen, 3000);
        // The sale's last step, a second later, takes the success message away with it.
        QTimer::singleShot(1000, &navigator, [shown] { Navigator::instance().close(shown); });
    } else {
        ToastUtil::showToast(QStringLiteral("线下支付成功"));
    }
    m_policy.finishSale(way);
    if (way == Way::balance) {
        m_lookup.clearChosen();
    }
}

QCoro::Task<void> PaymentFlow::paymentOutLine() {
    if (busy() || (m_policy.canSell && !m_policy.canSell())) {
        co_return;
    }
    m_cashRunning = true;
    updateBusy();
    m_loadingId = ToastUtil::showLoading(QStringLiteral("支付中"), true);
    // An exception on the way (an answer that does not read) must not leave the cart locked.
    struct Running {
        PaymentFlow* flow;
        ~Running() {
            if (flow->m_cashRunning) {
                Navigator::instance().close(flow->m_loadingId);
                flow->m_cashRunning = false;
                flow->updateBusy();
            }
        }
    } running{this};
    m_policy.startSale();
    const int placed = co_await m_policy.prepare();
    m_opened.insert(placed);
    const QString number = merOrderNo();
    QByteArray requestId =
        m_cashId.idFor(PaymentApi::kPayOutLinePath, Json{{"merOrderNo", number.toStdString()}});
    const ApiResult<QString> paid = co_await PaymentApi::payOutLine(number, std::move(requestId));
    m_cashId.settle(paid.ok, paid.code);
    m_unansweredOrder = !paid.ok && HttpApi::unanswered(paid.code) ? number : QString();
    m_cashRunning = false;
    updateBusy();
    if (paid) {
        finishOfflinePayment(*paid.data, Way::cash);
        co_return;
    }
    Navigator::instance().close(m_loadingId);
    closeOpened();
    Log::d(QStringLiteral("线下支付失败: ") + paid.message);
    ToastUtil::showToast(paid.message);
}

QCoro::Task<void> PaymentFlow::paymentBalance() {
    if (busy() || (m_policy.canSell && !m_policy.canSell())) {
        co_return;
    }
    Log::d(QStringLiteral("余额支付"));
    m_balance = Balance::choosing;
    updateBusy();
    // Until the member dialog is open: an exception on the way closes the overlay and frees the cart.
    struct Preparing {
        PaymentFlow* flow;
        int overlay;
        bool done = false;
        ~Preparing() {
            Navigator::instance().close(overlay);
            if (!done) {
                flow->m_balance = Balance::none;
                flow->updateBusy();
            }
        }
    } preparing{this, ToastUtil::showLoading(QStringLiteral("支付中"), true)};
    m_policy.startSale();
    const int placed = co_await m_policy.prepare();
    Navigator::instance().close(preparing.overlay);
    Navigator::instance().close(placed);
    preparing.done = true;
    m_memberDialogOrderNo = merOrderNo();
    m_lookup.openDialog(
        QStringLiteral("支付"), [this] { payWithMember(); },
        [this] {
            // Closed before the payment was sent: nothing will be sent.
            if (m_balance == Balance::choosing || m_balance == Balance::attaching) {
                m_balance = Balance::none;
                updateBusy();
            }
        });
}

void PaymentFlow::payWithMember() {
    if (m_balance != Balance::choosing || !m_lookup.chooseSearched()) {
        return;  // one attachment and one payment per opening of the dialog
    }
    const MemberInfo& member = m_lookup.chosenMember();
    const double balance = member.moneyBalance ? member.moneyBalance->toDouble() : 0.0;
    if (m_policy.payable() > balance) {
        ToastUtil::showFailToast(QStringLiteral("余额不足"));
        return;
    }
    const QString number = m_memberDialogOrderNo;
    if (number == m_unansweredOrder) {
        m_balance = Balance::paying;
        sendBalancePayment(number);
        m_lookup.dismissDialog();
        return;
    }
    m_balance = Balance::attaching;
    PaymentApi::attachMember(
        this, number, member,
        [this, number] {
            if (m_balance != Balance::attaching) {
                return;  // the dialog was closed meanwhile
            }
            m_balance = Balance::paying;
            sendBalancePayment(number);
            m_lookup.dismissDialog();
        },
        [this](int, const QString& message) {
            // Not attached: the cashier may try again from the open dialog.
            if (m_balance == Balance::attaching) {
                m_balance = Balance::choosing;
                ToastUtil::showFailToast(message);
            }
        });
}

void PaymentFlow::sendBalancePayment(const QString& number) {
    Json body =
        PaymentApi::payBody(number, std::nullopt, PaymentApi::kPayByBalance, orderAmt().toStdString());
    // The same payment is the same order paid from a balance (its amount text may read differently).
    QByteArray requestId = m_balanceId.idFor(
        PaymentApi::kPaymentPath,
        Json{{"merOrderNo", number.toStdString()}, {"payType", PaymentApi::kPayByBalance.toStdString()}});
    PaymentApi::pay(
        this, std::move(body), std::move(requestId),
        [this](const PayAnswer& answer) {
            m_balanceId.settle(true, 0);
            m_unansweredOrder.clear();
            m_balance = Balance::none;
            updateBusy();
            if (answer.bizCode == "000000") {
                finishOfflinePayment(answer.raw, Way::balance);
            } else {
                ToastUtil::showToast(answer.bizMsg ? answer.message() : QStringLiteral("处理失败"));
            }
        },
        [this, number](int code, const QString& message) {
            m_balanceId.settle(false, code);
            m_unansweredOrder = HttpApi::unanswered(code) ? number : QString();
            m_balance = Balance::none;
            updateBusy();
            ToastUtil::showFailToast(message);
        });
}
