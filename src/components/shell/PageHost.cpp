/*
 * Creates the QML page named by the source and keeps it as a child filling the host. Both
 * setSource() and componentComplete() lead to build(), which waits until the host itself is
 * complete, removes the former page, and either adopts the new item or records an error text.
 */
#include "PageHost.h"

#include "core/support/Log.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>

PageHost::PageHost(QQuickItem* parent) : QQuickItem(parent) {}

void PageHost::setSource(const QUrl& source) {
    if (m_source == source) {
        return;
    }
    m_source = source;
    Q_EMIT sourceChanged();
    build();
}

// Only stores the id: build() hands it to the next page it creates, and a page already shown isn't
// written to. The argument works the same way.
void PageHost::setRouteId(int id) {
    if (m_routeId == id) {
        return;
    }
    m_routeId = id;
    Q_EMIT routeIdChanged();
}

void PageHost::setArgument(const QVariant& argument) {
    if (m_argument == argument) {
        return;
    }
    m_argument = argument;
    Q_EMIT argumentChanged();
}

void PageHost::componentComplete() {
    QQuickItem::componentComplete();
    // By now QML has assigned the host's initial properties, so the first page gets its route id
    // and argument whatever order they were set in.
    m_complete = true;
    build();
}

void PageHost::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_page) {
        m_page->setSize(newGeometry.size());
    }
}

void PageHost::build() {
    if (!m_complete || m_source.isEmpty()) {
        return;
    }
    if (m_page) {
        // Deletion waits for the event loop, because a handler of the old page may be what changed
        // the source.
        m_page->deleteLater();
        m_page = nullptr;
    }
    QQmlEngine* engine = qmlEngine(this);
    if (!engine) {
        return;
    }
    QQmlComponent component(engine, m_source);
    QObject* object = nullptr;
    if (component.isReady()) {
        QQmlContext* context = qmlContext(this);
        // Creation is split in two so that the values are in place before the page's bindings are
        // first evaluated and its Component.onCompleted runs.
        object = component.beginCreate(context);
        if (object) {
            for (const char* name : {"routeId", "argument"}) {
                QQmlProperty property(object, QString::fromLatin1(name));
                // A page needn't declare these properties; one that lacks them is simply not given
                // the value.
                if (property.isValid() && property.isWritable()) {
                    property.write(QByteArrayView(name) == "routeId" ? QVariant(m_routeId) : m_argument);
                }
            }
            component.completeCreate();
        }
    }
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        delete object;
        m_errorText = component.errorString().trimmed();
        // There may be no error to quote, for example when the root object was created but isn't
        // an Item.
        if (m_errorText.isEmpty()) {
            m_errorText = QStringLiteral("页面无法显示: ") + m_source.toString();
        }
        Log::d(QStringLiteral("页面构建失败 ") + m_source.toString() + QStringLiteral("\n") + m_errorText);
        Q_EMIT errorTextChanged();
        return;
    }
    // The QObject parent decides the page's lifetime, not the JavaScript collector; the parent
    // item is what puts it on screen.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(this);
    item->setParentItem(this);
    // geometryChange() passes on only later resizes, so the first size is set here.
    item->setSize(size());
    m_page = item;
    if (!m_errorText.isEmpty()) {
        m_errorText.clear();
        Q_EMIT errorTextChanged();
    }
    Q_EMIT pageChanged();
}
