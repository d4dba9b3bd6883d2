#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <functional>

// A dialog body: title, message and buttons. It never closes itself; the action callback decides.
class BrnDialog {
public:
    using ActionCallback = std::function<void(int index)>;

    static int show(const QString& title, const QString& message, const QStringList& actionTexts,
                    ActionCallback onAction, bool barrierDismissible = true);
    // The same with a number stepper under the message, kept within [lowest, highest]; each change goes to
    // onValue, and the stepper shows what setStepperValue gives it.
    static int showStepper(const QString& title, const QString& message, int value, int lowest, int highest,
                           const QStringList& actionTexts, ActionCallback onAction,
                           std::function<void(int value)> onValue);
    static void setStepperValue(int dialogId, int value);
    // The same with a focused number input under the title; onAction also gets the input's text.
    static int showInput(const QString& title, const QString& hint, const QStringList& actionTexts,
                         std::function<void(int index, const QString& text)> onAction);
    // A message with one button that closes it.
    static int showNotice(const QString& title, const QString& message, const QString& button);
};

class BrnDialogManager {
public:
    // "取消" calls onCancel, "确定" calls onConfirm; tapping outside closes it.
    static int showConfirmDialog(const QString& content, std::function<void()> onCancel,
                                 std::function<void()> onConfirm, const QString& title);
    // Titled "退款流水" with the single button "确定", which closes it; rows (title, note, amount) scroll
    // under the content.
    static int showSingleButtonDialog(const QString& content, std::function<void()> onConfirm,
                                      const QVariantList& rows = {});
};
