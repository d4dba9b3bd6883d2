/*
 * Turns short calls into requests to the one Navigator instance, which does the showing; nothing
 * is kept here between calls. Toasts and snack bars are passed straight on, while the loading and
 * upgrade windows are built as a Navigator::Overlay with a kind, properties and an action handler.
 * Such a window is known by the id that showOverlay returns, and the same id reaches the handler,
 * so a caller or a button closes exactly that window.
 */
#include "ToastUtil.h"

#include "core/base/Navigator.h"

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
    // The handler owns the moved callback, so what onCancel captures must still be valid when the
    // button is pressed. Actions other than "cancel" are ignored.
    overlay.onAction = [onCancel = std::move(onCancel)](int id, const QString& action, const QVariant&) {
        if (action == QLatin1String("cancel")) {
            // Its own overlay, even when another one was opened over it meanwhile.
            Navigator::instance().close(id);
            // An empty std::function throws when called, and the default argument is empty.
            if (onCancel) {
                onCancel();
            }
        }
    };
    return Navigator::instance().showOverlay(std::move(overlay));
}

void ToastUtil::hideLoading(int loadingId) {
    Navigator::instance().close(loadingId);
}

int ToastUtil::showUpgradeDialog(bool force, const QString& version, const QString& content,
                                 std::function<void(int dialogId)> onUpdate) {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("upgrade");
    // The "v" is added here, so version comes without it: "1.2.0" shows as "v1.2.0".
    overlay.props = {{QStringLiteral("title"), QStringLiteral("检测到新版本\nv") + version},
                     {QStringLiteral("content"), content},
                     {QStringLiteral("force"), force}};
    overlay.holdsBack = force;
    overlay.onAction = [onUpdate = std::move(onUpdate)](int id, const QString& action, const QVariant&) {
        if (action == QLatin1String("update")) {
            if (onUpdate) {
                // Updating does not close the dialog; onUpdate receives the id and decides when to
                // close it.
                onUpdate(id);
            }
        } else if (action == QLatin1String("cancel")) {
            Navigator::instance().close(id);
        }
    };
    return Navigator::instance().showOverlay(std::move(overlay));
}

void ToastUtil::showSnackBar(const QString& title, const QString& message, const QColor& bgColor,
                             int durationMs, std::function<void()> onTap) {
    Navigator::instance().showSnackBar(title, message, bgColor, durationMs, std::move(onTap));
}
