#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/Registry.h"

#include <QObject>
#include <QStringList>

// The settings page: the printers found on this machine and the store's preferences.
class SettingState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList printerDevices READ printerDevices NOTIFY printerDevicesChanged)

public:
    using QObject::QObject;

    QStringList printerDevices() const { return m_printerDevices; }
    void setPrinterDevices(const QStringList& devices) {
        if (m_printerDevices == devices) {
            return;
        }
        m_printerDevices = devices;
        Q_EMIT printerDevicesChanged();
    }

Q_SIGNALS:
    void printerDevicesChanged();

private:
    QStringList m_printerDevices;
};

PLATTIX_QML_SINGLETON(SettingState);
