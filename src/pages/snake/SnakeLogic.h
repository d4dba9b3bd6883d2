#pragma once

#include "SnakeState.h"
#include "core/base/Registry.h"
#include "http/HttpApi.h"
#include "http/PayPolling.h"
#include "models/MemberInfo.h"
#include "models/OrderInf.h"

#include <QTimer>

#include <QCoroTask>
#include <QVariantList>

// Cart operations and order placement of the quick cashier.
class SnakeLogic : public Controller {
    Q_OBJECT
    // What the screen shows beyond the state's own fields.
    Q_PROPERTY(QVariantList categoryTabs READ categoryTabs NOTIFY categoryTabsChanged)
    Q_PROPERTY(QVariantList cartRows READ cartRows NOTIFY cartChanged)
    Q_PROPERTY(bool cartEmpty READ cartEmpty NOTIFY cartChanged)
    Q_PROPERTY(bool hasPlacedLine READ hasPlacedLine NOTIFY cartChanged)
    Q_PROPERTY(QString sectionLabel READ sectionLabel NOTIFY cartChanged)
    Q_PROPERTY(QVariantMap dialogProduct READ dialogProduct NOTIFY dialogChanged)
    // The totals line: number texts (12.0, not 12).
    Q_PROPERTY(QString totalPriceText READ totalPriceText NOTIFY totalsChanged)
    Q_PROPERTY(QString totalDiscountText READ totalDiscountText NOTIFY totalsChanged)
    Q_PROPERTY(QString payablePriceText READ payablePriceText NOTIFY totalsChanged)
    // The text input shared by the pay popup and the member dialog.
    Q_PROPERTY(QString inputText READ inputText NOTIFY inputTextChanged)
    // The member dialog's panel: label and value pairs, "--" for what is empty.
    Q_PROPERTY(QVariantList memberRows READ memberRows NOTIFY searchedMemberChanged)
    Q_PROPERTY(bool memberFound READ memberFound NOTIFY searchedMemberChanged)
    // The cart panel's member strip: shown, name, phone, balance.
    Q_PROPERTY(QVariantMap memberStrip READ memberStrip NOTIFY chosenMemberChanged)

public:
    SnakeLogic();
    void onInit() override;

    // Category tabs: "全部", "推荐", then the store's categories.
    QVariantList categoryTabs() const;
    // Selects a tab: the products shown are the catalogue's that pass its filter.
    Q_INVOKABLE void changeCategory(const QString& id);
    // The cart newest first, as the panel shows it.
    QVariantList cartRows() const;
    bool cartEmpty() const;
    bool hasPlacedLine() const;
    QString sectionLabel() const;
    QString totalPriceText() const { return QString::fromStdString(numberText(state().totalPrice())); }
    QString totalDiscountText() const { return QString::fromStdString(numberText(state().totalDiscount())); }
    QString payablePriceText() const { return QString::fromStdString(numberText(state().payablePrice())); }
    // The product dialog's product: variants and attribute chips with their state.
    QVariantMap dialogProduct() const;
    // A line's stepper, by its row as shown (newest first).
    Q_INVOKABLE void changeShownQuantity(int shownRow, int quantity);
    Q_INVOKABLE void toggleDialogAttr(int groupIndex, int valueIndex) { toggleAttr(groupIndex, valueIndex); }
    // The footer's "落单" and "加菜".
    Q_INVOKABLE void placeOrder();
    Q_INVOKABLE void addGoodsToOrder();
    // The table header: in the "table" cashier mode the guest number.
    Q_INVOKABLE void tapTableHeader();
    // "订单号：…" copies the number.
    Q_INVOKABLE void copyOrderNumber();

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

    // Placing the cart: a new order, the lines of an existing one, or a further batch for a table.
    QCoro::Task<void> createOrUpdateMerOrder();
    QCoro::Task<void> createMerOrder();
    QCoro::Task<void> updateMerOrder();
    QCoro::Task<void> addGoods();
    // The order body of the cart, its lines filled in place (update and add dishes carry the batch).
    OrderInf orderBody(bool update);
    // The provisional ticket of the cart, printed without waiting.
    Q_INVOKABLE void localPrint();
    // "修改用餐人数": tiles 1–12 and a stepper over the floor's person number; "确定" sends it.
    int showChoosePersonNumber();
    Q_INVOKABLE void choosePersonNumber(int number);
    Q_INVOKABLE void confirmPersonNumber();

    // Recomputes the discount, then the total and the payable amount.
    Q_INVOKABLE void refreshPrice();
    double calTotalDiscountPrice() const;
    void calTotalDiscount();
    void calTotalPrice();
    // Empties the cart; the cart no longer belongs to an order.
    Q_INVOKABLE void removeAllCart();

    // Payments of the counter: the footer's three buttons.
    Q_INVOKABLE void payByScan();
    Q_INVOKABLE void payByCash();
    Q_INVOKABLE void payByBalance();
    // "扫码收款": the cart as a new order, then the pay popup.
    QCoro::Task<void> scanPayment();
    int showPayPopup();
    // The popup's input as the cashier (or a hand scanner) changed it: one payment 1 s after the last
    // change.
    Q_INVOKABLE void payCodeEdited(const QString& text);
    Q_INVOKABLE void clearInput();
    // "摄像头扫": the camera page's code, when it brings one, is paid with.
    Q_INVOKABLE void scanWithCamera();
    // The popup's bottom button ("取消支付" / "继续点单").
    QCoro::Task<void> leavePayPopup();
    // Sends a scan payment for the current order; accepted, the order is polled until paid.
    void payment(const QString& code);
    QCoro::Task<bool> paySuccess(QString merOrderNo);
    // After a paid scan payment: no table, empty cart.
    void initPayStatus();
    // "现金收款" and "余额支付".
    QCoro::Task<void> paymentOutLine();
    QCoro::Task<void> paymentBalance();
    bool polling() const { return m_polling.running(); }

    // Members: the dialog keeps the order number it was opened for.
    int showInputMemberDialog();
    Q_INVOKABLE void searchMemberInfo(const QString& text);
    Q_INVOKABLE void clearMemberInfo();
    Q_INVOKABLE void memberInputEdited(const QString& text);
    Q_INVOKABLE void memberInputCleared();
    Q_INVOKABLE void memberKey(const QString& digit);
    Q_INVOKABLE void memberBackspace();
    Q_INVOKABLE void closeMemberDialog();
    // "支付": the searched member is attached and pays from the balance.
    Q_INVOKABLE void payWithMember();
    const MemberInfo& searchedMember() const { return m_searchedMember; }
    const MemberInfo& chosenMember() const { return m_chosenMember; }
    void setSearchedMember(const MemberInfo& member);
    void setChosenMember(const MemberInfo& member);
    const QString& inputText() const { return m_inputText; }
    void setInputText(const QString& text);
    QVariantList memberRows() const;
    bool memberFound() const { return m_searchedMember.isMember(); }
    QVariantMap memberStrip() const;

Q_SIGNALS:
    void categoryTabsChanged();
    void cartChanged();
    void totalsChanged();
    void dialogChanged();
    // A batch of dishes was added to a table's order: the table order view reloads it.
    void goodsAdded(const QString& merOrderNo);
    void inputTextChanged();
    void searchedMemberChanged();
    void chosenMemberChanged();

private:
    SnakeState& state() const;
    // The dialog's variants: a product without a variant list offers its default variant.
    static std::vector<Sku> dialogSkus(const Product& product);
    template <class Price>
    double dialogPrice(Price price) const;
    // Sends the cart's lines as a further batch of the current order (update and add dishes).
    QCoro::Task<void> sendLines(Method method, QString path, HttpApi::Success onDone);

    // A paid counter sale: ticket, snack bar, cart cleared (cash and balance).
    void finishOfflinePayment(const QString& response, bool balance);

    int m_dialogId = 0;
    int m_personDialogId = 0;
    int m_payPopupId = 0;
    int m_memberDialogId = 0;
    QString m_memberDialogOrderNo;
    QString m_inputText;
    QTimer m_payCodeTimer;
    PayPolling m_polling;
    MemberInfo m_searchedMember;
    MemberInfo m_chosenMember;
};
