/*
 * Drives the cart through its steps and checks the resulting lines, overlays, toasts and three
 * totals. A case fills the product list and then acts through SnakeLogic: a tap on a product adds
 * a line at once, opens the product dialog or shows a toast, and confirming the dialog adds the
 * line. Results are read back from SnakeState and from the shared Navigator. The registry's
 * objects are rebuilt before a case runs, so no cart is carried from one case to the next. The
 * last case plays random steps and compares the kept totals with a count made from scratch.
 */
#include "Catalogue.h"
#include "TestSupport.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "flows/Cart.h"
#include "pages/snake/SnakeLogic.h"
#include "pages/snake/SnakeState.h"

#include <QLocale>
#include <QSignalSpy>

#include <random>

namespace {

using testing::variant;

// The cart's dish: its variants and choices are what each case is about.
Product product(int64_t ind, std::vector<Sku> skus, std::vector<GoodsAttrInfo> attrs = {}) {
    // A direct add joins these two categories into the line's goodsType, "c1c2", so
    // aDirectAddIsANewLineEveryTime depends on them.
    return testing::dish(ind, "红烧牛肉面", std::move(skus),
                         {.categorys = {"c1", "c2"}, .choices = std::move(attrs)});
}

// Two extras at 0.1 in one group. 0.1 has no exact binary form, so 10.1 + 0.1 + 0.1 gives
// 10.299999999999999; that lets the dialog case tell the unrounded line price from the rounded
// totals.
GoodsAttrInfo cooking() {
    return {
        "加料", "g2", {{"加蛋", Num::ofReal(0.1), 31, false}, {"加葱", Num::ofReal(0.1), 32, false}}, "2"};
}

}  // namespace

// The cart: adding, the product dialog, quantities, clearing and the totals.
class CartTest : public QObject {
    Q_OBJECT
    Navigator& nav = Navigator::instance();

    // Looked up on every call, because init() clears the registry and creates a new object; a
    // reference kept across cases would not be the current one.
    SnakeState& state() { return Registry::instance().get<SnakeState>(); }
    SnakeLogic& logic() { return Registry::instance().get<SnakeLogic>(); }
    // at() throws for a row that does not exist, and a negative row turns into a huge size_t and
    // throws too. Call it again after a step that changes the cart instead of keeping the
    // reference.
    const OrderDetail& line(int row) { return state().cartList().items().at(size_t(row)).detail; }
    // The order is discount, total before discount, amount to pay. QCOMPARE returns from this
    // helper only, so after a failed total the calling case still runs its remaining lines.
    void totals(double discount, double total, double payable) {
        QCOMPARE(state().totalDiscount(), discount);
        QCOMPARE(state().totalPrice(), total);
        QCOMPARE(state().payablePrice(), payable);
    }

private Q_SLOTS:
    void init() {
        // The order matters: Cart is built on the SnakeState, so the state has to exist first. The
        // Navigator is not rebuilt here, which is why its routes and stack are set again below.
        Registry::instance().clear();
        SnakeState* snake = Registry::instance().create<SnakeState>();
        Registry::instance().create<Cart>(*snake);
        Registry::instance().create<SnakeLogic>();
        nav.setRoutes({{"/layout", {}}});
        nav.replaceAll("/layout");
    }
    void cleanupTestCase() { Registry::instance().clear(); }

    // A product with one variant and no choices skips the dialog. Tapping it twice gives two lines
    // with quantity 1, not one line with quantity 2.
    void aDirectAddIsANewLineEveryTime() {
        const Product noodles = product(7, {variant(70, "标准", Num::ofInt(12), Num::ofInt(10))});
        state().productList().assign({noodles});
        logic().tapProduct(0);
        logic().tapProduct(0);
        QCOMPARE(state().cartList().count(), 2);
        const OrderDetail& first = line(0);
        QCOMPARE(first.goodsSum, 1.0);
        QCOMPARE(first.goodsOrgPrice, std::string("12"));
        QCOMPARE(first.goodsAmt, std::string("12"));
        // The member price is recorded on the line even while member pricing is off; goodsAmt then
        // stays at the selling price of 12 and the discount at 0.
        QCOMPARE(first.goodsTruePrice, std::optional<std::string>("10"));
        QCOMPARE(first.goodsSumAmt, 12.0);
        QCOMPARE(first.goodsType, std::optional<std::string>("c1c2"));
        QCOMPARE(first.goodsSuk->goodsSkuId, int64_t(70));
        QCOMPARE(first.goodsAttrs, std::optional<std::vector<GoodsAttr>>(std::vector<GoodsAttr>{}));
        QCOMPARE(first.goodsSukVO, std::optional<std::string>(""));
        totals(0.0, 24.0, 24.0);
        QCOMPARE(nav.overlayKinds(), QStringList{});
    }

    // Two variants or a group of choices make the tap open the dialog. Nothing enters the cart
    // until confirmProductDialog(), which builds the line from the selected variant and the chosen
    // values.
    void theDialogAddsItsVariantAndChoices() {
        const Product noodles = product(8,
                                        {variant(80, "小份", Num::ofInt(12), Num::ofInt(10)),
                                         variant(81, "大份", Num::ofReal(10.1), Num::ofInt(9))},
                                        {cooking()});
        state().productList().assign({noodles});
        logic().tapProduct(0);
        QCOMPARE(nav.overlayKinds(), QStringList{"productDialog"});
        QCOMPARE(state().selectedSkuInd(), 80);
        QCOMPARE(state().currentProductPrice(), 12.0);
        logic().selectSku(81);
        logic().toggleAttr(0, 0);
        logic().toggleAttr(0, 1);  // two values of one group: both stay
        QCOMPARE(state().selectedAttrs().size(), size_t(2));
        // Compared as text because QCOMPARE on doubles allows a tiny relative difference: 10.3
        // would pass as well, and the check would not show that the price is left unrounded.
        QCOMPARE(numberText(state().currentProductPrice()), std::string("10.299999999999999"));
        logic().confirmProductDialog();
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QCOMPARE(line(0).goodsAmt, std::string("10.299999999999999"));
        QCOMPARE(line(0).goodsSuk->skuName, std::string("大份"));
        QCOMPARE(line(0).goodsAttrs->size(), size_t(2));
        QVERIFY(!line(0).goodsType);  // filled when the order is sent
        // Rounding happens in the totals, not in the line: 10.299999999999999 becomes 10.3.
        totals(0.0, 10.3, 10.3);
        // Confirming also resets the dialog's state: the current product goes back to the
        // placeholder with ind -1 and the choices are emptied.
        QCOMPARE(state().currentProduct().ind, int64_t(-1));
        QVERIFY(state().selectedAttrs().empty());
        // The catalogue's record was not touched by the dialog.
        QCOMPARE(state().productList().items().front(), noodles);

        // A whole-number variant through the dialog: always with a point.
        logic().tapProduct(0);
        // Confirmed without touching anything, so the variant is the preselected one, 80 at 12.
        // The dialog writes its price as "12.0", while a direct add writes the same price as "12".
        logic().confirmProductDialog();
        QCOMPARE(line(1).goodsOrgPrice, std::string("12.0"));
        QCOMPARE(line(1).goodsAmt, std::string("12.0"));
    }

    // Variant ids beyond 32 bits: the dialog keeps the chosen one exactly.
    void variantIdsAreSixtyFourBit() {
        // 2^40 + 7 does not fit in 32 bits. Cut to 32 bits, the two variant ids would become 8 and
        // 9, so a narrowing anywhere on the way shows up in the comparisons below.
        const int64_t big = (int64_t(1) << 40) + 7;
        state().productList().assign(
            {product(big, {variant(big + 1, "小份", Num::ofInt(10), Num::ofInt(9), true),
                           variant(big + 2, "大份", Num::ofInt(15), Num::ofInt(13))})});
        logic().tapProduct(0);
        QCOMPARE(state().selectedSkuInd(), big + 1);
        logic().selectSku(big + 2);
        // Read by name through Qt's property system as well, since that path carries the id in a
        // QVariant and could narrow it separately from the C++ getter.
        QCOMPARE(state().property("selectedSkuInd").toLongLong(), big + 2);
        logic().confirmProductDialog();
        QCOMPARE(state().cartList().count(), 1);
        QCOMPARE(line(0).goodsSuk->goodsSkuId, big + 2);
        QCOMPARE(line(0).goodsInd, big);
        QCOMPARE(line(0).goodsOrgPrice, std::string("15.0"));
    }

    // toggleAttr() adds a value that is not chosen and removes one that is. The second half checks
    // that a choice left in a dismissed dialog does not leak into the next one: product 10 opens
    // with no choices and at its bare price of 6.
    void aChipTappedTwiceIsNoLongerChosen() {
        state().productList().assign(
            {product(9, {variant(90, "标准", Num::ofInt(5), Num::ofInt(5))}, {cooking()})});
        logic().tapProduct(0);
        logic().toggleAttr(0, 0);
        logic().toggleAttr(0, 0);
        QVERIFY(state().selectedAttrs().empty());
        logic().toggleAttr(0, 1);
        nav.back();  // dismissed without confirming
        state().productList().assign(
            {product(10, {variant(100, "标准", Num::ofInt(6), Num::ofInt(6))}, {cooking()})});
        logic().tapProduct(0);
        QVERIFY(state().selectedAttrs().empty());
        QCOMPARE(state().currentProduct().ind, int64_t(10));
        QCOMPARE(state().currentProductPrice(), 6.0);
    }

    void quantitiesAndClearing() {
        state().productList().assign({product(7, {variant(70, "标准", Num::ofInt(12), Num::ofInt(10))})});
        logic().tapProduct(0);
        logic().tapProduct(0);
        logic().changeQuantity(1, 3);
        QCOMPARE(line(1).goodsSum, 3.0);
        QCOMPARE(line(1).goodsSumAmt, 36.0);
        totals(0.0, 48.0, 48.0);
        logic().changeQuantity(0, 0);  // stepping down from 1 removes the line
        QCOMPARE(state().cartList().count(), 1);
        totals(0.0, 36.0, 36.0);
        state().setMerOrderNo("202612140001");
        logic().removeAllCart();
        QCOMPARE(state().cartList().count(), 0);
        // Clearing the cart drops the order number too, so the next order does not carry the old
        // one.
        QCOMPARE(state().merOrderNo(), QString());
        QCOMPARE(nav.toast().value("text").toString(), QString("已清空"));
        totals(0.0, 0.0, 0.0);
        logic().removeAllCart();  // an empty cart still says so
        QCOMPARE(nav.toast().value("text").toString(), QString("已清空"));
    }

    // With member pricing on, the line is charged at 10, but the total still counts the selling
    // price: 2 x 12 = 24, less a discount of 2 x (12 - 10) = 4, leaves 20 to pay.
    void memberPricing() {
        state().setMemberPriceOn(true);
        state().productList().assign({product(7, {variant(70, "标准", Num::ofInt(12), Num::ofInt(10))})});
        logic().tapProduct(0);
        QCOMPARE(line(0).goodsAmt, std::string("10"));
        logic().changeQuantity(0, 2);
        totals(4.0, 24.0, 20.0);
    }

    // Covers the gaps a product record may have: no variant at all gives a toast and no line, only
    // a list opens the dialog on its first entry, and only a default variant is offered by itself.
    // The two confirmed lines cost 3 and 4.
    void productsWithoutVariants() {
        Product bare = product(11, {});
        Product listOnly = product(12, {variant(120, "小份", Num::ofInt(3), Num::ofInt(3))});
        listOnly.defaultSku.reset();
        Product defaultOnly = product(13, {variant(130, "标准", Num::ofInt(4), Num::ofInt(4))}, {cooking()});
        defaultOnly.skuList.reset();
        state().productList().assign({bare, listOnly, defaultOnly});
        logic().tapProduct(0);
        QCOMPARE(nav.toast().value("text").toString(), QString("该商品暂无可售规格"));
        QCOMPARE(state().cartList().count(), 0);
        logic().tapProduct(1);  // no default variant: the dialog lets the cashier pick one
        QCOMPARE(nav.overlayKinds(), QStringList{"productDialog"});
        QCOMPARE(state().selectedSkuInd(), 120);
        logic().confirmProductDialog();
        logic().tapProduct(2);  // no variant list: the default variant is the one offered
        QCOMPARE(state().currentProductPrice(), 4.0);
        logic().confirmProductDialog();
        QCOMPARE(state().cartList().count(), 2);
        totals(0.0, 7.0, 7.0);
    }

    // Totals kept up as lines are added must equal a full count of the lines after every step, whatever
    // happened in between: quantities, removals, member pricing switched, lines changed from outside.
    void keptTotalsEqualAFullCount_data() {
        QTest::addColumn<unsigned>("seed");
        for (const unsigned seed : {1u, 7u, 42u, 2026u, 99991u}) {
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
        }
    }
    void keptTotalsEqualAFullCount() {
        QFETCH(unsigned, seed);
        // Every decision below draws from this one generator, so a failing seed can be run again.
        // Adding or removing a single draw changes all the steps that follow it.
        std::mt19937 rng(seed);
        const auto price = [&rng] {
            // Whole yuan, two decimals, now and then three.
            const unsigned kind = rng() % 12;
            // One price in twelve has three decimals, from 0.000 to 8.999, so that line sums need
            // real rounding.
            if (kind == 0) {
                return Num::ofReal(double(rng() % 9000) / 1000.0);
            }
            // Kinds 1 to 3 give whole prices from 0 to 89, the other eight give 0.00 to 89.99.
            return kind < 4 ? Num::ofInt(int64_t(rng() % 90)) : Num::ofReal(double(rng() % 9000) / 100.0);
        };
        std::vector<Product> products;
        for (int i = 0; i < 8; ++i) {
            // One variant and no choices, so a tap always adds a line without a dialog. The count
            // of inserted rows at the end relies on this.
            products.push_back(product(100 + i, {variant(1000 + i, "标准", price(), price())}));
        }
        state().productList().assign(products);
        QSignalSpy resets(&state().cartList(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&state().cartList(), &QAbstractItemModel::rowsInserted);
        int adds = 0;
        for (int step = 0; step < 400; ++step) {
            const int count = state().cartList().count();
            const unsigned action = rng() % 20;
            // About 60 percent of the steps add. An empty cart forces an add, which also keeps the
            // rng() % count below from dividing by zero.
            if (action < 12 || count == 0) {
                logic().tapProduct(int(rng() % products.size()));
                ++adds;
            } else if (action < 15) {
                // Quantities run from 0 to 4, so this branch removes a line now and then as well.
                logic().changeQuantity(int(rng() % unsigned(count)), int(rng() % 5));
            } else if (action < 17) {
                logic().removeProduct(int(rng() % unsigned(count)));
            } else if (action < 18) {
                state().setMemberPriceOn(!state().memberPriceOn());
                if (rng() % 2 == 0) {
                    Registry::instance().get<Cart>().calTotalDiscount();  // a part counted alone
                }
                continue;  // the totals catch up at the cart's next step
            } else {
                // A line's prices changed from outside the cart's own steps, in the odd forms the service
                // may send; the totals catch up at the cart's next step.
                static const char* const texts[] = {"1,000", " 12",   "1e1",  ".5", "abc",
                                                    "",      "0.005", "7.25", "-3"};
                OrderDetail& changed = state().cartList().edit()[rng() % unsigned(count)].detail;
                changed.goodsOrgPrice = texts[rng() % std::size(texts)];
                changed.goodsTruePrice = texts[rng() % std::size(texts)];
                continue;
            }
            double sum = 0.0;
            double discount = 0.0;
            for (const CartProduct& each : state().cartList().items()) {
                // The reference reading of a price text: one that does not parse, such as "abc" or
                // "", counts as 0. A line without a member price therefore counts its whole price
                // as discount while member pricing is on.
                const auto read = [](const std::string& text) {
                    bool ok = false;
                    const double value = QLocale::c().toDouble(QString::fromStdString(text), &ok);
                    return ok ? value : 0.0;
                };
                sum += read(each.detail.goodsOrgPrice) * each.detail.goodsSum;
                discount +=
                    (read(each.detail.goodsOrgPrice) - read(each.detail.goodsTruePrice.value_or(""))) *
                    each.detail.goodsSum;
            }
            if (!state().memberPriceOn()) {
                discount = 0.0;
            }
            // The discount is rounded before it is subtracted, so the shown figures add up. With a
            // sum of 10 and a discount of 0.125 the discount shows 0.13 and 9.87 is due;
            // subtracting first would give 9.875, rounded to 9.88.
            const double roundedDiscount = twoDecimalRounding(discount);
            QCOMPARE(state().totalDiscount(), roundedDiscount);
            QCOMPARE(state().totalPrice(), twoDecimalRounding(sum));
            QCOMPARE(state().payablePrice(), twoDecimalRounding(sum - roundedDiscount));
        }
        // Lines come in as inserted rows; the views never rebuild the whole list for an add.
        QCOMPARE(inserted.count(), adds);
        QCOMPARE(resets.count(), 0);
    }
};

PLATTIX_TEST_MAIN(CartTest)
#include "tst_cart.moc"
