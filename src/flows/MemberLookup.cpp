/*
 * Holds the typed text, the member found for it and the member chosen for a sale, and runs the
 * dialog that fills them. The dialog's actions arrive in the handler set up by openDialog, which
 * passes them to the input methods or to search. An answer from search sets the searched member,
 * and chooseSearched copies that into the chosen one. The panel rows read the searched member and
 * the strip reads the chosen one, so the two change independently.
 */
#include "MemberLookup.h"

#include "core/base/Navigator.h"
#include "core/support/Log.h"
#include "core/support/Masked.h"
#include "core/support/OptionalText.h"
#include "http/PaymentApi.h"
#include "session/Session.h"
#include "utils/ToastUtil.h"

namespace {

// Absent and empty text look the same in the panel: both give "--".
QString textOrDash(const std::optional<std::string>& value) {
    return value && !value->empty() ? QString::fromStdString(*value) : QStringLiteral("--");
}

// Only a missing number becomes "--"; a balance of zero is a value and is shown as a number.
QString numberOrDash(const std::optional<Num>& value) {
    return value ? QString::fromStdString(numberText(*value)) : QStringLiteral("--");
}

}  // namespace

MemberLookup::MemberLookup(QObject* parent) : QObject(parent) {
    connect(&Session::instance(), &Session::ended, this, [this] {
        // closeDialog forgets the input and the searched member but not the chosen one, so that
        // needs its own call.
        closeDialog();
        clearChosen();
    });
}

void MemberLookup::setInputText(const QString& text) {
    if (m_inputText != text) {
        m_inputText = text;
        Q_EMIT inputTextChanged();
    }
}

void MemberLookup::setSearchedMember(const MemberInfo& member) {
    if (!(m_searchedMember == member)) {
        m_searchedMember = member;
        Q_EMIT searchedMemberChanged();
    }
}

void MemberLookup::setChosenMember(const MemberInfo& member) {
    if (!(m_chosenMember == member)) {
        m_chosenMember = member;
        Q_EMIT chosenMemberChanged();
    }
}

// Drops the found member together with the text; the dialog stays open and the chosen member is
// kept.
void MemberLookup::cleared() {
    setInputText(QString());
    setSearchedMember(MemberInfo{});
}

void MemberLookup::key(const QString& digit) {
    if (digit.isEmpty()) {
        return;  // the key left of "0"
    }
    Log::d(Masked::stars(digit));  // the keys in order would spell the phone
    setInputText(m_inputText + digit);
}

void MemberLookup::backspace() {
    // "1380" becomes "138"; with nothing typed there is no change and no signal.
    if (!m_inputText.isEmpty()) {
        setInputText(m_inputText.chopped(1));
    }
}

void MemberLookup::search(const QString& text) {
    // The phone test here only picks the word for the log; the text goes to searchMember as it was
    // given.
    Log::d(PaymentApi::isPhoneNumber(text) ? QStringLiteral("手机号") : QStringLiteral("二维码"));
    // Noted before the request goes, so that an answer arriving after a change of login can be
    // told apart and dropped.
    const quint64 session = Session::instance().generation();
    PaymentApi::searchMember(
        this, text,
        [this, session](const MemberInfo& member) {
            if (!Session::instance().current(session)) {
                return;  // another store's member
            }
            Log::d(QStringLiteral("会员信息: ") + PaymentApi::maskedMember(member));
            ToastUtil::showSuccessToast(QStringLiteral("搜索成功"), 300);
            setSearchedMember(member);
        },
        [](int, const QString& message) {
            Log::d(message);
            ToastUtil::showFailToast(message);
        });
    Log::d(QStringLiteral("searchMemberInfo:") +
           (PaymentApi::isPhoneNumber(text) ? Masked::phone(text) : text));
}

bool MemberLookup::chooseSearched() {
    if (!m_searchedMember.isMember()) {
        return false;
    }
    // A copy: closing the dialog later clears the searched member and leaves this one. When nobody
    // was found, an earlier choice stays too.
    setChosenMember(m_searchedMember);
    return true;
}

int MemberLookup::openDialog(const QString& chooseLabel, std::function<void()> onChoose,
                             std::function<void()> onGone) {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("memberDialog");
    // The dialog gets this object itself, so it can follow the input and the rows through their
    // properties.
    overlay.props = {{QStringLiteral("payLabel"), chooseLabel},
                     {QStringLiteral("lookup"), QVariant::fromValue(static_cast<QObject*>(this))}};
    overlay.barrierDismissible = false;
    overlay.onAction = [this, onChoose = std::move(onChoose)](int, const QString& action,
                                                              const QVariant& value) {
        if (action == QLatin1String("edited")) {
            edited(value.toString());
        } else if (action == QLatin1String("clear")) {
            cleared();
        } else if (action == QLatin1String("key")) {
            key(value.toString());
        } else if (action == QLatin1String("backspace")) {
            backspace();
        } else if (action == QLatin1String("search")) {
            // Searches the text held here, not a value sent with the action.
            search(m_inputText);
        } else if (action == QLatin1String("pay")) {
            // The dialog is not closed here; that is left to onChoose. PaymentFlow, for one, keeps
            // it open when the balance is too low.
            if (onChoose) {
                onChoose();
            }
        } else if (action == QLatin1String("close")) {
            closeDialog();
        }
    };
    // Set only for a real callback, since calling an empty std::function throws.
    if (onGone) {
        overlay.onClosed = [onGone = std::move(onGone)](const QVariant&) { onGone(); };
    }
    m_dialogId = Navigator::instance().showOverlay(std::move(overlay));
    return m_dialogId;
}

void MemberLookup::closeDialog() {
    Navigator::instance().close(m_dialogId);
    setInputText(QString());
    setSearchedMember(MemberInfo{});
}

void MemberLookup::dismissDialog() {
    Navigator::instance().close(m_dialogId);
}

// The id is not set back to 0 when the dialog closes, so a nonzero id alone proves nothing and the
// Navigator is asked.
bool MemberLookup::dialogOpen() const {
    return m_dialogId != 0 && Navigator::instance().isOpen(m_dialogId);
}

QList<InfoRow> MemberLookup::memberRows() const {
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
    QList<InfoRow> list;
    for (const auto& [label, value] : rows) {
        list.append({QString::fromUtf8(label), value});
    }
    return list;
}

// Without a chosen member the strip is still filled in, with shown false. A missing balance reads
// "余额 ￥null".
MemberStrip MemberLookup::memberStrip() const {
    const MemberInfo& m = m_chosenMember;
    return {m.isMember(), optionalText(m.memberName), optionalText(m.phone),
            QStringLiteral("余额 ￥") + (m.moneyBalance ? QString::fromStdString(numberText(*m.moneyBalance))
                                                        : QStringLiteral("null"))};
}
