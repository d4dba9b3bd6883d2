// The quick cashier's payments and members (the cart and the orders are in SnakeLogic.cpp).
#include "SnakeLogic.h"

#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "http/PaymentApi.h"
#include "pages/layout/LayoutState.h"
#include "utils/Log.h"
#include "utils/ToastUtil.h"

#include <QCoroTimer>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// An absent text and an empty one both show as "--", so neither leaves a blank value in
// memberRows.
QString textOrDash(const std::optional<std::string>& value) {
    return value && !value->empty() ? QString::fromStdString(*value) : QStringLiteral("--");
}

// Just an absent number becomes a dash; a balance of zero is still written as a number.
QString numberOrDash(const std::optional<Num>& value) {
    return value ? QString::fromStdString(numberText(*value)) : QStringLiteral("--");
}

QString responseText(const std::optional<JsonElement>& data) {
    return data ? QString::fromStdString(textFormOf(*data)) : QStringLiteral("null");
}

}  // namespace

// payByScan, payByCash and payByBalance are plain functions and cannot co_await, so they hand
// their coroutines to ErrorHelper::spawn, each with its own label.
void SnakeLogic::payByScan() {
    ErrorHelper::spawn(scanPayment(), "scan payment");
}

void SnakeLogic::payByCash() {
    ErrorHelper::spawn(paymentOutLine(), "cash payment");
}

void SnakeLogic::payByBalance() {
    ErrorHelper::spawn(paymentBalance(), "balance payment");
}

// Clears the old order number and code before awaiting the order, so nothing of the previous sale
// is left when the popup opens. payment() later takes the number from the state.
QCoro::Task<void> SnakeLogic::scanPayment() {
    state().setMerOrderNo(QString());
    setInputText(QString());
    ToastUtil::showLoading(QStringLiteral("创建订单中"), true);
    co_await createOrUpdateMerOrder();
    // Has to come before showPayPopup(); the other way round it would act on the new popup instead
    // of the loading.
    Navigator::instance().back();
    showPayPopup();
}

// Opens the popup that takes the payment code. The barrier does not dismiss it, so the way out is
// the "leave" action, where leavePayPopup also stops the timer and the polling.
int SnakeLogic::showPayPopup() {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("payPopup");
    overlay.barrierDismissible = false;
    overlay.onAction = [this](const QString& action, const QVariant& value) {
        if (action == QLatin1String("edited")) {
            payCodeEdited(value.toString());
        } else if (action == QLatin1String("clear")) {
            clearInput();
        } else if (action == QLatin1String("camera")) {
            scanWithCamera();
        } else if (action == QLatin1String("leave")) {
            ErrorHelper::spawn(leavePayPopup(), "leave pay popup");
        }
        // "close" does nothing: the popup is left through its bottom button only.
    };
    m_payPopupId = Navigator::instance().showOverlay(std::move(overlay));
    return m_payPopupId;
}

// Does not pay at once: each edit starts the timer again, so a code that arrives character by
// character is not sent half-finished.
void SnakeLogic::payCodeEdited(const QString& text) {
    setInputText(text);
    Log::d(QStringLiteral("文本变更: ") + text);
    m_payCodeTimer.start();
}

void SnakeLogic::clearInput() {
    setInputText(QString());
}

// A scanned code is complete, so it goes straight to payment() without the timer. An empty result
// changes nothing.
void SnakeLogic::scanWithCamera() {
    Navigator::instance().push(QStringLiteral("/qrcodeScanner"), {}, [this](const QVariant& result) {
        const QString code = result.toString();
        if (code.isEmpty()) {
            return;
        }
        setInputText(code);
        payment(code);
    });
}

// Resets the sale before the one-second wait, not after it. The emptied order number also makes
// payment() drop an answer that comes in late, since its captured number no longer matches.
QCoro::Task<void> SnakeLogic::leavePayPopup() {
    // Leaving ends whatever this popup started: a waiting payment code and the polling.
    m_payCodeTimer.stop();
    m_polling.stop();
    Navigator& navigator = Navigator::instance();
    navigator.backTimes(2);
    // The sale is over now: a sale started within the next second keeps its own order number.
    state().setMerOrderNo(QString());
    state().setPaySucceeded(false);
    // Read after the steps back, so the comparison below tells whether another overlay has come on
    // top during the wait.
    const int top = navigator.topOverlay();
    co_await QCoro::sleepFor(1s);
    if (navigator.topOverlay() == top) {
        navigator.backTimes(2);  // a snack bar still showing; not what the cashier opened since
    }
}

// Sends the code for the current order. An accepted answer is not yet a paid one: the sale counts
// as paid when the polling's callback runs. An empty code is ignored silently, while a missing
// order number or amount gives a toast.
void SnakeLogic::payment(const QString& code) {
    if (code.isEmpty()) {
        return;
    }
    SnakeState& s = state();
    if (s.merOrderNo().isEmpty()) {
        ToastUtil::showToast(QStringLiteral("业务订单号为空"));
        return;
    }
    if (s.orderAmt().isEmpty()) {
        ToastUtil::showToast(QStringLiteral("订单金额为空"));
        return;
    }
    // A copy, because the state may change before the answer comes. If "A1" was sent and the popup
    // was left meanwhile, the state holds "" and the accepted answer for "A1" is dropped.
    const QString number = s.merOrderNo();
    const int paying = ToastUtil::showLoading(QStringLiteral("支付中"), true);
    // Built before the input is cleared: code is a reference and could be bound to that very text.
    Json body = PaymentApi::payBody(number, code, PaymentApi::kPayByCode, s.orderAmt().toStdString());
    setInputText(QString());
    PaymentApi::pay(
        std::move(body),
        [this, number, paying](const PayAnswer& answer) {
            Navigator::instance().close(paying);
            if (!answer.accepted()) {
                ToastUtil::showSnackBar(QStringLiteral("支付失败"), answer.message());
                return;
            }
            if (state().merOrderNo() != number) {
                return;  // the sale was left while the request was under way
            }
            const int waiting =
                ToastUtil::showLoading(QStringLiteral("等待用户支付"), true, [this] { m_polling.stop(); });
            // The polling outlives this callback, so the loading's id and the message are captured
            // by value.
            m_polling.start(number, [this, waiting, message = answer.message()] {
                Navigator::instance().close(waiting);
                ToastUtil::showSnackBar(QStringLiteral("支付成功"), message, ToastUtil::kSuccessGreen);
                state().setPaySucceeded(true);
                // Printing is started before initPayStatus() empties the cart and resets the
                // table.
                localPrint();
                initPayStatus();
            });
        },
        [paying](int, const QString& message) {
            Navigator::instance().close(paying);
            ToastUtil::showSnackBar(QStringLiteral("支付失败"), message);
            Log::d(QStringLiteral("支付失败,") + message);
        });
}

// Takes the number by value, so the coroutine owns it across the await whatever the caller does
// with its own string.
QCoro::Task<bool> SnakeLogic::paySuccess(QString merOrderNo) {
    co_return co_await PaymentApi::isPaid(std::move(merOrderNo));
}

void SnakeLogic::initPayStatus() {
    Registry::instance().get<LayoutState>().setCurrentTable(TableStatus::empty());
    removeAllCart();
}

// Shared end of the cash and balance payments: closes one step now and a second one a second
// later, prints, reports, then empties the cart. The balance flag selects the message and whether
// the chosen member is cleared.
void SnakeLogic::finishOfflinePayment(const QString& response, bool balance) {
    Navigator& navigator = Navigator::instance();
    navigator.back();
    // The second step closes what is left of this payment; when the cashier has opened something
    // since (the next sale's popup or dialog), it is left alone.
    QTimer::singleShot(1000, this, [&navigator, top = navigator.topOverlay()] {
        if (navigator.topOverlay() != top) {
            return;
        }
        navigator.back();
        if (navigator.topOverlay()) {
            ToastUtil::hideLoading();
        }
    });
    Log::d(QStringLiteral("线下支付成功: ") + response);
    localPrint();
    if (balance) {
        ToastUtil::showSnackBar(QStringLiteral("支付成功"), QStringLiteral("余额支付"),
                                ToastUtil::kSuccessGreen, 3000);
    } else {
        ToastUtil::showToast(QStringLiteral("线下支付成功"));
    }
    // Comes after localPrint(), so the cart is still filled when printing starts.
    removeAllCart();
    if (balance) {
        clearMemberInfo();
    }
}

// Unlike a scan payment there is no polling: the success callback itself ends the sale through
// finishOfflinePayment.
QCoro::Task<void> SnakeLogic::paymentOutLine() {
    ToastUtil::showLoading(QStringLiteral("支付中"), true);
    state().setMerOrderNo(QString());
    co_await createOrUpdateMerOrder();
    // Read after the await, because the number was emptied just before it.
    QString number = state().merOrderNo();
    HttpApi::Success onPaid = [this](std::optional<JsonElement> data) {
        finishOfflinePayment(responseText(data), false);
    };
    HttpApi::Fail onFailed = [](int, const QString& message) {
        Navigator::instance().back();
        Log::d(QStringLiteral("线下支付失败: ") + message);
        ToastUtil::showToast(message);
    };
    co_await PaymentApi::payOutLine(std::move(number), std::move(onPaid), std::move(onFailed));
}

// Prepares the order and leaves the rest to the member dialog; the money is requested in
// payWithMember.
QCoro::Task<void> SnakeLogic::paymentBalance() {
    Log::d(QStringLiteral("余额支付"));
    ToastUtil::showLoading(QStringLiteral("支付中"), true);
    state().setMerOrderNo(QString());
    co_await createOrUpdateMerOrder();
    showInputMemberDialog();
}

// Opens the dialog for finding a member and paying from the balance. The order number is kept
// apart from the state, so payWithMember pays the order this dialog was opened for even if the
// state's number changes.
int SnakeLogic::showInputMemberDialog() {
    m_memberDialogOrderNo = state().merOrderNo();
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("memberDialog");
    overlay.props = {{QStringLiteral("payLabel"), QStringLiteral("支付")}};
    overlay.barrierDismissible = false;
    overlay.onAction = [this](const QString& action, const QVariant& value) {
        if (action == QLatin1String("edited")) {
            memberInputEdited(value.toString());
        } else if (action == QLatin1String("clear")) {
            memberInputCleared();
        } else if (action == QLatin1String("key")) {
            memberKey(value.toString());
        } else if (action == QLatin1String("backspace")) {
            memberBackspace();
        } else if (action == QLatin1String("search")) {
            // Searches for the stored input, not for the value sent with the action, so typed text
            // and key presses count alike.
            searchMemberInfo(m_inputText);
        } else if (action == QLatin1String("pay")) {
            payWithMember();
        } else if (action == QLatin1String("close")) {
            closeMemberDialog();
        }
    };
    m_memberDialogId = Navigator::instance().showOverlay(std::move(overlay));
    return m_memberDialogId;
}

// The phone number check affects the log alone; the text goes to the same search in either case. A
// hit lands in m_searchedMember, which memberRows shows and payWithMember reads.
void SnakeLogic::searchMemberInfo(const QString& text) {
    Log::d(PaymentApi::isPhoneNumber(text) ? QStringLiteral("手机号") : QStringLiteral("二维码"));
    PaymentApi::searchMember(
        text,
        [this](const MemberInfo& member) {
            Log::d(QStringLiteral("会员信息: ") + PaymentApi::maskedMember(member));
            ToastUtil::showSuccessToast(QStringLiteral("搜索成功"), 300);
            setSearchedMember(member);
        },
        [](int, const QString& message) {
            Log::d(message);
            ToastUtil::showFailToast(message);
        });
    Log::d(QStringLiteral("searchMemberInfo:") + text);
}

// Resets the chosen member only; the searched one is reset by memberInputCleared and
// closeMemberDialog.
void SnakeLogic::clearMemberInfo() {
    setChosenMember(MemberInfo{});
}

void SnakeLogic::memberInputEdited(const QString& text) {
    setInputText(text);
}

void SnakeLogic::memberInputCleared() {
    setInputText(QString());
    setSearchedMember(MemberInfo{});
}

void SnakeLogic::memberKey(const QString& digit) {
    if (digit.isEmpty()) {
        return;  // the key left of "0"
    }
    Log::d(digit);
    setInputText(m_inputText + digit);
}

// From "138" this leaves "13". QString::chopped must not be asked for more characters than there
// are, hence the check.
void SnakeLogic::memberBackspace() {
    if (!m_inputText.isEmpty()) {
        setInputText(m_inputText.chopped(1));
    }
}

void SnakeLogic::closeMemberDialog() {
    Navigator::instance().back();
    setInputText(QString());
    setSearchedMember(MemberInfo{});
}

// Turns the searched member into the chosen one and pays the dialog's order from the stored
// balance. Does nothing until a search has found a member.
void SnakeLogic::payWithMember() {
    if (!m_searchedMember.isMember()) {
        return;
    }
    setChosenMember(m_searchedMember);
    // A missing balance counts as 0. With 50 to pay, a balance of 49.9 is refused and one of
    // exactly 50 goes through.
    const double balance = m_chosenMember.moneyBalance ? m_chosenMember.moneyBalance->toDouble() : 0.0;
    if (state().payablePrice() > balance) {
        ToastUtil::showFailToast(QStringLiteral("余额不足"));
        return;
    }
    const QString number = m_memberDialogOrderNo;
    // The member is attached to the order first, and the pay request is made only in the callback
    // of that step.
    PaymentApi::attachMember(number, m_chosenMember, [this, number] {
        PaymentApi::pay(
            PaymentApi::payBody(number, std::nullopt, PaymentApi::kPayByBalance,
                                state().orderAmt().toStdString()),
            [this](const PayAnswer& answer) {
                // Here the business code decides at once whether the sale is paid, where payment()
                // goes on to poll.
                if (answer.bizCode == "000000") {
                    finishOfflinePayment(answer.raw, true);
                } else {
                    ToastUtil::showToast(answer.bizMsg ? answer.message() : QStringLiteral("处理失败"));
                }
            },
            [](int, const QString& message) {
                if (Navigator::instance().topOverlay()) {
                    ToastUtil::hideLoading();
                }
                ToastUtil::showFailToast(message);
            });
        // Runs as soon as the pay request has been issued, without waiting for its answer;
        // finishOfflinePayment takes its own steps back later.
        Navigator::instance().back();
    });
}

// Stores before it signals, so listeners read the new value, and stays silent when nothing
// changed. setChosenMember and setInputText work the same way.
void SnakeLogic::setSearchedMember(const MemberInfo& member) {
    if (!(m_searchedMember == member)) {
        m_searchedMember = member;
        Q_EMIT searchedMemberChanged();
    }
}

void SnakeLogic::setChosenMember(const MemberInfo& member) {
    if (!(m_chosenMember == member)) {
        m_chosenMember = member;
        Q_EMIT chosenMemberChanged();
    }
}

// The silence on equal text also ends the loop in which a field reports back the text it was just
// given.
void SnakeLogic::setInputText(const QString& text) {
    if (m_inputText != text) {
        m_inputText = text;
        Q_EMIT inputTextChanged();
    }
}

// Builds label and value pairs of the searched member in display order. A member without a phone
// gives the row "手机号：" with "--", so the number of rows is constant.
QVariantList SnakeLogic::memberRows() const {
    const MemberInfo& m = m_searchedMember;
    const std::pair<const char*, QString> rows[] = {
        {"会员号：", textOrDash(m.memberCd)},
        {"手机号：", textOrDash(m.phone)},
        {"会员等级：", textOrDash(m.memberLevelName)},
        {"姓名：", textOrDash(m.memberName)},
        {"邮箱：", textOrDash(m.memberEmail)},
        {"性别：", textOrDash(m.memberSex)},
        {"生日：", textOrDash(m.memberBirthday)},
        {"注册日期：", textOrDash(m.createdTime)},
        {"储值余额（元）：", numberOrDash(m.moneyBalance)},
        {"积分余额：", numberOrDash(m.integralBalance)},
        {"备注：", textOrDash(m.remarks)},
    };
    QVariantList list;
    for (const auto& [label, value] : rows) {
        list.append(
            QVariantMap{{QStringLiteral("key"), QString::fromUtf8(label)}, {QStringLiteral("value"), value}});
    }
    return list;
}

// Describes the chosen member, not the searched one. The "shown" entry is false after
// clearMemberInfo, and missing texts become empty here instead of dashes.
QVariantMap SnakeLogic::memberStrip() const {
    const MemberInfo& m = m_chosenMember;
    const auto text = [](const std::optional<std::string>& value) {
        return value ? QString::fromStdString(*value) : QString();
    };
    return {{QStringLiteral("shown"), m.isMember()},
            {QStringLiteral("name"), text(m.memberName)},
            {QStringLiteral("phone"), text(m.phone)},
            {QStringLiteral("balance"),
             QStringLiteral("余额 ￥") + (m.moneyBalance ? QString::fromStdString(numberText(*m.moneyBalance))
                                                         : QStringLiteral("null"))}};
}
