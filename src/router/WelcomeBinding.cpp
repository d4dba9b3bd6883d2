#include "WelcomeBinding.h"

#include "Routers.h"

#include "components/kit/BrnPrompts.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "flows/Cart.h"
#include "flows/CartJournal.h"
#include "flows/Outbox.h"
#include "flows/StartOfDayLoad.h"
#include "http/HttpApi.h"
#include "pages/snake/SnakeState.h"
#include "session/DineinState.h"
#include "session/LayoutState.h"
#include "session/Session.h"
#include "utils/LocalStore.h"
#include "utils/PrintQueue.h"
#include "utils/SpUtil.h"
#include "utils/ToastUtil.h"

#include <QDir>

void WelcomeBinding::connectRequests() {
    // The request layer knows neither the navigator nor the toasts: an expired login and the network
    // notices reach them from here.
    static const bool connected = [] {
        HttpEvents& events = HttpEvents::instance();
        QObject::connect(&events, &HttpEvents::loginExpired, &events, [](const QString& message) {
            Session::instance().end(Session::End::expired);
            Navigator::instance().replaceAll(QStringLiteral("/login"));
            // Said once, whichever request found out: the pages' own answers belong to the ended login.
            ToastUtil::showToast(message.isEmpty() ? QStringLiteral("登录已过期，请重新登录") : message);
        });
        // What lives below the session layer is reset from here (the pages' own in the route table).
        QObject::connect(&Session::instance(), &Session::ended, &events,
                         [] { PrintQueue::instance().clear(); });
        QObject::connect(&events, &HttpEvents::notice, &events,
                         [](const QString& text) { ToastUtil::showToast(text); });
        return true;
    }();
    Q_UNUSED(connected);
}

namespace {

// The counter's sale on disk reads the table and the user from the shared working state.
CartJournal::Context cartJournalContext() {
    const auto layout = [] { return Registry::instance().find<LayoutState>(); };
    CartJournal::Context context;
    context.table = [layout] { return layout() ? layout()->currentTable() : TableStatus::empty(); };
    context.setTable = [layout](const TableStatus& table) {
        if (LayoutState* state = layout()) {
            state->setCurrentTable(table);
        }
    };
    context.userName = [layout] { return layout() ? layout()->userName() : QString(); };
    context.storeCd = [layout] { return layout() ? layout()->storeCd() : QString(); };
    context.nickName = [layout] { return layout() ? layout()->nickName() : QString(); };
    context.catalogue = [layout]() -> const std::vector<Product>* {
        return layout() ? &layout()->goodsList().items() : nullptr;
    };
    return context;
}

}  // namespace

void WelcomeBinding::dependencies() {
    Log::d(QStringLiteral("WelcomeBinding dependencies"));
    connectRequests();
    // Before any flow asks: the flows' dialogs are the kit's. Never destroyed, as a flow torn down with the
    // registry at exit may still ask.
    static BrnPrompts* const prompts = new BrnPrompts;
    Prompts::install(prompts);
    // The run-long services: the day's load, the session's store, the cart (its state is the quick
    // cashier's) and the sale kept on disk. The pages come after, from the route table.
    Registry& registry = Registry::instance();
    registry.create<LocalStore>(QDir(LocalStore::defaultFolder()).filePath(LocalStore::kFileName));
    StartOfDayLoad* load = registry.create<StartOfDayLoad>();
    const bool outboxNew = registry.find<Outbox>() == nullptr;
    Outbox* outbox = registry.create<Outbox>();
    if (outboxNew) {
        // A login's load counts what waits for it and sends it while the service answers.
        QObject::connect(load, &StartOfDayLoad::loaded, outbox, [outbox] {
            ErrorHelper::spawn(outbox->recount(), "outbox count");
            ErrorHelper::spawn(outbox->sync(), "outbox sync");
        });
    }
    LayoutState* layoutState = registry.create<LayoutState>();
    SnakeState* snakeState = registry.create<SnakeState>();
    registry.create<Cart>(*snakeState);
    registry.create<DineinState>();
    const bool journalNew = registry.find<CartJournal>() == nullptr;
    CartJournal* journal = registry.create<CartJournal>(registry.get<Cart>(), cartJournalContext());
    if (journalNew) {
        journal->watchLoad(registry.get<StartOfDayLoad>());
        QObject::connect(layoutState, &LayoutState::currentTableChanged, journal, &CartJournal::noteChange);
    }
    Routers::createRunLongPages();
}
