#pragma once

#include "core/base/ListModel.h"
#include "core/base/StateField.h"
#include "models/GoodsAttr.h"
#include "models/OrderDetail.h"
#include "models/Product.h"

#include <QObject>

// One cart line: the product it was made from and the order line that will be sent.
struct CartProduct {
    Product product;
    OrderDetail detail;
};

using CartList = RecordList<CartProduct>;

// The observable fields of a cart: its lines, its totals, the order it belongs to and the product
// dialog's working copy. The quick cashier's state is one of these.
class CartState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool memberPriceOn READ memberPriceOn NOTIFY memberPriceOnChanged)
    // What the cart is for: a counter sale, a table's first dishes, or a further batch of a table's order.
    Q_PROPERTY(PageMode pageMode READ pageMode NOTIFY pageModeChanged)
    Q_PROPERTY(int addBatchNo READ addBatchNo NOTIFY addBatchNoChanged)
    Q_PROPERTY(QString merOrderNo READ merOrderNo NOTIFY merOrderNoChanged)
    Q_PROPERTY(QString orderAmt READ orderAmt NOTIFY orderAmtChanged)
    Q_PROPERTY(bool paySucceeded READ paySucceeded NOTIFY paySucceededChanged)
    Q_PROPERTY(double totalDiscount READ totalDiscount NOTIFY totalDiscountChanged)
    Q_PROPERTY(double totalPrice READ totalPrice NOTIFY totalPriceChanged)
    Q_PROPERTY(double payablePrice READ payablePrice NOTIFY payablePriceChanged)
    Q_PROPERTY(QString orderDesc READ orderDesc NOTIFY orderDescChanged)
    Q_PROPERTY(qint64 selectedSkuInd READ selectedSkuInd NOTIFY selectedSkuIndChanged)
    Q_PROPERTY(double currentProductPrice READ currentProductPrice NOTIFY currentProductPriceChanged)
    Q_PROPERTY(double currentProductMemberPrice READ currentProductMemberPrice NOTIFY
                   currentProductMemberPriceChanged)
    Q_PROPERTY(ListModel* cartList READ cartListModel CONSTANT)

    PLATTIX_STATE_FIELD(bool, memberPriceOn, setMemberPriceOn) = false;

public:
    enum class PageMode { Snake, FirstAdd, AddGoods };
    Q_ENUM(PageMode)
    // The service's and the cart journal's names: "snake", "first_add", "add_goods".
    static QString pageModeName(PageMode mode);
    // A name as written; an unknown one is a counter sale.
    static PageMode pageModeOf(const QString& name);

private:
    PLATTIX_STATE_FIELD(PageMode, pageMode, setPageMode) = PageMode::Snake;
    PLATTIX_STATE_FIELD(int, addBatchNo, setAddBatchNo) = 0;
    PLATTIX_STATE_FIELD(QString, merOrderNo, setMerOrderNo);
    PLATTIX_STATE_FIELD(QString, orderAmt, setOrderAmt);
    PLATTIX_STATE_FIELD(bool, paySucceeded, setPaySucceeded) = false;
    PLATTIX_STATE_FIELD(double, totalDiscount, setTotalDiscount) = 0.0;
    PLATTIX_STATE_FIELD(double, totalPrice, setTotalPrice) = 0.0;
    PLATTIX_STATE_FIELD(double, payablePrice, setPayablePrice) = 0.0;
    PLATTIX_STATE_FIELD(QString, orderDesc, setOrderDesc);
    PLATTIX_STATE_FIELD(Product, currentProduct, setCurrentProduct);
    PLATTIX_STATE_FIELD(qint64, selectedSkuInd, setSelectedSkuInd) = 0;
    PLATTIX_STATE_FIELD(double, currentProductPrice, setCurrentProductPrice) = 0.0;
    PLATTIX_STATE_FIELD(double, currentProductMemberPrice, setCurrentProductMemberPrice) = 0.0;
    PLATTIX_STATE_FIELD(std::vector<GoodsAttr>, selectedAttrs, setSelectedAttrs);

public:
    explicit CartState(QObject* parent = nullptr);

    CartList& cartList() { return m_cartList; }
    const CartList& cartList() const { return m_cartList; }
    ListModel* cartListModel() { return &m_cartList; }

    // What the product dialog shows when no product is open.
    static Product placeholderProduct();

Q_SIGNALS:
    void memberPriceOnChanged();
    void pageModeChanged();
    void addBatchNoChanged();
    void merOrderNoChanged();
    void orderAmtChanged();
    void paySucceededChanged();
    void totalDiscountChanged();
    void totalPriceChanged();
    void payablePriceChanged();
    void orderDescChanged();
    void currentProductChanged();
    void selectedSkuIndChanged();
    void currentProductPriceChanged();
    void currentProductMemberPriceChanged();
    void selectedAttrsChanged();

private:
    CartList m_cartList;
};
