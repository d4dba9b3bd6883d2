#include "SafePasswordPrompt.h"

#include "core/base/Navigator.h"
#include "core/support/Log.h"
#include "utils/ToastUtil.h"

#include <QTimer>

#include <memory>

int SafePasswordPrompt::show(const QString& password, std::function<void(int padId)> action,
                             const std::function<void()>& onMissing) {
    if (password.isEmpty()) {
        ToastUtil::showToast(QStringLiteral("请设置数字密码"));
        if (onMissing) {
            onMissing();
        }
        return 0;
    }
    struct Pad {
        int id = 0;
        QString typed;
        bool clearing = false;
    };
    auto pad = std::make_shared<Pad>();
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("safePassword");
    overlay.props = {{QStringLiteral("title"), QStringLiteral("请输入数字密码")},
                     {QStringLiteral("places"), password.size()},
                     {QStringLiteral("entered"), 0}};
    const auto show = [pad] {
        Navigator::instance().updateProps(pad->id, {{QStringLiteral("entered"), pad->typed.size()}});
    };
    overlay.onAction = [pad, password, action = std::move(action), show](int, const QString& kind,
                                                                         const QVariant& value) {
        Navigator& navigator = Navigator::instance();
        if (kind == QLatin1String("cancel")) {
            navigator.close(pad->id);
            return;
        }
        if (pad->clearing || pad->typed.size() >= password.size()) {
            return;  // a wrong entry is being cleared
        }
        const QString key = value.toString();
        if (kind == QLatin1String("key") && key == QStringLiteral("⌫")) {
            pad->typed.chop(1);
            show();
            return;
        }
        // The key left of "0" does nothing.
        if (kind != QLatin1String("key") || key.size() != 1 || !key[0].isDigit()) {
            return;
        }
        const QString digit = key;
        pad->typed += digit;
        show();
        if (pad->typed.size() < password.size()) {
            return;
        }
        if (pad->typed == password) {
            action(pad->id);
            return;
        }
        // Wrong: cleared a moment later, and the cashier tries again.
        pad->clearing = true;
        QTimer::singleShot(navigator.scaled(300), &navigator, [pad, show] {
            pad->typed.clear();
            pad->clearing = false;
            if (Navigator::instance().isOpen(pad->id)) {
                show();
            }
        });
    };
    pad->id = Navigator::instance().showOverlay(std::move(overlay));
    Log::d(QStringLiteral("onOpened"));
    return pad->id;
}
