#pragma once

#include <QString>

#include <functional>

// How the keypad asks for the password it checks.
struct SafePasswordOptions {
    QString title = QStringLiteral("请输入数字密码");
    // A blue "忘记密码" under the keypad: whom to ask, since nothing here can reset it.
    bool forgotLink = false;
    // Each wrong entry, with the number of wrong entries so far.
    std::function<void(int misses)> onMiss;
};

// How the keypad asks for a new password.
struct SafePasswordCreation {
    int places = 4;
    QString title = QStringLiteral("请输入新的数字密码");
    QString confirmTitle = QStringLiteral("请再次输入数字密码");
    std::function<void(int misses)> onMiss;
};

// The numeric safe-password keypad over the page: the lock screen, refunds and the settings ask for it.
class SafePasswordPrompt {
public:
    using Options = SafePasswordOptions;
    using Creation = SafePasswordCreation;

    // Checks typed digits against the password. The action runs with the keypad's id once the right
    // digits are typed (and closes it when done); "取消" closes it. Without a password: the toast
    // "请设置数字密码" and onMissing instead; 0 is returned.
    static int show(const QString& password, std::function<void(int padId)> action,
                    const std::function<void()>& onMissing, Options options = {});

    // Asks for a new password of `places` digits, then for the same digits again; a differing second entry
    // is cleared and asked again (onMiss). Once both agree, onAgreed gets them; from then on the keypad
    // takes no key (not even "取消") until the caller closes it by its id.
    static int create(Creation creation, std::function<void(int padId, const QString& digits)> onAgreed);
};
