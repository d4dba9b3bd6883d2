#pragma once

#include "CartState.h"
#include "models/OrderInf.h"
#include "models/Sku.h"
#include "models/TableStatus.h"

#include <QObject>
#include <QStringList>

// The cart's rules over a CartState: lines, the product dialog's copy, quantities and totals, and the
// order body made of the lines. Shared by every page that sells.
class Cart : public QObject {
    Q_OBJECT

public:
    explicit Cart(CartState& state, QObject* parent = nullptr);

    CartState& state() const { return m_state; }

    // Products with one variant and no cooking options go straight into the cart.
    static bool addsDirectly(const Product& product);
    // The dialog's variants: a product without a variant list offers its default variant.
    static std::vector<Sku> dialogSkus(const Product& product);
    static std::string categoryOf(const Product& product);

    // A new line of quantity 1 with the product's default variant; lines are never merged.
    void addProduct(const Product& product);

    // The product dialog works on its own copy of the product.
    void openProduct(const Product& product);
    void selectSku(qint64 ind);
    void toggleAttr(qint64 groupIndex, qint64 valueIndex);
    void toggleAttr(const GoodsAttr& value);
    double calcCurrentProductPrice() const;
    double calcCurrentProductMemberPrice() const;
    void refreshCurrentProductPrice();
    // The dialog's product with its variant and chosen values as a new line.
    void addCurrentProduct();

    // The stepper of a line; 0 removes the line.
    void changeQuantity(int row, int quantity);
    void removeProduct(int row);

    // Whether every line's money texts read as numbers; one that does not must not be sold (it would
    // count as 0).
    bool moneyReadable() const;

    // Recomputes the discount, then the total and the payable amount.
    void refreshPrice();
    double calTotalDiscountPrice() const;
    void calTotalDiscount();
    void calTotalPrice();
    // Empties the cart; the cart no longer belongs to an order.
    void removeAll();
    // Empties the lines and totals; the cart stays with its order (a table's next dishes).
    void emptyLines();
    // The cart as a fresh start has it: no lines, no order, the counter's mode, no dialog product.
    void resetSession();
    // The lines of an order already placed replace the cart's (a table's order taken up again).
    // reprice false: the totals stay as they were.
    void takeOrderLines(const std::vector<OrderDetail>& lines, bool reprice = true);

    // What kept lines became against today's catalogue.
    struct Repriced {
        QStringList changed;  // "宫保鸡丁 ￥28 → ￥30.5"
        QStringList dropped;  // the names of lines whose product, variant or chosen value is gone
    };
    // Kept lines (a restored cart) take today's prices of their variant and chosen values, found by ind
    // and id; a line whose product, variant or value is no longer there is dropped.
    static Repriced reprice(std::vector<CartProduct>& lines, const std::vector<Product>& catalogue);

    // The order body of the cart, its lines filled in place (update and add dishes carry the batch).
    OrderInf orderBody(const TableStatus& table, bool update);
    // The provisional ticket's order: the cart's lines under its order number.
    OrderInf ticketOrder(const TableStatus& table) const;

Q_SIGNALS:
    // A batch of dishes was added to a table's order: whoever shows that order reloads it.
    void goodsAdded(const QString& merOrderNo);

private:
    template <class Price>
    double dialogPrice(Price price) const;
    // Adds a line at the end and brings the totals up to date.
    void appendLine(CartProduct line);
    // Shows m_sums as the cart's totals, rounded as a full count would be.
    void applySums();

    CartState& m_state;
    // The unrounded sums of the list as of one generation of it, with the member setting they were
    // counted under; an append to that same list only adds the new line's part.
    struct Sums {
        quint64 generation = ~quint64(0);
        bool member = false;
        double sum = 0.0;
        double discount = 0.0;
    } m_sums;
};
