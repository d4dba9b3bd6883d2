#pragma once

#include "models/MemberInfo.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// One label and value pair of a member panel ("会员号：", "10000001").
struct InfoRow {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString key;
    QString value;
    bool operator==(const InfoRow&) const = default;
};

// The chosen member as a strip: whether there is one, name, phone and "余额 ￥…".
struct MemberStrip {
    Q_GADGET
    Q_PROPERTY(bool shown MEMBER shown)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(QString balance MEMBER balance)

public:
    bool shown = false;
    QString name;
    QString phone;
    QString balance;
    bool operator==(const MemberStrip&) const = default;
};

// Finding a member: the shared text input with its keypad, the phone or member-code rule, the
// searched and the chosen member, and the member dialog. Any page that takes members owns one.
class MemberLookup : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString inputText READ inputText NOTIFY inputTextChanged)
    // The dialog's panel: label and value pairs, "--" for what is empty.
    Q_PROPERTY(QList<InfoRow> memberRows READ memberRows NOTIFY searchedMemberChanged)
    Q_PROPERTY(bool memberFound READ memberFound NOTIFY searchedMemberChanged)
    Q_PROPERTY(MemberStrip memberStrip READ memberStrip NOTIFY chosenMemberChanged)

public:
    // Forgets everything when the session ends.
    explicit MemberLookup(QObject* parent = nullptr);

    const QString& inputText() const { return m_inputText; }
    void setInputText(const QString& text);
    const MemberInfo& searchedMember() const { return m_searchedMember; }
    const MemberInfo& chosenMember() const { return m_chosenMember; }
    void setSearchedMember(const MemberInfo& member);
    void setChosenMember(const MemberInfo& member);
    QList<InfoRow> memberRows() const;
    bool memberFound() const { return m_searchedMember.isMember(); }
    MemberStrip memberStrip() const;

    // The input and its keypad.
    void edited(const QString& text) { setInputText(text); }
    void cleared();
    void key(const QString& digit);
    void backspace();
    // Looks the text up as a phone number or a member code.
    void search(const QString& text);
    void clearChosen() { setChosenMember(MemberInfo{}); }
    // The searched member becomes the chosen one; false when nobody was found.
    bool chooseSearched();

    // The member dialog; its second button ("支付", "选择") runs onChoose; onGone runs when it closes,
    // however. Returns the dialog's id.
    int openDialog(const QString& chooseLabel, std::function<void()> onChoose,
                   std::function<void()> onGone = {});
    // Closes this lookup's dialog and forgets the input and the searched member.
    void closeDialog();
    // Closes the dialog and keeps what was typed and found (a payment under way reads them).
    void dismissDialog();
    bool dialogOpen() const;

Q_SIGNALS:
    void inputTextChanged();
    void searchedMemberChanged();
    void chosenMemberChanged();

private:
    int m_dialogId = 0;
    QString m_inputText;
    MemberInfo m_searchedMember;
    MemberInfo m_chosenMember;
};
