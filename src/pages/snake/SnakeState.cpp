#include "SnakeState.h"

#include "pages/layout/LayoutState.h"

namespace {

std::vector<CartList::Role> cartRoles() {
    const auto text = [](const std::string& value) { return QVariant(QString::fromStdString(value)); };
    return {{"goodsName", [text](const CartProduct& line) { return text(line.detail.goodsName); }},
            {"goodsSum", [](const CartProduct& line) { return QVariant(line.detail.goodsSum); }},
            {"goodsAmt", [text](const CartProduct& line) { return text(line.detail.goodsAmt); }},
            {"skuName", [text](const CartProduct& line) {
                 return line.detail.goodsSuk ? text(line.detail.goodsSuk->skuName) : QVariant();
             }}};
}

Product placeholder() {
    Product product;
    product.ind = -1;
    product.goodsName = "...";
    return product;
}

}  // namespace

SnakeState::SnakeState(QObject* parent)
    : QObject(parent),
      m_currentProduct(placeholder()),
      m_productList(RecordRoles::product()),
      m_cartList(cartRoles()) {}
