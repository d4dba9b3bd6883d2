#pragma once

#include <QString>

#include <functional>

// The numeric safe-password keypad over the page: the lock screen and refunds ask for it. The action runs
// with the keypad's id once the right digits are typed (and closes it when done); "取消" closes it.
// Without a password: the toast "请设置数字密码" and onMissing instead; 0 is returned.
class SafePasswordPrompt {
public:
    static int show(const QString& password, std::function<void(int padId)> action,
                    const std::function<void()>& onMissing);
};
