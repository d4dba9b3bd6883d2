#include "ToastUtil.h"

#include "core/base/Navigator.h"

void ToastUtil::showToast(const QString& text) {
    Navigator::instance().showToast(text, kToastMs);
}

int ToastUtil::showLoading(const QString& text, bool showCancel) {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("loading");
    overlay.props = {{QStringLiteral("text"), text}, {QStringLiteral("showCancel"), showCancel}};
    overlay.onAction = [](const QString& action, const QVariant&) {
        if (action == QLatin1String("cancel")) {
            // The cancel button closes its own overlay, which is the top-most one while it shows.
            ToastUtil::hideLoading();
        }
    };
    return Navigator::instance().showOverlay(std::move(overlay));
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
