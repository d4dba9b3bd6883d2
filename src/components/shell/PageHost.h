/*
 * Declares an item that hosts a single page and reports its outcome through two properties, page
 * and errorText. The source triggers the building, while the route id and the argument are inputs
 * read during it.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariant>

// Builds one page view; a view that fails to build shows its error text in its place.
class PageHost : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int routeId READ routeId WRITE setRouteId NOTIFY routeIdChanged)
    Q_PROPERTY(QVariant argument READ argument WRITE setArgument NOTIFY argumentChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QQuickItem* page READ page NOTIFY pageChanged)

public:
    explicit PageHost(QQuickItem* parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    int routeId() const { return m_routeId; }
    void setRouteId(int id);
    QVariant argument() const { return m_argument; }
    void setArgument(const QVariant& argument);
    QString errorText() const { return m_errorText; }
    // Null before the first successful build, so callers must check it.
    QQuickItem* page() const { return m_page; }

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

Q_SIGNALS:
    void sourceChanged();
    void routeIdChanged();
    void argumentChanged();
    void errorTextChanged();
    void pageChanged();

private:
    void build();

    QUrl m_source;
    int m_routeId = 0;
    QVariant m_argument;
    // Filled by a failed build and emptied by the next one that succeeds.
    QString m_errorText;
    // A QPointer, so it turns null by itself if the page is destroyed elsewhere.
    QPointer<QQuickItem> m_page;
    // Holds back build() until componentComplete() has run.
    bool m_complete = false;
};
