#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickPaintedItem>

// A QR code of a fixed version with error correction H, drawn with rounded modules.
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int version READ version WRITE setVersion NOTIFY textChanged)
    Q_PROPERTY(int modules READ modules NOTIFY textChanged)
    // The text does not fit the version: nothing is drawn, and the view says so.
    Q_PROPERTY(bool failed READ failed NOTIFY textChanged)

public:
    explicit QrCodeItem(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    int version() const { return m_version; }
    void setVersion(int version);
    int modules() const { return m_modules.size(); }
    bool failed() const { return !m_text.isEmpty() && m_modules.isEmpty(); }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void textChanged();

private:
    void encode();

    QString m_text;
    int m_version = 12;
    QList<QList<bool>> m_modules;
};
