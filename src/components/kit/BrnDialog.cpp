/*
 * Opens dialogs as Navigator overlays of kind "dialog", with their content packed into named
 * props. Events come back through the overlay's onAction as an action name and a value: a button
 * press arrives as "action" with the button's index, while stepper and input changes have names of
 * their own. The confirm, single-button and notice variants are built on show. Each opener returns
 * the overlay's id, which later updates and closing need.
 */
#include "BrnDialog.h"

#include "core/base/Navigator.h"

#include <memory>

int BrnDialog::show(const QString& title, const QString& message, const QStringList& actionTexts,
                    ActionCallback onAction, bool barrierDismissible) {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("dialog");
    overlay.props = {{QStringLiteral("title"), title},
                     {QStringLiteral("message"), message},
                     {QStringLiteral("actions"), actionTexts}};
    overlay.barrierDismissible = barrierDismissible;
    overlay.onAction = [onAction = std::move(onAction)](int, const QString& action, const QVariant& value) {
        // Other action names are ignored. The callback may be empty, and calling an empty
        // std::function would throw, hence the second test.
        if (action == QLatin1String("action") && onAction) {
            onAction(value.toInt());
        }
    };
    return Navigator::instance().showOverlay(std::move(overlay));
}

int BrnDialog::showStepper(const QString& title, const QString& message, int value, int lowest, int highest,
                           const QStringList& actionTexts, ActionCallback onAction,
                           std::function<void(int value)> onValue) {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("dialog");
    overlay.props = {{QStringLiteral("title"), title},         {QStringLiteral("message"), message},
                     {QStringLiteral("actions"), actionTexts}, {QStringLiteral("stepper"), true},
                     {QStringLiteral("stepperValue"), value},  {QStringLiteral("stepperFrom"), lowest},
                     {QStringLiteral("stepperTo"), highest}};
    overlay.barrierDismissible = true;
    overlay.onAction = [onAction = std::move(onAction), onValue = std::move(onValue)](
                           int, const QString& action, const QVariant& given) {
        if (action == QLatin1String("action") && onAction) {
            onAction(given.toInt());
        } else if (action == QLatin1String("stepper") && onValue) {
            // Passes the requested number on without changing the stepperValue prop; the caller
            // answers with setStepperValue.
            onValue(given.toInt());
        }
    };
    return Navigator::instance().showOverlay(std::move(overlay));
}

// Does no clamping, so the caller must keep value between the lowest and highest given to
// showStepper.
void BrnDialog::setStepperValue(int dialogId, int value) {
    Navigator::instance().updateProps(dialogId, {{QStringLiteral("stepperValue"), value}});
}

// The typed text lives in the entry's inputText prop, not in a captured variable. It starts empty,
// so a button pressed before any typing hands over an empty string.
int BrnDialog::showInput(const QString& title, const QString& hint, const QStringList& actionTexts,
                         std::function<void(int index, const QString& text)> onAction) {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("dialog");
    overlay.props = {{QStringLiteral("title"), title},
                     {QStringLiteral("actions"), actionTexts},
                     {QStringLiteral("input"), true},
                     {QStringLiteral("inputHint"), hint},
                     {QStringLiteral("inputText"), QString()}};
    overlay.barrierDismissible = true;
    overlay.onAction = [onAction = std::move(onAction)](int id, const QString& action,
                                                        const QVariant& given) {
        Navigator& navigator = Navigator::instance();
        if (action == QLatin1String("input")) {
            // Kept with the entry, so the buttons read what was typed.
            navigator.updateProps(id, {{QStringLiteral("inputText"), given.toString()}});
        } else if (action == QLatin1String("action") && onAction) {
            // The text is read by id before the callback runs, so the callback is free to close
            // the dialog.
            onAction(given.toInt(), navigator.propsOf(id).value(QStringLiteral("inputText")).toString());
        }
    };
    return Navigator::instance().showOverlay(std::move(overlay));
}

int BrnDialogManager::showConfirmDialog(const QString& content, std::function<void()> onCancel,
                                        std::function<void()> onConfirm, const QString& title) {
    return BrnDialog::show(title, content, {QStringLiteral("取消"), QStringLiteral("确定")},
                           [onCancel = std::move(onCancel), onConfirm = std::move(onConfirm)](int index) {
                               // The index follows the order of the action list above: 0 is "取消",
                               // 1 is "确定". Neither branch closes the dialog; that is left to the
                               // callbacks.
                               if (index == 0 && onCancel) {
                                   onCancel();
                               } else if (index == 1 && onConfirm) {
                                   onConfirm();
                               }
                           });
}

int BrnDialogManager::showSingleButtonDialog(const QString& content, std::function<void()> onConfirm,
                                             const QVariantList& rows) {
    // The button's handler is built before show returns the id, so it holds a shared number that
    // is filled in afterwards.
    auto id = std::make_shared<int>(0);
    *id = BrnDialog::show(QStringLiteral("退款流水"), content, {QStringLiteral("确定")},
                          [id, onConfirm = std::move(onConfirm)](int) {
                              // Closes first, so anything onConfirm opens comes after this dialog
                              // has been told to go.
                              Navigator::instance().close(*id);
                              if (onConfirm) {
                                  onConfirm();
                              }
                          });
    // show has no parameter for rows, so they are added to the entry once its id is known.
    Navigator::instance().updateProps(*id, {{QStringLiteral("rows"), rows}});
    return *id;
}

// Shares the id with its handler as showSingleButtonDialog does. The final false turns off
// barrierDismissible, which leaves the button as the way out for the user.
int BrnDialog::showNotice(const QString& title, const QString& message, const QString& button) {
    auto id = std::make_shared<int>(0);
    *id = show(
        title, message, {button}, [id](int) { Navigator::instance().close(*id); }, false);
    return *id;
}
