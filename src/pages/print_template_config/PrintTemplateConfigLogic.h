#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

// The print-template page's drag trial: every drop on the target adds 10. One per visit of the page.
class PrintTemplateConfigLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int acceptedValue READ acceptedValue NOTIFY acceptedValueChanged)

public:
    using QObject::QObject;
    int acceptedValue() const { return m_acceptedValue; }
    Q_INVOKABLE void accept() {
        m_acceptedValue += 10;
        Q_EMIT acceptedValueChanged();
    }

Q_SIGNALS:
    void acceptedValueChanged();

private:
    int m_acceptedValue = 0;
};
