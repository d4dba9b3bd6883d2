#pragma once

#include "res/Themes.h"

#include <QColor>
#include <QString>

#include <functional>

// The short-message façade most pages call: toasts, the loading overlay and snack bars.
class ToastUtil {
public:
    static constexpr int kToastMs = 2000;

    static void showToast(const QString& text);
    // Toasts with a success or failure mark.
    static void showSuccessToast(const QString& text, int durationMs = kToastMs);
    static void showFailToast(const QString& text);
    // A full-window modal overlay with a spinner and the text; with showCancel a "取消" button closes it
    // (and then calls onCancel).
    static int showLoading(const QString& text, bool showCancel = false, std::function<void()> onCancel = {});
    // Closes the loading overlay the caller opened (by the id showLoading gave it).
    static void hideLoading(int loadingId);
    // A loading overlay that closes when its scope ends, however it ends (also by an exception).
    class LoadingScope {
    public:
        explicit LoadingScope(const QString& text) : m_id(showLoading(text)) {}
        ~LoadingScope() { close(); }
        LoadingScope(const LoadingScope&) = delete;
        LoadingScope& operator=(const LoadingScope&) = delete;
        void close() const { hideLoading(m_id); }

    private:
        int m_id;
    };
    // "检测到新版本": forced, it has only "立即更新" and cannot be closed; otherwise "取消" closes it.
    // onUpdate gets the dialog's id.
    static int showUpgradeDialog(bool force, const QString& version, const QString& content,
                                 std::function<void(int dialogId)> onUpdate);
    static void showSnackBar(const QString& title, const QString& message,
                             const QColor& bgColor = Themes::instance().alert(), int durationMs = 1500,
                             std::function<void()> onTap = {});
};
