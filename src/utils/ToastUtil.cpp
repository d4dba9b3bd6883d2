#include "ToastUtil.h"

#include "core/base/Navigator.h"

#include <memory>

void ToastUtil::showToast(const QString& text) {
    Navigator::instance().showToast(text, kToastMs);
}

void ToastUtil::showSuccessToast(const QString& text, int durationMs) {
    Navigator::instance().showToast(text, durationMs, QStringLiteral("success"));
}

void ToastUtil::showFailToast(const QString& text) {
    Navigator::instance().showToast(text, kToastMs, QStringLiteral("fail"));
}

int ToastUtil::showLoading(const QString& text, bool showCancel, std::function<void()> onCancel) {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("loading");
    overlay.props = {{QStringLiteral("text"), text}, {QStringLiteral("showCancel"), showCancel}};
    auto id = std::make_shared<int>(0);
    overlay.onAction = [id, onCancel = std::move(onCancel)](const QString& action, const QVariant&) {
        if (action == QLatin1String("cancel")) {
            // Its own overlay, even when another one was opened over it meanwhile.
            Navigator::instance().close(*id);
            if (onCancel) {
                onCancel();
            }
        }
    };
    *id = Navigator::instance().showOverlay(std::move(overlay));
    return *id;
}

void ToastUtil::hideLoading() {
    Navigator& navigator = Navigator::instance();
    if (const int top = navigator.topOverlay()) {
        navigator.close(top);
    }
}

int ToastUtil::showUpgradeDialog(bool force, const QString& version, const QString& content,
                                 std::function<void(int dialogId)> onUpdate) {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("upgrade");
    overlay.props = {{QStringLiteral("title"), QStringLiteral("检测到新版本\nv") + version},
                     {QStringLiteral("content"), content},
                     {QStringLiteral("force"), force}};
    overlay.holdsBack = force;
    auto id = std::make_shared<int>(0);
    overlay.onAction = [id, onUpdate = std::move(onUpdate)](const QString& action, const QVariant&) {
        if (action == QLatin1String("update")) {
            if (onUpdate) {
                onUpdate(*id);
            }
        } else if (action == QLatin1String("cancel")) {
            Navigator::instance().close(*id);
        }
    };
    *id = Navigator::instance().showOverlay(std::move(overlay));
    return *id;
}

void ToastUtil::showSnackBar(const QString& title, const QString& message, const QColor& bgColor,
                             int durationMs) {
    Navigator::instance().showSnackBar(title, message, bgColor, durationMs);
}
