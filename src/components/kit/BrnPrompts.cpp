/*
 * Forwards each prompt to BrnDialog and returns its int unchanged; confirm leaves
 * barrierDismissible at its default, true.
 */
#include "BrnPrompts.h"

#include "BrnDialog.h"

int BrnPrompts::confirm(const QString& title, const QString& message, const QStringList& actions,
                        std::function<void(int index)> onAction) {
    return BrnDialog::show(title, message, actions, std::move(onAction));
}

int BrnPrompts::notice(const QString& title, const QString& message, const QString& button) {
    return BrnDialog::showNotice(title, message, button);
}
