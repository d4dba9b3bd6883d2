/*
 * Pages and overlays live in one vector, the last one on top, which the views read as list rows.
 * Entries come in through pushEntry and go out through removeAt; only replace and reset change the
 * vector themselves. Outside reset, the rows change first, then the observers are told, then touch
 * signals the views, and an entry's closing callbacks run last, in finish, when the entry is
 * already gone. Snack bars wait in a queue beside the stack and the toast is a single map; both
 * take their ids from the same counter as the entries.
 */
#include "Navigator.h"

#include "NavigationHistoryObserver.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"

Navigator& Navigator::instance() {
    static Navigator navigator;
    return navigator;
}

// The whole table is exchanged. Open entries look their route up by name when it is needed, so an
// entry whose name is missing from the new table has an empty view and no dispose.
void Navigator::setRoutes(QHash<QString, RouteEntry> routes) {
    m_routes = std::move(routes);
}

void Navigator::attachObserver(NavigationHistoryObserver* observer) {
    // Attaching twice still means one notification per change. The pointer is not owned and
    // nothing here detaches it, so the observer has to outlive its use by the navigator.
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
        m_observers.push_back(observer);
    }
}

qsizetype Navigator::indexOf(int entryId) const {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id == entryId) {
            return qsizetype(i);
        }
    }
    return -1;
}

RouteRef Navigator::refAt(qsizetype index) const {
    if (index < 0 || index >= qsizetype(m_entries.size())) {
        return {};
    }
    return ref(m_entries[size_t(index)]);
}

RouteRef Navigator::topEntry() const {
    return m_entries.empty() ? RouteRef{} : ref(m_entries.back());
}

RouteRef Navigator::routeOf(int entryId) const {
    return refAt(indexOf(entryId));
}

QVariantMap Navigator::propsOf(int entryId) const {
    const qsizetype index = indexOf(entryId);
    return index < 0 ? QVariantMap() : m_entries[size_t(index)].overlay.props;
}

// Whether an entry is covered depends on the pages above it, so a push or removal can change that
// value for rows that did not move themselves. With page A open, pushing page B turns A's value to
// true; hence the signal spans all rows.
void Navigator::touch() {
    if (!m_entries.empty()) {
        Q_EMIT dataChanged(index(0), index(int(m_entries.size()) - 1), {CoveredRole});
    }
    Q_EMIT stackChanged();
}

int Navigator::pushEntry(Entry entry) {
    // Ids start at 1 and are not reused, which leaves 0 free to mean that nothing was opened.
    entry.id = m_nextId++;
    // Both refs are taken before the insertion: afterwards topEntry would give the new entry
    // itself, and entry has been moved from.
    const RouteRef previous = topEntry();
    const RouteRef pushed = ref(entry);
    const int row = int(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.push_back(std::move(entry));
    endInsertRows();
    for (auto* observer : m_observers) {
        observer->didPush(pushed, previous);
    }
    touch();
    return pushed.id;
}

int Navigator::push(const QString& name, const QVariant& argument, ResultCallback onResult) {
    const auto found = m_routes.find(name);
    if (found == m_routes.end()) {
        Log::d(QStringLiteral("未知的路由: ") + name);
        return 0;
    }
    // The binding runs before the row is inserted, so what it sets up exists by the time a view
    // can be created for the entry.
    if (found->binding) {
        ErrorHelper::guard("route binding", found->binding);
    }
    Entry entry;
    entry.name = name;
    entry.argument = argument;
    entry.onResult = std::move(onResult);
    return pushEntry(std::move(entry));
}

// On an empty stack this is a plain push. Otherwise the new route's binding runs first and the old
// entry's callbacks run last, after the swap has been announced.
int Navigator::replace(const QString& name, const QVariant& argument) {
    const auto found = m_routes.find(name);
    if (found == m_routes.end()) {
        Log::d(QStringLiteral("未知的路由: ") + name);
        return 0;
    }
    if (m_entries.empty()) {
        return push(name, argument);
    }
    if (found->binding) {
        ErrorHelper::guard("route binding", found->binding);
    }
    const int row = int(m_entries.size()) - 1;
    // Moved out before the row goes, because finish still needs its name and callbacks.
    Entry old = std::move(m_entries.back());
    beginRemoveRows({}, row, row);
    m_entries.pop_back();
    endRemoveRows();
    Entry entry;
    entry.id = m_nextId++;
    entry.name = name;
    entry.argument = argument;
    const RouteRef replaced = ref(old);
    const RouteRef added = ref(entry);
    beginInsertRows({}, row, row);
    m_entries.push_back(std::move(entry));
    endInsertRows();
    for (auto* observer : m_observers) {
        observer->didReplace(added, replaced);
    }
    touch();
    finish(old, {});
    return added.id;
}

int Navigator::replaceAll(const QString& name, const QVariant& argument) {
    // Checked up front so that an unknown name leaves the stack untouched; without it the loop
    // below would strip the stack down to its bottom entry.
    if (!m_routes.contains(name)) {
        Log::d(QStringLiteral("未知的路由: ") + name);
        return 0;
    }
    const int id = push(name, argument);
    // The new page is pushed first and the entries under it go one by one, so the stack is not
    // empty in between. With A, B, C open and D pushed, the rows removed are 2 (C), 1 (B) and 0
    // (A).
    while (m_entries.size() > 1) {
        removeAt(qsizetype(m_entries.size()) - 2, {}, false);
    }
    return id;
}

// The index must be valid, as it is not checked here. The popped flag only selects which observer
// call is made; the closing itself is the same.
void Navigator::removeAt(qsizetype index, const QVariant& result, bool popped) {
    const int row = int(index);
    beginRemoveRows({}, row, row);
    Entry entry = std::move(m_entries[size_t(index)]);
    m_entries.erase(m_entries.begin() + index);
    endRemoveRows();
    // After the erase, index - 1 is still the entry below the removed one; for the bottom entry it
    // is -1, which refAt turns into an empty ref.
    const RouteRef below = refAt(index - 1);
    for (auto* observer : m_observers) {
        if (popped) {
            observer->didPop(ref(entry), below);
        } else {
            observer->didRemove(ref(entry), below);
        }
    }
    touch();
    finish(entry, result);
}

// A page's dispose runs before its result callback, so the callback must not count on anything the
// dispose takes down. An overlay has only its onClosed. An entry without callbacks passes through
// silently.
void Navigator::finish(Entry& entry, const QVariant& result) {
    if (entry.page) {
        const auto found = m_routes.find(entry.name);
        if (found != m_routes.end() && found->dispose) {
            ErrorHelper::guard("route dispose", found->dispose);
        }
        if (entry.onResult) {
            ErrorHelper::guard("route result", [&] { entry.onResult(result); });
        }
    } else if (entry.overlay.onClosed) {
        ErrorHelper::guard("overlay closed", [&] { entry.overlay.onClosed(result); });
    }
}

bool Navigator::back(const QVariant& result) {
    // A showing snack bar uses up the whole step: the stack stays as it is and the result is
    // dropped.
    if (!m_snackBars.empty()) {
        closeSnackBar();
        return true;
    }
    if (m_entries.size() <= 1) {
        return false;
    }
    const Entry& top = m_entries.back();
    if (!top.page && top.overlay.holdsBack) {
        return false;
    }
    removeAt(qsizetype(m_entries.size()) - 1, result, true);
    return true;
}

// Unlike back, this neither looks at the snack bars nor closes a page.
bool Navigator::maybePopOverlay() {
    if (m_entries.empty() || m_entries.back().page || m_entries.back().overlay.holdsBack) {
        return false;
    }
    removeAt(qsizetype(m_entries.size()) - 1, {}, true);
    return true;
}

bool Navigator::escape() {
    if (!m_snackBars.empty()) {
        closeSnackBar();
        return true;
    }
    if (m_entries.size() <= 1) {
        return false;
    }
    const Entry& top = m_entries.back();
    // An overlay without a mayDismiss counts as agreeing, and one that is not barrier dismissible
    // is not asked at all. Pages skip this test.
    if (!top.page &&
        (!top.overlay.barrierDismissible || (top.overlay.mayDismiss && !top.overlay.mayDismiss()))) {
        return false;
    }
    removeAt(qsizetype(m_entries.size()) - 1, {}, true);
    return true;
}

int Navigator::showOverlay(Overlay overlay) {
    Entry entry;
    // The kind has to be read before the overlay is moved below. A "loading" overlay appears in
    // the stack names as "overlay:loading".
    entry.name = QStringLiteral("overlay:") + overlay.kind;
    entry.page = false;
    entry.overlay = std::move(overlay);
    return pushEntry(std::move(entry));
}

void Navigator::setOverlays(QHash<QString, OverlaySpec> overlays) {
    m_overlays = std::move(overlays);
}

void Navigator::setLayoutPages(QHash<int, QUrl> pages) {
    m_layoutPages = std::move(pages);
}

int Navigator::open(const QString& kind) {
    const auto found = m_overlays.constFind(kind);
    // A kind registered with a view alone is refused too, since there is no operation to run.
    if (found == m_overlays.constEnd() || !found->open) {
        Log::d(QStringLiteral("未知的弹窗: ") + kind);
        return 0;
    }
    return found->open();
}

int Navigator::closeKind(const QString& kind) {
    int closed = 0;
    // Going from the top down, a removal does not shift the rows still to be visited.
    for (qsizetype i = qsizetype(m_entries.size()) - 1; i >= 0; --i) {
        // The size is compared again because a closing callback may close further entries. If row
        // 4 of 5 goes and its callback closes two more, two rows remain, so 3 and 2 are skipped
        // and the search goes on at 1.
        if (i < qsizetype(m_entries.size()) && !m_entries[size_t(i)].page &&
            m_entries[size_t(i)].overlay.kind == kind) {
            removeAt(i, {}, i == qsizetype(m_entries.size()) - 1);
            ++closed;
        }
    }
    return closed;
}

bool Navigator::popUntil(const QString& route) {
    // The target is found before anything closes, so a missing page costs nothing. With home,
    // list, a dialog and detail open, going to list gives target 1 and closes rows 3 and 2.
    // Overlays that hold back are closed as well.
    qsizetype target = -1;
    for (qsizetype i = qsizetype(m_entries.size()) - 1; i >= 0; --i) {
        if (m_entries[size_t(i)].page && m_entries[size_t(i)].name == route) {
            target = i;
            break;
        }
    }
    if (target < 0) {
        return false;
    }
    while (qsizetype(m_entries.size()) - 1 > target) {
        removeAt(qsizetype(m_entries.size()) - 1, {}, true);
    }
    return true;
}

bool Navigator::close(int entryId, const QVariant& result) {
    // 0 is what a failed push or open returns, so closing such an id does nothing.
    if (entryId <= 0) {
        return false;
    }
    // Snack bars share the id counter with the entries, so an id found here cannot also belong to
    // the stack. Their closing takes no result.
    for (auto it = m_snackBars.begin(); it != m_snackBars.end(); ++it) {
        if (it->id == entryId) {
            // The front bar is the one on screen with its timer running, so it goes through
            // closeSnackBar, which brings up the next. A waiting bar is just dropped from the
            // queue.
            if (it == m_snackBars.begin()) {
                closeSnackBar();
            } else {
                m_snackBars.erase(it);
            }
            return true;
        }
    }
    const qsizetype index = indexOf(entryId);
    if (index < 0) {
        return false;
    }
    removeAt(index, result, index == qsizetype(m_entries.size()) - 1);
    return true;
}

// Only stack entries count: the id of a snack bar or toast gives false.
bool Navigator::isOpen(int entryId) const {
    return indexOf(entryId) >= 0;
}

void Navigator::updateProps(int entryId, const QVariantMap& props) {
    const qsizetype row = indexOf(entryId);
    if (row < 0) {
        return;
    }
    // The given keys are merged in and the others keep their values: text "a" and progress 1,
    // updated with progress 2, become text "a" and progress 2. No key is ever removed this way.
    auto& target = m_entries[size_t(row)].overlay.props;
    for (auto it = props.begin(); it != props.end(); ++it) {
        target.insert(it.key(), it.value());
    }
    Q_EMIT dataChanged(index(int(row)), index(int(row)), {PropsRole});
}

// The search passes over pages, so the overlay found may lie beneath a page opened after it.
int Navigator::topOverlay() const {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (!it->page) {
            return it->id;
        }
    }
    return 0;
}

QVariantMap Navigator::topProps() const {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (!it->page) {
            return it->overlay.props;
        }
    }
    return {};
}

void Navigator::act(int entryId, const QString& action, const QVariant& value) {
    const qsizetype index = indexOf(entryId);
    if (index < 0) {
        return;
    }
    // A copy: the handler may close the entry it belongs to.
    const ActionHandler handler = m_entries[size_t(index)].overlay.onAction;
    if (handler) {
        ErrorHelper::guard("overlay action", [&] { handler(entryId, action, value); });
    }
}

void Navigator::tapBarrier(int entryId) {
    const qsizetype index = indexOf(entryId);
    if (index < 0) {
        return;
    }
    const Overlay& overlay = m_entries[size_t(index)].overlay;
    // The overlay is a reference into the entries, so it must not be read once close has removed
    // the entry.
    if (overlay.barrierDismissible && (!overlay.mayDismiss || overlay.mayDismiss())) {
        close(entryId);
    }
}

int Navigator::showSnackBar(const QString& title, const QString& message, const QColor& color, int durationMs,
                            std::function<void()> onTap) {
    const int id = m_nextId++;
    // The map is filled before onTap is moved into the queue; read later, tappable would no longer
    // reflect the handler.
    QVariantMap data{{QStringLiteral("id"), id},
                     {QStringLiteral("title"), title},
                     {QStringLiteral("message"), message},
                     {QStringLiteral("color"), color},
                     {QStringLiteral("tappable"), bool(onTap)}};
    m_snackBars.push_back({id, data, durationMs, std::move(onTap)});
    // Only a bar that finds the queue empty is shown now. A later one waits, and its duration
    // starts counting when its turn comes.
    if (m_snackBars.size() == 1) {
        showNextSnackBar();
    }
    return id;
}

void Navigator::showNextSnackBar() {
    m_snackTimer.stop();
    if (!m_snackBars.empty()) {
        m_snackTimer.setSingleShot(true);
        // This runs for each bar shown, and connections add up: without the disconnect, the second
        // bar's timeout would call closeSnackBar twice and take a waiting bar with it.
        QObject::disconnect(&m_snackTimer, nullptr, this, nullptr);
        connect(&m_snackTimer, &QTimer::timeout, this, &Navigator::closeSnackBar);
        m_snackTimer.start(scaled(m_snackBars.front().durationMs));
    }
    // Sent for an empty queue too, so that the views take the last bar away.
    Q_EMIT snackBarChanged();
}

void Navigator::closeSnackBar() {
    if (m_snackBars.empty()) {
        return;
    }
    m_snackBars.pop_front();
    showNextSnackBar();
}

void Navigator::tapSnackBar() {
    if (m_snackBars.empty()) {
        return;
    }
    // Copied because closing destroys the front element. The handler runs after the closing, so a
    // snack bar it shows joins the queue behind those already waiting.
    const std::function<void()> onTap = m_snackBars.front().onTap;
    closeSnackBar();
    if (onTap) {
        ErrorHelper::guard("snack bar", onTap);
    }
}

QVariantMap Navigator::snackBar() const {
    return m_snackBars.empty() ? QVariantMap() : m_snackBars.front().data;
}

int Navigator::showToast(const QString& text, int durationMs, const QString& style) {
    const int id = m_nextId++;
    // The map keeps the duration as given, while the timer runs on the scaled one: 2000 ms at a
    // factor of 0.5 is stored as 2000 and ends after 1000.
    m_toast = {{QStringLiteral("id"), id},
               {QStringLiteral("text"), text},
               {QStringLiteral("style"), style},
               {QStringLiteral("durationMs"), durationMs}};
    m_toastTimer.setSingleShot(true);
    // Drops the previous toast's connection, which carries the old id; starting the timer again
    // below also restarts its countdown.
    QObject::disconnect(&m_toastTimer, nullptr, this, nullptr);
    connect(&m_toastTimer, &QTimer::timeout, this, [this, id] { dismissToast(id); });
    m_toastTimer.start(scaled(durationMs));
    Q_EMIT toastChanged();
    return id;
}

void Navigator::dismissToast(int toastId) {
    // A late dismissal of a replaced toast must not take the new one away. Without a toast the
    // stored id reads as 0, which no toast has.
    if (m_toast.value(QStringLiteral("id")).toInt() != toastId) {
        return;
    }
    m_toastTimer.stop();
    m_toast.clear();
    Q_EMIT toastChanged();
}

RouteRef Navigator::pageNamed(const QString& name) const {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->page && it->name == name) {
            return ref(*it);
        }
    }
    return {};
}

QVariant Navigator::argumentOf(int entryId) const {
    const qsizetype index = indexOf(entryId);
    return index < 0 ? QVariant() : m_entries[size_t(index)].argument;
}

RouteRef Navigator::topPage() const {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->page) {
            return ref(*it);
        }
    }
    return {};
}

QString Navigator::currentRoute() const {
    // Overlays are passed over, so with a dialog open above home the current route is still home.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->page) {
            return it->name;
        }
    }
    return QString();
}

QStringList Navigator::routeNames() const {
    QStringList names;
    for (const auto& entry : m_entries) {
        if (entry.page) {
            names << entry.name;
        }
    }
    return names;
}

QStringList Navigator::stackNames() const {
    QStringList names;
    for (const auto& entry : m_entries) {
        names << entry.name;
    }
    return names;
}

QStringList Navigator::overlayKinds() const {
    QStringList kinds;
    for (const auto& entry : m_entries) {
        if (!entry.page) {
            kinds << entry.overlay.kind;
        }
    }
    return kinds;
}

// Neither the observers nor the entries' dispose, result and closed callbacks run, so an attached
// history has to be reset separately. The id counter goes on, which keeps ids from before the
// reset from matching new entries.
void Navigator::reset() {
    beginResetModel();
    m_entries.clear();
    endResetModel();
    m_snackBars.clear();
    m_snackTimer.stop();
    m_toast.clear();
    m_toastTimer.stop();
    Q_EMIT stackChanged();
    Q_EMIT snackBarChanged();
    Q_EMIT toastChanged();
}

int Navigator::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant Navigator::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_entries.size())) {
        return {};
    }
    const Entry& entry = m_entries[size_t(index.row())];
    switch (role) {
        case EntryIdRole:
            return entry.id;
        case NameRole:
            return entry.name;
        case IsPageRole:
            return entry.page;
        case ViewRole:
            // Overlays give an empty address here; their view is found by kind through
            // overlayView.
            return entry.page ? m_routes.value(entry.name).view : QUrl();
        case KindRole:
            return entry.overlay.kind;
        case PropsRole:
            return entry.overlay.props;
        case ArgumentRole:
            return entry.argument;
        case BarrierDismissibleRole:
            return entry.overlay.barrierDismissible;
        case CoveredRole:
            // Only pages above count, not overlays. With page A, a dialog and page B, both A and
            // the dialog are covered and B is not; with just A and the dialog, neither is.
            for (size_t i = size_t(index.row()) + 1; i < m_entries.size(); ++i) {
                if (m_entries[i].page) {
                    return true;
                }
            }
            return false;
        default:
            return {};
    }
}

QHash<int, QByteArray> Navigator::roleNames() const {
    // Delegates read the values under these names, so a rename has to be made in the QML as well;
    // the C++ compiler does not notice a mismatch.
    return {
        {EntryIdRole, "entryId"},   {NameRole, "name"},       {IsPageRole, "isPage"},
        {ViewRole, "view"},         {KindRole, "kind"},       {PropsRole, "props"},
        {ArgumentRole, "argument"}, {CoveredRole, "covered"}, {BarrierDismissibleRole, "barrierDismissible"}};
}
