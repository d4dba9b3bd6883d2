#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/ListModel.h"
#include "core/base/Registry.h"
#include "core/base/StateField.h"
#include "flows/CartState.h"
#include "models/Product.h"

#include <QObject>

// The quick-cashier page: the cart (its fields come with CartState) plus the catalogue tab and the
// products it shows. Lives for the whole run, so the cart survives page changes.
class SnakeState : public CartState {
    Q_OBJECT
    Q_PROPERTY(QString currentCategoryId READ currentCategoryId NOTIFY currentCategoryIdChanged)
    Q_PROPERTY(ListModel* productList READ productListModel CONSTANT)

    PLATTIX_STATE_FIELD(QString, currentCategoryId, setCurrentCategoryId) = QStringLiteral("all");

public:
    explicit SnakeState(QObject* parent = nullptr);

    RecordList<Product>& productList() { return m_productList; }
    const RecordList<Product>& productList() const { return m_productList; }
    ListModel* productListModel() { return &m_productList; }

Q_SIGNALS:
    void currentCategoryIdChanged();

private:
    RecordList<Product> m_productList;
};

PLATTIX_QML_SINGLETON(SnakeState);
