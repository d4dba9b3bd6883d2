#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/Registry.h"
#include "core/base/StateField.h"
#include "models/OrderInf.h"
#include "models/OrderInfFull.h"
#include "session/Session.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <optional>

// The order history: the page asked for, the days and the chosen order with its detail. Lives for the
// whole run, so the page keeps them while other pages are shown.
class OrderState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int pageNum READ pageNum NOTIFY pageNumChanged)
    Q_PROPERTY(QString selectedOrderNo READ selectedOrderNo NOTIFY selectedOrderChanged)
    // The number of the loaded detail; "" until a detail with a number has come.
    Q_PROPERTY(QString detailOrderNo READ detailOrderNo NOTIFY selectedOrderDetailChanged)

    PLATTIX_STATE_FIELD(int, pageNum, setPageNum) = 1;
    PLATTIX_STATE_FIELD(OrderInf, selectedOrder, setSelectedOrder);
    PLATTIX_STATE_FIELD(OrderInfFull, selectedOrderDetail, setSelectedOrderDetail);
    // The days the cashier picked; until then the last seven days as of each reload.
    PLATTIX_STATE_FIELD(std::optional<QDate>, pickedStart, setPickedStart);
    PLATTIX_STATE_FIELD(std::optional<QDate>, pickedEnd, setPickedEnd);

public:
    explicit OrderState(QObject* parent = nullptr) : QObject(parent) {
        connect(&Session::instance(), &Session::ended, this, [this] {
            setPageNum(1);
            setSelectedOrder(OrderInf{});
            setSelectedOrderDetail(OrderInfFull{});
            setPickedStart(std::nullopt);
            setPickedEnd(std::nullopt);
        });
    }

    QString selectedOrderNo() const {
        return QString::fromStdString(m_selectedOrder.merOrderNo.value_or(""));
    }
    QString detailOrderNo() const {
        return QString::fromStdString(m_selectedOrderDetail.merOrderNo.value_or(""));
    }
    // The first and last day of the list, as of now.
    QDate rangeStart(const QDateTime& now) const {
        return m_pickedStart ? *m_pickedStart : now.addSecs(-604800).date();
    }
    QDate rangeEnd(const QDateTime& now) const { return m_pickedEnd ? *m_pickedEnd : now.date(); }

Q_SIGNALS:
    void pageNumChanged();
    void selectedOrderChanged();
    void selectedOrderDetailChanged();
    void pickedStartChanged();
    void pickedEndChanged();
};

PLATTIX_QML_SINGLETON(OrderState);
