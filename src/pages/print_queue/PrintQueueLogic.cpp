/*
 * Passes the print queue page's taps on to the shared PrintQueue and Navigator, adding no state of
 * its own.
 */
#include "PrintQueueLogic.h"

#include "core/base/Navigator.h"
#include "utils/PrintQueue.h"

void PrintQueueLogic::sendAgain(int row, bool fallback) {
    PrintQueue::instance().sendAgain(row, fallback);
}

int PrintQueueLogic::preview(int row) {
    const PrintQueue& queue = PrintQueue::instance();
    const QByteArray ticket = queue.ticketAt(row);
    // No ticket for this row means no overlay, and 0 is returned in place of an id.
    if (ticket.isEmpty()) {
        return 0;
    }
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("ticketPreview");
    overlay.props = {{QStringLiteral("title"), queue.titleAt(row)}, {QStringLiteral("ticket"), ticket}};
    overlay.barrierDismissible = true;
    // Captures nothing, so it does not depend on this controller still existing.
    overlay.onAction = [](int id, const QString& action, const QVariant&) {
        if (action == QLatin1String("close")) {
            Navigator::instance().close(id);
        }
    };
    return Navigator::instance().showOverlay(std::move(overlay));
}

void PrintQueueLogic::back() {
    Navigator::instance().back();
}
