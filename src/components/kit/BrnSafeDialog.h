#pragma once

#include "core/base/Navigator.h"

#include <QList>

#include <functional>

// Dialogs shown under a tag; dismiss closes only the newest of them, and nothing once none is left.
class BrnSafeDialog {
public:
    static inline const QString kLoadingDialogTag = QStringLiteral("_loadingDialogTag");

    // onGone runs when the dialog is gone, whatever closed it.
    static int show(Navigator::Overlay overlay, std::function<void()> onGone = {});
    static void dismiss();
    static QList<int> stack();
};

class BrnLoadingDialog {
public:
    static int show(std::function<void()> onGone = {});
    static void dismiss();
};

class BrnToast {
public:
    // ⌈min(0.8 + 0.06 × characters, 5)⌉ seconds.
    static int durationSeconds(const QString& text);
    static int show(const QString& text);
};
