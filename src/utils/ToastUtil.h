#pragma once

#include <QColor>
#include <QString>

// The short-message façade most pages call: toasts, the loading overlay and snack bars.
class ToastUtil {
public:
    static constexpr int kToastMs = 2000;

    static void showToast(const QString& text);
    // A full-window modal overlay with a spinner and the text; with showCancel a "取消" button closes it.
    static int showLoading(const QString& text, bool showCancel = false);
    // Closes the top-most dialog, if any.
    static void hideLoading();
    static void showSnackBar(const QString& title, const QString& message,
                             const QColor& bgColor = QColor(Qt::red), int durationMs = 1500);
};
