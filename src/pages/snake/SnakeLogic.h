#pragma once

#include "components/shell/RegistrySingleton.h"

#include "SnakeState.h"
#include "core/base/Registry.h"
#include "flows/Cart.h"
#include "flows/MemberLookup.h"
#include "flows/PaymentFlow.h"
#include "http/HttpApi.h"
#include "models/OrderInf.h"

#include <QCoroTask>
#include <QList>

// A category tab: "all", "recommend" or a category's id, and its name.
struct CategoryTab {
    Q_GADGET
    QML_VALUE_TYPE(categoryTab)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)

public:
    QString id;
    QString name;
    bool operator==(const CategoryTab&) const = default;
};

// A cart line as the panel shows it: placed already, name, variant, chosen values, the price charged and
// the original price (number texts), and the quantity.
struct CartRow {
    Q_GADGET
    QML_VALUE_TYPE(cartRow)
    Q_PROPERTY(bool placed MEMBER placed)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString sku MEMBER sku)
    Q_PROPERTY(QString attrs MEMBER attrs)
    Q_PROPERTY(QString price MEMBER price)
    Q_PROPERTY(QString orgPrice MEMBER orgPrice)
    Q_PROPERTY(int quantity MEMBER quantity)

public:
    bool placed = false;
    QString name;
    QString sku;
    QString attrs;
    QString price;
    QString orgPrice;
    int quantity = 0;
    bool operator==(const CartRow&) const = default;
};

// A variant of the product dialog: its index, name, the two prices ("￥12") and whether it is chosen.
struct DialogVariant {
    Q_GADGET
    QML_VALUE_TYPE(dialogVariant)
    Q_PROPERTY(qint64 ind MEMBER ind)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString sellPrice MEMBER sellPrice)
    Q_PROPERTY(QString memberPrice MEMBER memberPrice)
    Q_PROPERTY(bool selected MEMBER selected)

public:
    qint64 ind = 0;
    QString name;
    QString sellPrice;
    QString memberPrice;
    bool selected = false;
    bool operator==(const DialogVariant&) const = default;
};

// A cooking choice of the product dialog: its label (with its surcharge), the chip's width and whether it
// is chosen.
struct DialogChip {
    Q_GADGET
    QML_VALUE_TYPE(dialogChip)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(int width MEMBER width)
    Q_PROPERTY(bool selected MEMBER selected)

public:
    QString label;
    int width = 0;
    bool selected = false;
    bool operator==(const DialogChip&) const = default;
};

// A group of cooking choices: its name and its chips.
struct DialogAttrGroup {
    Q_GADGET
    QML_VALUE_TYPE(dialogAttrGroup)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QList<DialogChip> chips MEMBER chips)

public:
    QString name;
    QList<DialogChip> chips;
    bool operator==(const DialogAttrGroup&) const = default;
};

// The product dialog's product: name, variants, cooking choices and the two prices of the current choice.
struct DialogProduct {
    Q_GADGET
    QML_VALUE_TYPE(dialogProduct)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QList<DialogVariant> variants MEMBER variants)
    Q_PROPERTY(bool hasVariants MEMBER hasVariants)
    Q_PROPERTY(QList<DialogAttrGroup> groups MEMBER groups)
    Q_PROPERTY(QString price MEMBER price)
    Q_PROPERTY(QString memberPrice MEMBER memberPrice)

public:
    QString name;
    QList<DialogVariant> variants;
    bool hasVariants = false;
    QList<DialogAttrGroup> groups;
    QString price;
    QString memberPrice;
    bool operator==(const DialogProduct&) const = default;
};

// The quick cashier page: the catalogue's tabs and tiles, the cart panel, order placement and the
// counter's payments. The cart, the payment and the member lookup are shared flows; this logic says
// what they mean at the counter.
class SnakeLogic : public Controller, public PaymentFlow::Sale {
    Q_OBJECT
    // What the screen shows beyond the state's own fields.
    Q_PROPERTY(QList<CategoryTab> categoryTabs READ categoryTabs NOTIFY categoryTabsChanged)
    Q_PROPERTY(QList<CartRow> cartRows READ cartRows NOTIFY cartChanged)
    Q_PROPERTY(bool cartEmpty READ cartEmpty NOTIFY cartChanged)
    Q_PROPERTY(bool hasPlacedLine READ hasPlacedLine NOTIFY cartChanged)
    Q_PROPERTY(QString sectionLabel READ sectionLabel NOTIFY cartChanged)
    Q_PROPERTY(DialogProduct dialogProduct READ dialogProduct NOTIFY dialogChanged)
    // The totals line: number texts (12.0, not 12).
    Q_PROPERTY(QString totalPriceText READ totalPriceText NOTIFY totalsChanged)
    Q_PROPERTY(QString totalDiscountText READ totalDiscountText NOTIFY totalsChanged)
    Q_PROPERTY(QString payablePriceText READ payablePriceText NOTIFY totalsChanged)
    // The counter's member lookup and payment, for the views that talk to them.
    Q_PROPERTY(MemberLookup* member READ member CONSTANT)
    Q_PROPERTY(PaymentFlow* pay READ pay CONSTANT)
    // The cart panel's member strip.
    Q_PROPERTY(MemberStrip memberStrip READ memberStrip NOTIFY chosenMemberChanged)

public:
    SnakeLogic();
    void onInit() override;

    MemberLookup* member() { return &m_member; }
    PaymentFlow* pay() { return &m_payment; }
    Cart& cart() const;

    // Category tabs: "全部", "推荐", then the store's categories.
    QList<CategoryTab> categoryTabs() const;
    // Selects a tab: the products shown are the catalogue's that pass its filter.
    Q_INVOKABLE void changeCategory(const QString& id);
    // The cart newest first, as the panel shows it.
    QList<CartRow> cartRows() const;
    bool cartEmpty() const;
    bool hasPlacedLine() const;
    QString sectionLabel() const;
    QString totalPriceText() const { return QString::fromStdString(numberText(state().totalPrice())); }
    QString totalDiscountText() const { return QString::fromStdString(numberText(state().totalDiscount())); }
    QString payablePriceText() const { return QString::fromStdString(numberText(state().payablePrice())); }
    // The product dialog's product: variants and attribute chips with their state.
    DialogProduct dialogProduct() const;
    // A line's stepper, by its row as shown (newest first).
    Q_INVOKABLE void changeShownQuantity(int shownRow, int quantity);
    Q_INVOKABLE void toggleDialogAttr(int groupIndex, int valueIndex) { toggleAttr(groupIndex, valueIndex); }
    // The footer's "落单" and "加菜".
    Q_INVOKABLE void placeOrder();
    Q_INVOKABLE void addGoodsToOrder();
    // The table header: in the "table" cashier mode the guest number, else the choose-table popup.
    Q_INVOKABLE void tapTableHeader();
    // "订单号：…" copies the number.
    Q_INVOKABLE void copyOrderNumber();

    // A tile of the grid: products with one variant and no cooking options go straight into the cart,
    // the others open the product dialog.
    Q_INVOKABLE void tapProduct(int row);
    static bool addsDirectly(const Product& product) { return Cart::addsDirectly(product); }
    void addProduct(const Product& product);

    int showProductDialog(const Product& product);
    Q_INVOKABLE void selectSku(qint64 ind) { cart().selectSku(ind); }
    Q_INVOKABLE void toggleAttr(qint64 groupIndex, qint64 valueIndex) {
        cart().toggleAttr(groupIndex, valueIndex);
    }
    void toggleAttr(const GoodsAttr& value) { cart().toggleAttr(value); }
    double calcCurrentProductPrice() const { return cart().calcCurrentProductPrice(); }
    double calcCurrentProductMemberPrice() const { return cart().calcCurrentProductMemberPrice(); }
    void refreshCurrentProductPrice() { cart().refreshCurrentProductPrice(); }
    // "加入购物车": the dialog's product with its variant and chosen values as a new line.
    void confirmProductDialog();

    Q_INVOKABLE void changeQuantity(int row, int quantity);
    Q_INVOKABLE void removeProduct(int row);

    // Placing the cart: a new order, the lines of an existing one, or a further batch for a table.
    QCoro::Task<void> createOrUpdateMerOrder();
    // An order or a batch of dishes is on its way: the footer, the payments and the cart wait for it.
    bool placing() const { return m_placing; }
    // Marks the order as on its way; the returned action ends that.
    std::function<void()> startPlacing();
    QCoro::Task<void> createMerOrder();
    QCoro::Task<void> updateMerOrder();
    QCoro::Task<void> addGoods();
    OrderInf orderBody(bool update);
    // The provisional ticket of the cart, printed without waiting.
    Q_INVOKABLE void localPrint();
    // "修改用餐人数": tiles 1–12 and a stepper over the floor's person number; "确定" sends it.
    int showChoosePersonNumber();
    Q_INVOKABLE void choosePersonNumber(int number);
    Q_INVOKABLE void confirmPersonNumber();

    Q_INVOKABLE void refreshPrice() { cart().refreshPrice(); }
    double calTotalDiscountPrice() const { return cart().calTotalDiscountPrice(); }
    void calTotalDiscount() { cart().calTotalDiscount(); }
    void calTotalPrice() { cart().calTotalPrice(); }
    Q_INVOKABLE void removeAllCart();

    // Payments of the counter: the footer's three buttons.
    Q_INVOKABLE void payByScan();
    Q_INVOKABLE void payByCash();
    Q_INVOKABLE void payByBalance();
    QCoro::Task<void> scanPayment() { return m_payment.pay(PaymentFlow::Way::code); }
    int showPayPopup() { return m_payment.showPayPopup(); }
    Q_INVOKABLE void payCodeEdited(const QString& text) { m_payment.payCodeEdited(text); }
    Q_INVOKABLE void clearInput() { m_payment.clearInput(); }
    Q_INVOKABLE void scanWithCamera() { m_payment.scanWithCamera(); }
    QCoro::Task<void> leavePayPopup();
    void payment(const QString& code) { m_payment.payment(code); }
    // After a paid scan payment: no table, empty cart.
    void initPayStatus();
    QCoro::Task<void> paymentOutLine() { return m_payment.pay(PaymentFlow::Way::cash); }
    QCoro::Task<void> paymentBalance() { return m_payment.pay(PaymentFlow::Way::balance); }
    bool polling() const { return m_payment.polling(); }

    // Members, through the counter's lookup.
    int showInputMemberDialog() {
        return m_member.openDialog(QStringLiteral("支付"), [this] { payWithMember(); });
    }
    Q_INVOKABLE void searchMemberInfo(const QString& text) { m_member.search(text); }
    Q_INVOKABLE void clearMemberInfo() { m_member.clearChosen(); }
    Q_INVOKABLE void memberKey(const QString& digit) { m_member.key(digit); }
    Q_INVOKABLE void memberBackspace() { m_member.backspace(); }
    Q_INVOKABLE void closeMemberDialog() { m_member.closeDialog(); }
    Q_INVOKABLE void payWithMember() { m_payment.payWithMember(); }
    const MemberInfo& searchedMember() const { return m_member.searchedMember(); }
    const MemberInfo& chosenMember() const { return m_member.chosenMember(); }
    void setSearchedMember(const MemberInfo& member) { m_member.setSearchedMember(member); }
    void setChosenMember(const MemberInfo& member) { m_member.setChosenMember(member); }
    const QString& inputText() const { return m_member.inputText(); }
    void setInputText(const QString& text) { m_member.setInputText(text); }
    QList<InfoRow> memberRows() const { return m_member.memberRows(); }
    bool memberFound() const { return m_member.memberFound(); }
    MemberStrip memberStrip() const { return m_member.memberStrip(); }

Q_SIGNALS:
    void categoryTabsChanged();
    void cartChanged();
    void totalsChanged();
    void dialogChanged();
    void chosenMemberChanged();

private:
    SnakeState& state() const;
    // Nothing changes the cart while one of its payments, or its order, is under way.
    bool idle() const { return !m_payment.busy() && !m_placing; }
    // Idle, and the cart's order has no payment of unknown outcome (says so when it has).
    bool editable() const;
    // False (with "金额有误") when a line's money does not read: such a cart is not sent.
    bool moneyReadable() const;
    // The counter's side of a sale: the cart's order, placed when a payment begins, printed and cleared
    // once paid.
    QString merOrderNo() const override { return state().merOrderNo(); }
    QString orderAmt() const override { return state().orderAmt(); }
    Json amount() const override { return state().orderAmt().toStdString(); }
    double payable() const override { return state().payablePrice(); }
    bool canSell() override { return moneyReadable(); }
    void startSale(bool keepOrder) override;
    QCoro::Task<std::optional<int>> prepare() override;
    void paid(const PaymentFlow::Paid& paid) override;
    std::optional<Offline> offlineSale() override;
    void soldOffline(const QString& localNo, const QDateTime& soldAt, const OrderInf& ticket) override;
    void left(bool unsettled) override;
    bool mayBePaid(const QString& merOrderNo) const override;
    // Sends the cart's lines as a further batch of the current order (update and add dishes).
    QCoro::Task<bool> sendLines(bool addDishes);
    // "已落单": the snack bar of a placed order.
    void showPlaced();

    int m_dialogId = 0;
    int m_personDialogId = 0;
    int m_placedSnack = 0;
    bool m_placing = false;
    bool m_placeFailed = false;  // the last placing did not reach the service
    // A new order or a batch of dishes sent again after no answer is the same one.
    RetryId m_createId;
    RetryId m_addId;
    MemberLookup m_member;
    PaymentFlow m_payment;
};

PLATTIX_QML_SINGLETON(SnakeLogic);
