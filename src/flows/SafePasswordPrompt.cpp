/*
 * Runs the numeric keypad, either to check a known password or to agree on a new one. Both entry
 * points create a shared `Pad` and give `open` a key handler; the overlay callback deals with
 * cancel and the forgotten-password notice itself and passes other actions to that handler. The
 * handler feeds `type`, compares once the pad is full, and calls `miss` when the digits differ.
 * Callbacks and the pending timer hold the pad by shared pointer, so its state outlasts a keypad
 * closed in the meantime.
 */
#include "SafePasswordPrompt.h"

#include "Prompts.h"
#include "core/base/Navigator.h"
#include "core/support/Log.h"
#include "utils/ToastUtil.h"

#include <QTimer>

#include <memory>

namespace {

// What one open keypad has typed. `expected` empty: nothing to compare with yet (creation, first entry).
struct Pad {
    // Known only after `showOverlay` returns, so the callbacks read it through the shared pad
    // instead of capturing a copy.
    int id = 0;
    int places = 0;
    QString typed;
    QString expected;
    bool clearing = false;  // a wrong entry is shown for a moment before it is cleared
    bool done = false;      // the entry was accepted: keys wait for the caller to close the keypad
    int misses = 0;

    // Sends the overlay the number of digits typed, not the digits.
    void show() const { Navigator::instance().updateProps(id, {{QStringLiteral("entered"), typed.size()}}); }
};

// One key into the pad; true once `places` digits are typed.
bool type(Pad& pad, const QString& kind, const QVariant& value) {
    // The length check also guards an accepted entry in `show()`, which does not set `done`: with
    // 4 of 4 digits typed, a further key returns false and the action cannot run twice.
    if (pad.clearing || pad.done || pad.typed.size() >= pad.places) {
        return false;
    }
    const QString key = value.toString();
    if (kind == QLatin1String("key") && key == QStringLiteral("⌫")) {
        pad.typed.chop(1);
        pad.show();
        return false;
    }
    // The key left of "0" does nothing.
    if (kind != QLatin1String("key") || key.size() != 1 || !key[0].isDigit()) {
        return false;
    }
    pad.typed += key;
    pad.show();
    // With 4 places, "123" plus "4" gives true, while the three keys before it gave false.
    return pad.typed.size() == pad.places;
}

// A wrong entry: counted, cleared a moment later, and the cashier tries again.
void miss(const std::shared_ptr<Pad>& pad, const std::function<void(int)>& onMiss) {
    ++pad->misses;
    if (onMiss) {
        onMiss(pad->misses);
    }
    // Set before the timer starts, so keys pressed while the wrong entry is still displayed are
    // ignored.
    pad->clearing = true;
    Navigator& navigator = Navigator::instance();
    QTimer::singleShot(navigator.scaled(300), &navigator, [pad] {
        pad->typed.clear();
        pad->clearing = false;
        // The keypad may have been closed during the delay; then only the pad's own state is
        // reset.
        if (Navigator::instance().isOpen(pad->id)) {
            pad->show();
        }
    });
}

int open(const std::shared_ptr<Pad>& pad, const QString& title, bool forgotLink,
         Navigator::ActionHandler onKey) {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("safePassword");
    overlay.props = {{QStringLiteral("title"), title},
                     {QStringLiteral("places"), pad->places},
                     {QStringLiteral("entered"), 0},
                     {QStringLiteral("forgotLink"), forgotLink}};
    overlay.onAction = [pad, onKey = std::move(onKey)](int id, const QString& kind, const QVariant& value) {
        if (kind == QLatin1String("cancel")) {
            // After agreement in `create()`, cancel is ignored too, so the keypad stays until the
            // caller closes it.
            if (!pad->done) {
                Navigator::instance().close(pad->id);
            }
            return;
        }
        if (kind == QLatin1String("forgot")) {
            Prompts::instance().notice(QStringLiteral("忘记密码？"), QStringLiteral("请联系客户经理"),
                                       QStringLiteral("知道了"));
            return;
        }
        onKey(id, kind, value);
    };
    pad->id = Navigator::instance().showOverlay(std::move(overlay));
    Log::d(QStringLiteral("onOpened"));
    return pad->id;
}

}  // namespace

int SafePasswordPrompt::show(const QString& password, std::function<void(int padId)> action,
                             const std::function<void()>& onMissing, Options options) {
    if (password.isEmpty()) {
        ToastUtil::showToast(QStringLiteral("请设置数字密码"));
        if (onMissing) {
            onMissing();
        }
        return 0;
    }
    auto pad = std::make_shared<Pad>();
    // The length of the password decides when an entry is complete: six characters mean the
    // comparison runs on the sixth digit.
    pad->places = int(password.size());
    pad->expected = password;
    return open(pad, options.title, options.forgotLink,
                [pad, action = std::move(action), onMiss = std::move(options.onMiss)](
                    int, const QString& kind, const QVariant& value) {
                    if (!type(*pad, kind, value)) {
                        return;
                    }
                    if (pad->typed == pad->expected) {
                        if (action) {
                            action(pad->id);
                        }
                        return;
                    }
                    miss(pad, onMiss);
                });
}

int SafePasswordPrompt::create(Creation creation,
                               std::function<void(int padId, const QString& digits)> onAgreed) {
    auto pad = std::make_shared<Pad>();
    // With zero places `type` would refuse every key, since an empty entry would already count as
    // full.
    pad->places = std::max(1, creation.places);
    return open(pad, creation.title, false,
                [pad, confirmTitle = creation.confirmTitle, onMiss = std::move(creation.onMiss),
                 onAgreed = std::move(onAgreed)](int, const QString& kind, const QVariant& value) {
                    if (!type(*pad, kind, value)) {
                        return;
                    }
                    if (pad->expected.isEmpty()) {
                        // The first entry: now the same digits again.
                        pad->expected = pad->typed;
                        // Without this the pad would still be full and `type` would refuse the
                        // second entry.
                        pad->typed.clear();
                        Navigator::instance().updateProps(pad->id, {{QStringLiteral("title"), confirmTitle},
                                                                    {QStringLiteral("entered"), 0}});
                        return;
                    }
                    // `expected` is kept on a miss, so only the repetition is asked again: after
                    // 1234 and then 1243, the pad still waits for 1234.
                    if (pad->typed != pad->expected) {
                        miss(pad, onMiss);
                        return;
                    }
                    pad->done = true;
                    Navigator::instance().updateProps(pad->id, {{QStringLiteral("busy"), true}});
                    onAgreed(pad->id, pad->typed);
                });
}
