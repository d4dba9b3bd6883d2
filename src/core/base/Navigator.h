#pragma once

#include "RouteRef.h"

class NavigationHistoryObserver;

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <deque>
#include <functional>
#include <vector>

// What the navigator knows of a named route: the view that draws it and what runs when it is entered or left.
struct RouteEntry {
    QUrl view;
    std::function<void()> binding;
    std::function<void()> dispose;
};

// Owns the route stack (pages and modal overlays, in the order they were opened) plus the snack bar
// queue and the current toast. The QML shell only draws what is here, so every flow can be driven
// and asserted from C++ without a screen.
class Navigator : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY stackChanged)
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(QVariantMap snackBar READ snackBar NOTIFY snackBarChanged)
    Q_PROPERTY(QVariantMap toast READ toast NOTIFY toastChanged)

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        NameRole,
        IsPageRole,
        ViewRole,
        KindRole,
        PropsRole,
        ArgumentRole,
        CoveredRole,
        BarrierDismissibleRole
    };
    Q_ENUM(Role)

    using ResultCallback = std::function<void(const QVariant& result)>;
    // Called with the entry's own id, so a handler closes what it belongs to without keeping the id.
    using ActionHandler = std::function<void(int entryId, const QString& action, const QVariant& value)>;

    struct Overlay {
        QString kind;  // the kit component that draws it ("dialog", "loading", …)
        QVariantMap props;
        bool barrierDismissible = false;
        bool holdsBack = false;  // going back leaves it open (a dialog that cannot be closed)
        // Asked before a tap outside or Esc closes it; false keeps it (its work is under way).
        std::function<bool()> mayDismiss;
        ActionHandler onAction;
        ResultCallback onClosed;
    };

    static Navigator& instance();

    void setRoutes(QHash<QString, RouteEntry> routes);
    // The views of the overlay kinds and of the main layout's pages; an overlay kind may come with the
    // operation that opens it, so a page opens another's popup by its kind alone.
    struct OverlaySpec {
        QUrl view;
        std::function<int()> open;
    };
    void setOverlays(QHash<QString, OverlaySpec> overlays);
    void setLayoutPages(QHash<int, QUrl> pages);
    QUrl overlayView(const QString& kind) const { return m_overlays.value(kind).view; }
    QUrl layoutPageView(int kind) const { return m_layoutPages.value(kind); }
    // Opens an overlay kind through its registered operation; 0 when it has none.
    int open(const QString& kind);
    void attachObserver(NavigationHistoryObserver* observer);
    bool hasRoute(const QString& name) const { return m_routes.contains(name); }

    // Pages. Unknown names are logged and ignored (0 is returned).
    int push(const QString& name, const QVariant& argument = {}, ResultCallback onResult = {});
    int replace(const QString& name, const QVariant& argument = {});  // the top page is replaced
    int replaceAll(const QString& name, const QVariant& argument = {});

    // Closes a showing snack bar, else the top-most entry; at the bottom of the stack nothing happens.
    Q_INVOKABLE bool back(const QVariant& result = {});
    // The Esc key: a snack bar, else the top-most entry when a tap outside may close it (an overlay
    // dismissible by its barrier, or a route above the bottom one). Loading overlays stay.
    Q_INVOKABLE bool escape();

    // Modal overlays, part of the stack.
    int showOverlay(Overlay overlay);
    // Closes one entry (or snack bar) wherever it is; false when it is no longer open.
    Q_INVOKABLE bool close(int entryId, const QVariant& result = {});
    // Closes the top-most entry when it is an overlay that going back may close; a page stays.
    bool maybePopOverlay();
    // Closes every open overlay of a kind; returns how many.
    int closeKind(const QString& kind);
    // Closes everything above the top-most page of that name; false (and nothing closed) without one.
    bool popUntil(const QString& route);
    bool isOpen(int entryId) const;
    void updateProps(int entryId, const QVariantMap& props);
    // The top-most overlay, 0 when none is open.
    int topOverlay() const;

    // The views call these by entry id.
    Q_INVOKABLE void act(int entryId, const QString& action, const QVariant& value = {});
    Q_INVOKABLE void tapBarrier(int entryId);

    // Snack bars show one at a time, in the order asked for.
    // onTap, given, runs when the shown snack bar is tapped (it closes then).
    int showSnackBar(const QString& title, const QString& message, const QColor& color, int durationMs,
                     std::function<void()> onTap = {});
    void closeSnackBar();
    Q_INVOKABLE void tapSnackBar();
    QVariantMap snackBar() const;

    // One toast at a time; a new one replaces the old at once.
    int showToast(const QString& text, int durationMs, const QString& style = QStringLiteral("plain"));
    QVariantMap toast() const { return m_toast; }
    Q_INVOKABLE void dismissToast(int toastId);

    // Tests shorten every fixed duration by this factor (1 in the program).
    void setTimeScale(double scale) { m_timeScale = scale; }
    int scaled(int ms) const { return int(ms * m_timeScale); }

    QString currentRoute() const;
    int depth() const { return int(m_entries.size()); }
    QStringList routeNames() const;  // pages only, bottom first
    QStringList stackNames() const;  // every entry, bottom first
    QStringList overlayKinds() const;
    // The properties of the top-most overlay (empty when none is open).
    QVariantMap topProps() const;
    RouteRef topEntry() const;
    // The top-most page, whatever overlays are open over it.
    RouteRef topPage() const;
    RouteRef routeOf(int entryId) const;
    // The top-most page of that name; null when none is open.
    RouteRef pageNamed(const QString& name) const;
    // What an entry was opened with; empty when it is no longer open.
    QVariant argumentOf(int entryId) const;
    QVariantMap propsOf(int entryId) const;

    // Drops everything without notifications (tests).
    void reset();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void stackChanged();
    void snackBarChanged();
    void toastChanged();

private:
    struct Entry {
        int id = 0;
        QString name;
        bool page = true;
        QVariant argument;
        Overlay overlay;
        ResultCallback onResult;
    };

    RouteRef ref(const Entry& entry) const { return {entry.id, entry.name}; }
    RouteRef refAt(qsizetype index) const;
    int pushEntry(Entry entry);
    void removeAt(qsizetype index, const QVariant& result, bool popped);
    void finish(Entry& entry, const QVariant& result);
    void touch();
    void showNextSnackBar();
    qsizetype indexOf(int entryId) const;

    QHash<QString, RouteEntry> m_routes;
    QHash<QString, OverlaySpec> m_overlays;
    QHash<int, QUrl> m_layoutPages;
    std::vector<NavigationHistoryObserver*> m_observers;
    std::vector<Entry> m_entries;
    int m_nextId = 1;

    struct SnackBar {
        int id;
        QVariantMap data;
        int durationMs;
        std::function<void()> onTap;
    };
    std::deque<SnackBar> m_snackBars;
    QTimer m_snackTimer;
    QVariantMap m_toast;
    QTimer m_toastTimer;
    double m_timeScale = 1.0;
};
