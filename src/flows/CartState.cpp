/*
 * Sets up the cart's state: the list starts with the roles that read each line's order detail, and
 * the current product starts as a placeholder. Page modes convert to names and back.
 */
#include "CartState.h"

namespace {

std::vector<CartList::Role> cartRoles() {
    // Captured by copy below, since the role readers outlive this function.
    const auto text = [](const std::string& value) { return QVariant(QString::fromStdString(value)); };
    return {{"goodsName", [text](const CartProduct& line) { return text(line.detail.goodsName); }},
            {"goodsSum", [](const CartProduct& line) { return QVariant(line.detail.goodsSum); }},
            {"goodsAmt", [text](const CartProduct& line) { return text(line.detail.goodsAmt); }},
            {"skuName", [text](const CartProduct& line) {
                 // A line without a SKU gives an invalid QVariant, not an empty string.
                 return line.detail.goodsSuk ? text(line.detail.goodsSuk->skuName) : QVariant();
             }}};
}

}  // namespace

QString CartState::pageModeName(PageMode mode) {
    switch (mode) {
        case PageMode::FirstAdd:
            return QStringLiteral("first_add");
        case PageMode::AddGoods:
            return QStringLiteral("add_goods");
        case PageMode::Snake:
            break;
    }
    return QStringLiteral("snake");
}

CartState::PageMode CartState::pageModeOf(const QString& name) {
    // Compares against pageModeName, so the spellings live in one place; a new mode must join this
    // list, or its name reads back as Snake.
    for (const PageMode mode : {PageMode::FirstAdd, PageMode::AddGoods}) {
        if (name == pageModeName(mode)) {
            return mode;
        }
    }
    return PageMode::Snake;
}

CartState::CartState(QObject* parent)
    : QObject(parent), m_currentProduct(placeholderProduct()), m_cartList(cartRoles()) {}

Product CartState::placeholderProduct() {
    Product product;
    product.ind = -1;
    product.goodsName = "...";
    return product;
}
