#pragma once

#include "SnakeState.h"
#include "core/base/Registry.h"

// Cart operations and order placement of the quick cashier.
class SnakeLogic : public Controller {
    Q_OBJECT

public:
    using Controller::Controller;

    // A tile of the grid: products with one variant and no cooking options go straight into the cart,
    // the others open the product dialog.
    Q_INVOKABLE void tapProduct(int row);
    static bool addsDirectly(const Product& product);
    // A new line of quantity 1 with the product's default variant; lines are never merged.
    void addProduct(const Product& product);

    // The product dialog works on its own copy of the product.
    int showProductDialog(const Product& product);
    Q_INVOKABLE void selectSku(qint64 ind);
    Q_INVOKABLE void toggleAttr(qint64 groupIndex, qint64 valueIndex);
    void toggleAttr(const GoodsAttr& value);
    double calcCurrentProductPrice() const;
    double calcCurrentProductMemberPrice() const;
    void refreshCurrentProductPrice();
    // "加入购物车": the dialog's product with its variant and chosen values as a new line.
    void confirmProductDialog();

    // The stepper of a line not placed yet; 0 removes the line.
    Q_INVOKABLE void changeQuantity(int row, int quantity);
    Q_INVOKABLE void removeProduct(int row);

    // Recomputes the discount, then the total and the payable amount.
    Q_INVOKABLE void refreshPrice();
    double calTotalDiscountPrice() const;
    void calTotalDiscount();
    void calTotalPrice();
    // Empties the cart; the cart no longer belongs to an order.
    Q_INVOKABLE void removeAllCart();

private:
    SnakeState& state() const;
    // The dialog's variants: a product without a variant list offers its default variant.
    static std::vector<Sku> dialogSkus(const Product& product);
    template <class Price>
    double dialogPrice(Price price) const;

    int m_dialogId = 0;
};
