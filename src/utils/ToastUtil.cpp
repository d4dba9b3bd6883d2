#include "ToastUtil.h"

#include "core/base/Navigator.h"

#include <memory>

void ToastUtil::showToast(const QString& text) {
    Navigator::instance().showToast(text, kToastMs);
}

int ToastUtil::showLoading(const QString& text, bool showCancel) {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("loading");
    overlay.props = {{QStringLiteral("text"), text}, {QStringLiteral("showCancel"), showCancel}};
    auto id = std::make_shared<int>(0);
    overlay.onAction = [id](const QString& action, const QVariant&) {
        if (action == QLatin1String("cancel")) {
            // Its own overlay, even when another one was opened over it meanwhile.
            Navigator::instance().close(*id);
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

void ToastUtil::showSnackBar(const QString& title, const QString& message, const QColor& bgColor,
                             int durationMs) {
    Navigator::instance().showSnackBar(title, message, bgColor, durationMs);
}
