#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/Registry.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>

// The settings page: the printers of this machine and the print-timing ticks.
class SettingState : public QObject {
    Q_OBJECT
    // The system's printers: {name, ready, stateText}.
    Q_PROPERTY(QVariantList printerDevices READ printerDevices NOTIFY printerDevicesChanged)
    // Rows {label, items: [{text, checked}]}: when the front and the kitchen printer print. Shown and
    // changed on screen only; printing does not read them.
    Q_PROPERTY(QVariantList printTimings READ printTimings NOTIFY printTimingsChanged)

public:
    explicit SettingState(QObject* parent = nullptr);

    QVariantList printerDevices() const { return m_printerDevices; }
    void setPrinterDevices(const QVariantList& devices) {
        if (m_printerDevices == devices) {
            return;
        }
        m_printerDevices = devices;
        Q_EMIT printerDevicesChanged();
    }

    QVariantList printTimings() const { return m_printTimings; }
    Q_INVOKABLE void setPrintTiming(int row, int column, bool checked);

Q_SIGNALS:
    void printerDevicesChanged();
    void printTimingsChanged();

private:
    QVariantList m_printerDevices;
    QVariantList m_printTimings;
};

PLATTIX_QML_SINGLETON(SettingState);
