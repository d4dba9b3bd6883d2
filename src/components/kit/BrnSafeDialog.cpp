/*
 * Keeps the ids of overlays opened through BrnSafeDialog on one shared stack, so that dismiss can
 * close the newest without being given an id. An overlay leaves the stack through its onClosed
 * handler or when dismiss takes it.
 */
#include "BrnSafeDialog.h"

#include "core/support/Log.h"

#include <algorithm>
#include <cmath>

namespace {
QList<int> safeStack;
}

int BrnSafeDialog::show(Navigator::Overlay overlay, std::function<void()> onGone) {
    // The overlay's own handler is kept and runs before onGone.
    auto previous = std::move(overlay.onClosed);
    auto id = std::make_shared<int>(0);
    overlay.onClosed = [id, previous = std::move(previous),
                        onGone = std::move(onGone)](const QVariant& result) {
        safeStack.removeAll(*id);
        if (previous) {
            previous(result);
        }
        if (onGone) {
            onGone();
        }
    };
    *id = Navigator::instance().showOverlay(std::move(overlay));
    safeStack.append(*id);
    return *id;
}

void BrnSafeDialog::dismiss() {
    if (safeStack.isEmpty()) {
        return;
    }
    const int newest = safeStack.takeLast();
    if (!Navigator::instance().close(newest)) {
        Log::d(QStringLiteral("BrnSafeDialog: the dialog was already gone"));
    }
}

QList<int> BrnSafeDialog::stack() {
    return safeStack;
}

int BrnLoadingDialog::show(std::function<void()> onGone) {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("pageLoading");
    overlay.props = {{QStringLiteral("text"), QStringLiteral("加载中...")}};
    return BrnSafeDialog::show(std::move(overlay), std::move(onGone));
}

void BrnLoadingDialog::dismiss() {
    // Closes the newest entry of the shared stack, whatever its kind.
    BrnSafeDialog::dismiss();
}

int BrnToast::durationSeconds(const QString& text) {
    // Ten characters give 1.4, rounded up to 2 seconds; from 70 on it stays at 5.
    return int(std::ceil(std::min(0.8 + 0.06 * double(text.size()), 5.0)));
}

int BrnToast::show(const QString& text) {
    return Navigator::instance().showToast(text, durationSeconds(text) * 1000, QStringLiteral("brn"));
}
