#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/Registry.h"

#include <QList>
#include <QObject>
#include <QStringList>

// A printer of this machine: its name, whether it takes jobs, its state as shown and the spooler's
// reasons.
struct PrinterDevice {
    Q_GADGET
    QML_VALUE_TYPE(printerDevice)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool ready MEMBER ready)
    Q_PROPERTY(QString stateText MEMBER stateText)
    Q_PROPERTY(QString reasons MEMBER reasons)

public:
    QString name;
    bool ready = false;
    QString stateText;
    QString reasons;
    bool operator==(const PrinterDevice&) const = default;
};

// One tick of a print-timing row: the moment ("下单") and whether the printer prints then.
struct PrintTimingTick {
    Q_GADGET
    QML_VALUE_TYPE(printTimingTick)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool checked MEMBER checked)

public:
    QString text;
    bool checked = false;
    bool operator==(const PrintTimingTick&) const = default;
};

// A printer's print-timing row: its label and its ticks.
struct PrintTimingRow {
    Q_GADGET
    QML_VALUE_TYPE(printTimingRow)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QList<PrintTimingTick> items MEMBER items)

public:
    QString label;
    QList<PrintTimingTick> items;
    bool operator==(const PrintTimingRow&) const = default;
};

// The settings page: the printers of this machine and the print-timing ticks.
class SettingState : public QObject {
    Q_OBJECT
    // The system's printers.
    Q_PROPERTY(QList<PrinterDevice> printerDevices READ printerDevices NOTIFY printerDevicesChanged)
    // When the front and the kitchen printer print. Shown and changed on screen only; printing does not
    // read them.
    Q_PROPERTY(QList<PrintTimingRow> printTimings READ printTimings NOTIFY printTimingsChanged)

public:
    explicit SettingState(QObject* parent = nullptr);

    QList<PrinterDevice> printerDevices() const { return m_printerDevices; }
    void setPrinterDevices(const QList<PrinterDevice>& devices) {
        if (m_printerDevices == devices) {
            return;
        }
        m_printerDevices = devices;
        Q_EMIT printerDevicesChanged();
    }

    QList<PrintTimingRow> printTimings() const { return m_printTimings; }
    Q_INVOKABLE void setPrintTiming(int row, int column, bool checked);

Q_SIGNALS:
    void printerDevicesChanged();
    void printTimingsChanged();

private:
    QList<PrinterDevice> m_printerDevices;
    QList<PrintTimingRow> m_printTimings;
};

PLATTIX_QML_SINGLETON(SettingState);
