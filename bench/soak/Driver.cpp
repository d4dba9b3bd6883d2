/*
 * Plays a compressed business day through the program's own logic classes and keeps a ledger of
 * what the service, the printer and the member's balance should show for it. open() comes first:
 * it starts the service, wires navigation, logs in and collects the secrets to watch for. runDay()
 * then spreads table orders and refunds among the counter sales, and verify() compares the ledger
 * with the service before forgetTheDay() empties it. The flows share the last toast and the last
 * order number, both kept by signal handlers that open() connects. A flow that goes wrong calls
 * failed(), which puts the program back on an idle layout, and then returns at once.
 */
#include "Driver.h"

#include "Memory.h"
#include "Money.h"
#include "Wait.h"
#include "core/base/NavigationHistoryObserver.h"
#include "core/base/RouteHistoryObserver.h"
#include "core/support/Log.h"
#include "core/support/PreferenceStore.h"
#include "flows/Cart.h"
#include "flows/CartJournal.h"
#include "flows/StartOfDayLoad.h"
#include "http/OrderApi.h"
#include "pages/chart/ChartController.h"
#include "pages/checkout/CheckoutController.h"
#include "pages/checkout/ManualDiscount.h"
#include "pages/dinein/DineinLogic.h"
#include "pages/dinein_order/DineinOrderController.h"
#include "pages/layout/LayoutLogic.h"
#include "pages/login/LoginLogic.h"
#include "pages/login/LoginState.h"
#include "pages/setting/SettingLogic.h"
#include "router/Routers.h"
#include "router/WelcomeBinding.h"
#include "session/DineinState.h"
#include "session/LayoutState.h"
#include "utils/AppConfig.h"
#include "utils/PrintQueue.h"
#include "utils/SpUtil.h"
#include "utils/TicketPrinter.h"

#include <QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>

namespace soak {
namespace {

// The demo accounts' numeric password at the service's first start, and the one the soak sets through the
// settings: digits that no order number, time or amount of the day spells on its own.
const QString kDemoSafePassword = QStringLiteral("90517368");
// Takes the place of the demo password during open(). The refund keypads are fed this one
// afterwards, so refund() depends on open() having succeeded.
const QString kSafePassword = QStringLiteral("4826");
// Members of the demo data: a balance of 500.00, and one of 10.00.
const QString kRichMember = QStringLiteral("10000001");
// A second way to find the rich member. payByMember() picks between code and phone and
// payAtCheckout() searches by phone, so the one member balance in the ledger has to hold for both
// kinds of search.
const QString kRichPhone = QStringLiteral("13900000001");
// Looked up once in open() so that its credentials are watched for too. No flow pays with this
// member, which is why the ledger holds no balance for it.
const QString kPoorMember = QStringLiteral("10000002");

}  // namespace

// Counts a failed flow, prints the screen state it ended in and cleans up. The cart, the overlays
// and the route are gone afterwards, so a caller must not go on with its flow but return.
void Driver::failed(const QString& what) {
    ++m_figures.failedFlows;
    say(QString::asprintf("soak: %s (route %s, overlays %s, toast \"%s\", snack \"%s\")\n", qPrintable(what),
                          qPrintable(m_nav.currentRoute()),
                          qPrintable(m_nav.overlayKinds().join(QLatin1Char(','))), qPrintable(m_lastToast),
                          qPrintable(m_lastSnack)));
    // Has to come after the message: it closes the overlays and leaves the route that the message
    // reports.
    recover();
}

// Closes from the top down. The guard ends the loop after 50 rounds, since an overlay that stayed
// on top after close() would otherwise keep it running forever.
void Driver::closeOverlays() {
    for (int guard = 0; m_nav.topOverlay() != 0 && guard < 50; ++guard) {
        m_nav.close(m_nav.topOverlay());
    }
}

// Goes from the outside in: the pay popup, the other overlays, the route, then the cart. The cart
// is locked while a payment is busy, so it is emptied after the wait. The wait's result is not
// looked at, and the clean-up goes on after 5 seconds in either case.
void Driver::recover() {
    QCoro::waitFor(snake().leavePayPopup());
    closeOverlays();
    m_nav.popUntil(QStringLiteral("/layout"));
    waitUntil([this] { return !snake().pay()->busy(); }, 5000);
    snake().removeAllCart();
    layout().setCurrentTable(TableStatus::empty());
}

// Presses one key after another on the keypad overlay with the id `pad`. No confirming key follows
// at the places that call this: the keypad acts by itself on the last digit, so a digit too few
// leaves it open.
void Driver::typeDigits(int pad, const QString& digits) {
    for (const QChar digit : digits) {
        m_nav.act(pad, QStringLiteral("key"), QString(digit));
    }
}

// Returns false at the first step the day cannot do without: the service, the login with its load,
// the numeric password or a demo member. A missing printer does not end it, because the sales can
// run without one.
bool Driver::open() {
    // Taken before the service starts, so that a run over midnight still covers its first hours:
    // the order list and the final comparison start from this day and not from the current one.
    m_firstDay = QDate::currentDate();
    m_base =
        m_service.start(path(QStringLiteral("service.db")),
                        {QStringLiteral("--no-history"), QStringLiteral("--pay-delay"), QStringLiteral("300"),
                         QStringLiteral("--demo-safe-password"), kDemoSafePassword});
    if (m_base.isEmpty()) {
        say(QStringLiteral("soak: plattix-service did not come up\n"));
        return false;
    }
    m_service.keepOutput(path(QStringLiteral("service-output.log")));
    // Must be set before login() sends its request further down, so that the request reaches the
    // service started above.
    AppConfig::setRestBaseUrl(m_base);

    // The counter's printer: the program's queue name on a socket printer of the soak, in its own scheduler.
    if (m_cups.ready()) {
        m_printer = std::make_unique<TicketCounter>();
        if (!m_cups.addQueue(TicketPrinter::kFirstPrinter, m_printer->port())) {
            say(QString::asprintf("soak: the CUPS queue %s could not be added\n",
                                  qPrintable(TicketPrinter::kFirstPrinter)));
            // A printer whose queue could not be added would wait for tickets that cannot arrive.
            // With the pointer empty, runDay() skips its wait for the printer and compareTickets()
            // is given null.
            m_printer.reset();
        }
    } else if (m_cups.installed()) {
        say(QStringLiteral("soak: no CUPS scheduler of its own: %1\n").arg(m_cups.problem()));
    }

    auto store = QCoro::waitFor(
        PreferenceStore::create(path(QStringLiteral("settings.ini")), QStringLiteral("PlattixSoak")));
    // waitFor() has run the creation to its end, so the registry holds a finished store before the
    // routes are installed and the login starts.
    registry().put(std::move(store));
    // No frames are drawn: what a view's first frame would start, the soak starts itself.
    registry().setAfterNextFrame([](std::function<void()>) {});
    Routers::install(m_nav);
    // The history the pages' lifecycle follows, as the program's start-up wires it.
    m_nav.attachObserver(&NavigationHistoryObserver::instance());
    RouteHistoryObserver::init();
    // The day is compressed: what stays on screen for a while goes sooner.
    m_nav.setTimeScale(0.1);
    WelcomeBinding::dependencies();
    // A change to an empty text is skipped, so m_lastToast still holds the message after the toast
    // has left the screen. A flow that wants to judge its own toast has to clear the member first,
    // as payByMember() and refund() do.
    QObject::connect(&m_nav, &Navigator::toastChanged, &m_nav, [this] {
        const QString text = m_nav.toast().value(QStringLiteral("text")).toString();
        if (!text.isEmpty()) {
            m_lastToast = text;
        }
    });
    QObject::connect(&m_nav, &Navigator::snackBarChanged, &m_nav, [this] {
        const QString title = m_nav.snackBar().value(QStringLiteral("title")).toString();
        if (!title.isEmpty()) {
            m_lastSnack =
                title + QLatin1Char(' ') + m_nav.snackBar().value(QStringLiteral("message")).toString();
        }
    });
    SnakeState& counter = snakeState();
    // The number is kept even after the counter has cleared its own. Cash sales and table openings
    // need this: they read the number after their wait, when the state may already be empty again.
    // They clear m_lastNumber beforehand, so that an earlier order's number is not taken for the
    // new one.
    QObject::connect(&counter, &SnakeState::merOrderNoChanged, &counter, [this, &counter] {
        if (!counter.merOrderNo().isEmpty()) {
            m_lastNumber = counter.merOrderNo();
        }
    });
    // Whatever the journal ever held, not only what it holds at the end.
    CartJournal& journal = registry().get<CartJournal>();
    QObject::connect(&journal, &CartJournal::written, &journal, [this, &journal] {
        QFile file(journal.filePath());
        if (file.open(QIODevice::ReadOnly)) {
            m_watch.journalWritten(file.readAll());
        }
    });

    // The password login, as the login page does it.
    m_nav.replaceAll(QStringLiteral("/login"));
    LoginLogic& login = registry().get<LoginLogic>();
    registry().get<LoginState>().setRemember(true);
    login.setUserName(QStringLiteral("table"));
    login.setPassword(QString::fromLatin1(StandIn::kPassword));
    login.login();
    // The route alone is not enough, because the start-of-day load may still be running when the
    // layout appears. An empty goods list counts as a failure as well, since the sales have to
    // pick their dishes from the loaded data.
    if (!waitUntil(
            [this] {
                return m_nav.currentRoute() == QLatin1String("/layout") &&
                       registry().get<StartOfDayLoad>().loadsRunning() == 0;
            },
            60000) ||
        layout().goodsList().count() == 0) {
        say(QString::asprintf("soak: the login and the start-of-day load did not reach the layout (%s)\n",
                              qPrintable(m_lastToast)));
        return false;
    }
    // What the layout's view does when it is made: its pages are built, the floor with them.
    registry().get<LayoutLogic>().pageCreated();
    // The base for the day's figures. It is taken once the login, the load and the layout's pages
    // are done, so that their memory is not counted as growth of the day.
    m_figures.rssStart = rssMb();
    m_figures.heapStart = heapMb();
    // The last field is set for secrets made of digits alone, here the two numeric passwords and
    // further down a member's phone. Such a run of digits can also turn up inside an order number
    // or an amount, unlike a token.
    m_watch.add({QStringLiteral("token"), SpUtil::getToken().toUtf8(), false});
    m_watch.add({QStringLiteral("login password"), QByteArray(StandIn::kPassword), false});
    m_watch.add({QStringLiteral("demo numeric password"), kDemoSafePassword.toUtf8(), true});
    m_watch.add({QStringLiteral("numeric password"), kSafePassword.toUtf8(), true});

    // The numeric password, once, through the settings: the old one, then the new one twice.
    SettingLogic& settings = registry().get<SettingLogic>();
    const int old = settings.tapSafePassword();
    typeDigits(old, kDemoSafePassword);
    // Read after the last digit: once the old password is accepted, its pad gives way to the
    // dialog for the new one, and this id serves for both entries of the new password.
    const int created = m_nav.topOverlay();
    // Three signs are checked: a pad came up at all (0 means none), it has closed, and another
    // overlay is on top. If the old pad were still there, the new password would be typed into the
    // wrong one.
    if (old == 0 || m_nav.isOpen(old) || created == 0) {
        say(QStringLiteral("soak: the settings did not take the old numeric password\n"));
        return false;
    }
    typeDigits(created, kSafePassword);
    typeDigits(created, kSafePassword);
    // Waits for the layout to hold the new password as well as for the dialog to close. Refunds
    // later in the day type this password, so the day must not start with the old one still in
    // force.
    if (!waitUntil([&] { return layout().safePassword() == kSafePassword && !m_nav.isOpen(created); })) {
        say(QString::asprintf("soak: the new numeric password was not taken (%s)\n",
                              qPrintable(m_lastToast)));
        return false;
    }

    // The members' credentials as the program receives them, and the rich member's balance.
    for (const QString& code : {kRichMember, kPoorMember}) {
        MemberLookup lookup;
        const int dialog = lookup.openDialog(QStringLiteral("选择"), [] {});
        const qint64 balance = searchMember(lookup, dialog, code);
        // Copied before the dialog is closed, so that the fields read below do not depend on what
        // closing does to the lookup.
        const MemberInfo member = lookup.searchedMember();
        lookup.closeDialog();
        if (balance < 0) {
            say(QString::asprintf("soak: member %s not found\n", qPrintable(code)));
            return false;
        }
        // One balance is tracked, that of the member who pays. The poor member's must not
        // overwrite it.
        if (code == kRichMember) {
            m_ledger.setMemberCents(balance);
        }
        const std::tuple<const char*, std::optional<std::string>, bool> fields[] = {
            {"loginPwd", member.loginPwd, false},
            {"payPwd", member.payPwd, false},
            {"pwdKey", member.pwdKey, false},
            {"phone", member.phone, true},
            {"memberName", member.memberName, false}};
        for (const auto& [name, value, digits] : fields) {
            // Absent and empty fields are left out, because an empty text is contained in any file
            // and would match everywhere.
            if (value && !value->empty()) {
                m_watch.add({QStringLiteral("member %1 %2").arg(code, QLatin1String(name)),
                             QByteArray::fromStdString(*value), digits});
            }
        }
    }
    closeOverlays();
    // The orders the service had before the soak's day began (the demo tables' and the day's first).
    m_ledger.noteOrdersBefore(m_firstDay);
    return true;
}

// Returns the member's balance in cents, or -1 when no member shows up within 10 seconds. A member
// without a balance field gives 0, so callers have to test for less than 0: a balance of zero is a
// successful search.
qint64 Driver::searchMember(MemberLookup& lookup, int dialog, const QString& text) {
    // "清除" first: the panel then shows the member of this search only.
    m_nav.act(dialog, QStringLiteral("clear"));
    lookup.search(text);
    if (!waitUntil([&] { return lookup.memberFound(); }, 10000)) {
        return -1;
    }
    const auto& balance = lookup.searchedMember().moneyBalance;
    return balance ? cents(*balance) : 0;
}

// Puts up to `count` random dishes into the cart and returns what was put in, at the price
// expected for one piece. The result can be shorter than `count` and even empty, so callers check
// it. With a size at 18.00 and an extra at 2.00, the unit price is 2000 cents, which the quantity
// then multiplies.
std::vector<Line> Driver::addDishes(int count) {
    const auto& catalogue = snakeState().productList().items();
    std::vector<Line> lines;
    for (int n = 0; n < count; ++n) {
        const int row = pick(int(catalogue.size()));
        const Product& product = catalogue[size_t(row)];
        const int before = snakeState().cartList().count();
        Line line;
        line.goodsInd = product.ind;
        // Dishes without a choice go in with one tap at their default SKU's price. For the others
        // the tap opens a dialog, and the price follows from the SKU and the extras picked there.
        if (Cart::addsDirectly(product)) {
            snake().tapProduct(row);
            line.unitCents = cents(product.defaultSku->sellPrice);
        } else {
            snake().tapProduct(row);
            const int dialog = m_nav.topOverlay();
            // The product dialog has to be the topmost overlay. With no overlay open the index is
            // -1, for which QList::value() returns an empty string, so the dish is passed over and
            // no line is recorded.
            if (m_nav.overlayKinds().value(m_nav.overlayKinds().size() - 1) !=
                QLatin1String("productDialog")) {
                continue;
            }
            const std::vector<Sku> skus = Cart::dialogSkus(product);
            const Sku& sku = skus[size_t(pick(int(skus.size())))];
            snake().selectSku(sku.ind);
            line.unitCents = cents(sku.sellPrice);
            const auto& groups = product.goodsAttrInfo.value_or(std::vector<GoodsAttrInfo>{});
            for (size_t g = 0; g < groups.size(); ++g) {
                // At most one value is taken from a group. With three values, pick(4) - 1 lies
                // between -1 and 2, and -1 leaves the group untouched and the price unchanged.
                const int value = pick(int(groups[g].valueList.size()) + 1) - 1;  // -1: none of the group
                if (value >= 0) {
                    snake().toggleAttr(qint64(g), qint64(value));
                    line.unitCents += cents(groups[g].valueList[size_t(value)].valuePrice);
                }
            }
            m_nav.act(dialog, QStringLiteral("confirm"));
        }
        // A line is recorded only if the cart grew by exactly one row. This keeps the returned
        // lines in step with the rows of the cart, which counterSale() compares by count.
        if (snakeState().cartList().count() != before + 1) {
            continue;
        }
        if (pick(5) == 0) {
            line.quantity = 2 + pick(2);
            // The count before the tap is the index of the row just added: with three rows in the
            // cart, the new one is row 3. The new quantity is 2 or 3.
            snake().changeQuantity(before, line.quantity);
        }
        lines.push_back(line);
    }
    return lines;
}

// Runs one sale at the counter and returns whether it was paid. When it fails before an order
// number is known, the ledger is told through unnumbered(), since there is no number to enter an
// order under.
bool Driver::counterSale(int index) {
    // Each sale starts at the counter with an empty cart and no table.
    if (snakeState().cartList().count() != 0 || !snakeState().merOrderNo().isEmpty()) {
        snake().removeAllCart();
    }
    layout().setCurrentTable(TableStatus::empty());
    std::vector<Line> lines = addDishes(1 + pick(4));
    if (lines.empty() || snakeState().cartList().count() != int(lines.size())) {
        failed(QStringLiteral("sale %1: the cart does not hold the dishes put in").arg(index));
        m_ledger.unnumbered();
        return false;
    }
    return payCounter(std::move(lines), index);
}

// One draw from 0 to 99 chooses the way to pay. Below 40 it is cash, from 40 to 77 a customer's
// code, and from 78 the member's balance, if that covers the sum. If it does not, one value in
// five still tries the balance, to see it refused, and the others pay cash. With 410.00 left and
// 620.00 to pay, a draw of 80 therefore usually ends in cash.
bool Driver::payCounter(std::vector<Line> lines, int index) {
    Expected order;
    order.lines = std::move(lines);
    order.payCents = order.sumCents();
    m_lastNumber.clear();
    PaymentFlow& pay = *snake().pay();
    const int way = pick(100);
    if (way >= 78 && (m_ledger.memberCents() >= order.payCents || pick(5) == 0)) {
        return payByMember(order.lines, order.payCents);
    }
    if (way < 40 || way >= 78) {
        snake().payByCash();
        const bool done = waitUntil([&] { return !pay.busy() && snakeState().cartList().count() == 0; });
        order.number = m_lastNumber;
        order.payStatus = QStringLiteral("0000");
        order.payType = QStringLiteral("TX6666");
        if (order.number.isEmpty()) {
            failed(QStringLiteral("sale %1: cash made no order").arg(index));
            m_ledger.unnumbered();
            return false;
        }
        // Entered before `done` is looked at. A number means that an order was made, so the ledger
        // has to know it even when the payment does not finish on the screen.
        m_ledger.expect(order);
        if (!done) {
            failed(QStringLiteral("sale %1: cash for %2 did not finish").arg(index).arg(order.number));
            return false;
        }
        m_ledger.expectTickets(order.number, 1);
        m_ledger.mayRefund(order.number);
        return true;
    }
    // The customer's code: at once, after the customer confirms, or after a refused one.
    QCoro::waitFor(snake().scanPayment());
    // Paying by code makes the order before any money moves, so its number is read from the state
    // at once and not from m_lastNumber. A number without the popup is a failure too, since the
    // code could not be entered.
    order.number = snakeState().merOrderNo();
    if (order.number.isEmpty() || !m_nav.overlayKinds().contains(QStringLiteral("payPopup"))) {
        failed(QStringLiteral("sale %1: no pay popup for a new order").arg(index));
        m_ledger.unnumbered();
        return false;
    }
    order.payStatus = QStringLiteral("0000");
    order.payType = QStringLiteral("TX4558");
    m_ledger.expect(order);
    // Pads the sale's index to 14 digits, so sale 37 becomes 00000000000037. With the two digits
    // put in front, each sale gets a code of its own, 16 digits long.
    const QString digits = QStringLiteral("%1").arg(index, 14, 10, QLatin1Char('0'));
    if (way >= 75) {
        // Refused: the popup stays for the next code and the order stays unpaid.
        snake().payment(m_watch.used(QStringLiteral("99") + digits));
        // The order of the tests matters: once the flow is idle, a payment that has not succeeded
        // was refused, while before that it could simply still be running.
        if (!waitUntil([&] { return !pay.busy(); }) || snakeState().paySucceeded() ||
            !m_nav.overlayKinds().contains(QStringLiteral("payPopup"))) {
            failed(QStringLiteral("sale %1: a refused code was not told").arg(index));
            return false;
        }
    }
    // Draws from 70 to 74 get the prefix 13, the code that waits for the customer. The others get
    // 10, among them 75 to 77, whose second code has to go through on the same order after the
    // refusal.
    const QString code =
        m_watch.used((way >= 70 && way < 75 ? QStringLiteral("13") : QStringLiteral("10")) + digits);
    // Among the code payments these are the draws 40, 50, 60 and 70. The six characters are
    // followed at once by the full code, so the beginning must not be sent as a payment of its
    // own.
    if (way % 10 == 0) {
        // Keystrokes of a hand scanner: the code goes out a second after the last one.
        snake().payCodeEdited(code.left(6));
        snake().payCodeEdited(code);
    } else {
        snake().payment(code);
    }
    // Noted before the popup is left, and the popup is left whether or not the payment succeeded,
    // so that the next sale does not find it open.
    const bool paid = waitUntil([&] { return snakeState().paySucceeded(); });
    QCoro::waitFor(snake().leavePayPopup());
    if (!paid) {
        failed(QStringLiteral("sale %1: the code payment of %2 did not finish").arg(index).arg(order.number));
        return false;
    }
    m_ledger.expectTickets(order.number, 1);
    m_ledger.mayRefund(order.number);
    return true;
}

// Pays the cart from the member's balance. When the balance is too small, two orders result: the
// first stays in the ledger unpaid, and a second one is paid in cash. An order entered again under
// the same number carries its later state.
bool Driver::payByMember(const std::vector<Line>& lines, qint64 payable) {
    PaymentFlow& pay = *snake().pay();
    snake().payByBalance();
    if (!waitUntil([this] { return m_nav.overlayKinds().contains(QStringLiteral("memberDialog")); })) {
        failed(QStringLiteral("balance: no member dialog"));
        m_ledger.unnumbered();
        return false;
    }
    Expected order;
    order.number = snakeState().merOrderNo();
    order.lines = lines;
    order.payCents = payable;
    m_ledger.expect(order);  // unpaid until the balance pays it
    const int dialog = m_nav.topOverlay();
    const qint64 balance = searchMember(*snake().member(), dialog, pick(2) == 0 ? kRichMember : kRichPhone);
    if (balance < 0) {
        failed(QStringLiteral("balance: member not found for %1").arg(order.number));
        return false;
    }
    m_ledger.memberBalanceShown(balance);
    // Cleared so that an older refusal cannot pass for this one. The toast is read below without a
    // wait, so payWithMember() has to show it before it returns.
    m_lastToast.clear();
    snake().payWithMember();
    // A sum equal to the balance is still paid from it. With 4100 cents left, 4100 goes through
    // and 4101 has to be refused, with the dialog staying open.
    if (payable > balance) {
        // Refused at the counter: the customer pays cash instead, for a new order.
        if (m_lastToast != QStringLiteral("余额不足") || !m_nav.isOpen(dialog)) {
            failed(QStringLiteral("balance: %1 over the balance was not refused").arg(order.number));
            return false;
        }
        snake().closeMemberDialog();
        if (!waitUntil([&] { return !pay.busy(); })) {
            failed(QStringLiteral("balance: the cart stays locked after the refusal"));
            return false;
        }
        snake().payByCash();
        m_lastNumber.clear();
        const bool done = waitUntil([&] { return !pay.busy() && snakeState().cartList().count() == 0; });
        Expected cash;
        cash.number = m_lastNumber;
        cash.lines = lines;
        cash.payCents = payable;
        cash.payStatus = QStringLiteral("0000");
        cash.payType = QStringLiteral("TX6666");
        // The refused order keeps its number and stays unpaid, so the cash payment has to come
        // with another one. The same number would overwrite the unpaid order in the ledger.
        if (cash.number.isEmpty() || cash.number == order.number) {
            failed(QStringLiteral("balance: cash after the refusal made no new order"));
            m_ledger.unnumbered();
            return false;
        }
        m_ledger.expect(cash);
        if (!done) {
            failed(QStringLiteral("balance: cash for %1 did not finish").arg(cash.number));
            return false;
        }
        m_ledger.expectTickets(cash.number, 1);
        m_ledger.mayRefund(cash.number);
        return true;
    }
    order.payStatus = QStringLiteral("0000");
    order.payType = QStringLiteral("TX7700");
    // Entered as paid, and the balance booked, before the wait. If the screen does not finish, the
    // ledger still expects the paid order and the lower balance.
    m_ledger.expect(order);
    m_ledger.memberPaid(payable);
    if (!waitUntil([&] { return !pay.busy() && snakeState().cartList().count() == 0; })) {
        failed(QStringLiteral("balance: the payment of %1 did not finish").arg(order.number));
        return false;
    }
    // The ticket is expected but mayRefund() is not called: refunds draw on orders paid in cash or
    // by code.
    m_ledger.expectTickets(order.number, 1);
    return true;
}

// Takes one table from free to free again: it opens the table, orders, pays and clears it. The
// order goes into the ledger as soon as it has a number and again after serveTable(), so a failure
// halfway still leaves an entry.
bool Driver::tableOrder(int index) {
    m_nav.popUntil(QStringLiteral("/layout"));
    DineinLogic& tables = floor();
    // Both filters are set to show everything, so that free tables are looked for on the whole
    // floor.
    tables.changeTableArea(TableArea{-1, "全部"});
    tables.changeTableStatus(QStringLiteral("ALL"));
    TableStatus table;
    Expected order;
    // A tile the floor still showed free may have been taken meanwhile: the service refuses it and the
    // cashier takes another.
    for (int attempt = 0; attempt < 3 && order.number.isEmpty(); ++attempt) {
        QCoro::waitFor(tables.refreshTable());
        std::vector<TableStatus> free;
        for (const TableStatus& t : layout().tableList().items()) {
            if (t.tableStatus == std::optional<std::string>("EMPTY")) {
                free.push_back(t);
            }
        }
        if (free.empty()) {
            pause(200);
            continue;
        }
        // Starts at a different tile for each order and moves on by one after a refusal. With five
        // tables free, order 7 takes tile 2 on its first attempt and tile 3 on its second.
        table = free[size_t(index + attempt) % free.size()];
        // "开台并点单" with the guests chosen in the dialog.
        const int dialog = tables.showChoosePersonDialog(table);
        m_nav.act(dialog, QStringLiteral("choose"), 1 + pick(6));
        m_lastNumber.clear();
        m_nav.act(dialog, QStringLiteral("open"));
        const bool opened =
            waitUntil([&] { return m_nav.currentRoute() == QLatin1String("/snake") && !tables.busy(); });
        order.number = m_lastNumber;
        // A number without the quick cashier means that the table was opened on the service, so
        // trying another would leave this one taken and unrecorded. With no number the opening was
        // refused, and the loop goes on to the next table.
        if (!opened && !order.number.isEmpty()) {
            m_ledger.expect(order);  // opened without dishes: the floor shows it waiting for its order
            failed(
                QStringLiteral("table %1: %2 opened without its quick cashier").arg(index).arg(order.number));
            return false;
        }
        m_nav.close(dialog);
    }
    if (order.number.isEmpty()) {
        failed(QStringLiteral("table %1: no table could be opened").arg(index));
        m_ledger.unnumbered();
        return false;
    }
    m_ledger.expect(order);
    int tickets = 0;
    const bool served = serveTable(table, order, tickets);
    m_ledger.expectTickets(order.number, tickets);
    // Also runs when serving failed: serveTable() fills in the lines, the sum and the payment as
    // far as it gets, and the ledger should expect just that.
    m_ledger.expect(order);
    if (!served) {
        return false;
    }
    if (!freeTable(table.tableInd, order.number)) {
        failed(QStringLiteral("table %1: %2 was not freed").arg(index).arg(order.number));
        return false;
    }
    return true;
}

// Carries an opened table through its meal. The steps depend on the route the one before leaves
// behind: quick cashier, layout, order view, checkout. `order` and `tickets` are kept up to date
// on the way, and the caller books them even after a failure. One ticket is counted for each
// return that took something back and one for the payment.
bool Driver::serveTable(const TableStatus& table, Expected& order, int& tickets) {
    // The first dishes, placed from the quick cashier the floor opened.
    order.lines = addDishes(2 + pick(4));
    QCoro::waitFor(snake().createOrUpdateMerOrder());
    if (order.lines.empty() ||
        !waitUntil([this] { return m_nav.currentRoute() == QLatin1String("/layout"); })) {
        failed(QStringLiteral("table: the first dishes of %1 were not placed").arg(order.number));
        return false;
    }
    order.payCents = order.sumCents();
    // The caller's `table` was copied while the table was still free and does not carry the order.
    // The order view is opened with a fresh tile that does.
    const std::optional<TableStatus> current = tableShowing(table.tableInd, order.number);
    if (!current) {
        failed(QStringLiteral("table: the floor does not show %1 at its table").arg(order.number));
        return false;
    }
    QCoro::waitFor(floor().showOrder(*current));
    auto* view = registry().find<DineinOrderController>();
    if (!view || m_nav.currentRoute() != QLatin1String("/dineinOrder")) {
        failed(QStringLiteral("table: the order view of %1 did not open").arg(order.number));
        return false;
    }
    // No frames are drawn in the soak, so the view's start has to be called by hand before its
    // lines are waited for.
    view->onReady();
    // Gives -1 while the order has no list at all, which no number of placed lines can equal.
    const auto shownLines = [this] {
        const auto& lines = layout().currentOrder().orderDetailList;
        return lines ? int(lines->size()) : -1;
    };
    if (!waitUntil([&] { return shownLines() == int(order.lines.size()); })) {
        failed(QStringLiteral("table: %1 shows %2 lines, the soak placed %3")
                   .arg(order.number)
                   .arg(shownLines())
                   .arg(order.lines.size()));
        return false;
    }
    // More dishes now and then: the next batch through the quick cashier.
    if (pick(3) == 0) {
        view->addGoods();
        if (m_nav.currentRoute() != QLatin1String("/snake")) {
            failed(QStringLiteral("table: no quick cashier for more dishes of %1").arg(order.number));
            return false;
        }
        std::vector<Line> more = addDishes(1 + pick(2));
        QCoro::waitFor(snake().addGoods());
        // Added before the wait, because the view shows all batches together: three dishes placed
        // first and two more have to appear as five lines.
        order.lines.insert(order.lines.end(), more.begin(), more.end());
        if (!waitUntil([&] {
                return m_nav.currentRoute() == QLatin1String("/dineinOrder") &&
                       shownLines() == int(order.lines.size());
            })) {
            failed(QStringLiteral("table: the further dishes of %1 are not shown").arg(order.number));
            return false;
        }
        order.payCents = order.sumCents();
    }
    // Dishes sent back now and then.
    if (pick(3) == 0) {
        const int returns = 1 + pick(2);
        for (int r = 0; r < returns; ++r) {
            const int returned = returnDish(*view, order);
            if (returned < 0) {
                return false;
            }
            // A negative result was already reported by returnDish(). Zero means that nothing
            // could be sent back, and then no ticket is expected.
            tickets += returned > 0 ? 1 : 0;
        }
        order.payCents = order.sumCents();
    }
    view->checkout();
    auto* checkout = registry().find<CheckoutController>();
    if (!checkout || m_nav.currentRoute() != QLatin1String("/checkout")) {
        failed(QStringLiteral("table: no checkout for %1").arg(order.number));
        return false;
    }
    // Comes after the further dishes and the returns, since the reduction is worked out from the
    // final sum. Setting payCents to the plain sum after this point would lose the discount.
    if (pick(2) == 0 && !discount(*checkout, order)) {
        return false;
    }
    if (!payAtCheckout(*checkout, order)) {
        return false;
    }
    ++tickets;
    return true;
}

// Sends back one or two pieces of a random line. Returns how many went back, 0 when nothing could
// be returned and -1 after a failure it has already reported. The lines in `order` are reduced
// accordingly.
int Driver::returnDish(DineinOrderController& view, Expected& order) {
    const std::vector<OrderDetail> shown =
        layout().currentOrder().orderDetailList.value_or(std::vector<OrderDetail>{});
    int quantity = 0;
    for (const Line& line : order.lines) {
        quantity += line.quantity;
    }
    if (quantity < 2) {
        return 0;  // the last dish stays
    }
    const int index = pick(int(shown.size()));
    const OrderDetail& line = shown[size_t(index)];
    // Finds the soak's own line by dish, quantity and unit price rather than by position, so the
    // two lists need not be in the same order. Two lines alike in all three are interchangeable
    // for the sums.
    const auto same = std::find_if(order.lines.begin(), order.lines.end(), [&](const Line& mine) {
        return mine.goodsInd == line.goodsInd && mine.quantity == int(line.goodsSum) &&
               mine.unitCents == cents(line.goodsAmt);
    });
    if (same == order.lines.end()) {
        failed(QStringLiteral("table: line %1 of %2 is none the soak placed").arg(index).arg(order.number));
        return -1;
    }
    // Limited by the line itself and by the rule that one piece stays on the order. With a single
    // line of two pieces, a wish for 2 becomes 1. With lines of 3 and 1, the line of one piece
    // gives back 1 at most.
    const int count = std::min(1 + pick(2), quantity - 1 < same->quantity ? quantity - 1 : same->quantity);
    if (count <= 0) {
        return 0;
    }
    const int dialog = view.showMinusDialog(index);
    m_nav.act(dialog, QStringLiteral("stepper"), count);
    m_nav.act(dialog, QStringLiteral("action"), 1);
    same->quantity -= count;
    if (same->quantity == 0) {
        order.lines.erase(same);
    }
    // Adds up pieces, not lines: returning one of three keeps the line, so a count of lines would
    // not show the change.
    const auto shownQuantity = [this] {
        double sum = 0;
        for (const OrderDetail& l :
             layout().currentOrder().orderDetailList.value_or(std::vector<OrderDetail>{})) {
            sum += l.goodsSum;
        }
        return int(sum);
    };
    // `quantity` is still the total before the return: with four pieces and two sent back, the
    // view has to show two. `same` must not be used from here on, because the erase above may have
    // ended its validity.
    if (!waitUntil([&] { return !m_nav.isOpen(dialog) && shownQuantity() == quantity - count; })) {
        failed(QStringLiteral("table: the return of %1 × line %2 of %3 did not come through")
                   .arg(count)
                   .arg(index)
                   .arg(order.number));
        return -1;
    }
    return count;
}

// Lowers the sum in one of three ways: a fixed amount to pay, an amount off or a percentage. It
// returns true without a discount when the sum is too small for one, and false only when the
// discount was not stored.
bool Driver::discount(CheckoutController& checkout, Expected& order) {
    const qint64 sum = order.sumCents();
    const auto& rates = ManualDiscount::rates();
    int kind = pick(3);
    // Passes over the first entry of the rates, and the dialog is sent the number less one. With
    // five rates the draw gives 1 to 4 and the dialog gets 0 to 3. At a rate of 0.88, a sum of
    // 5000 cents loses 12 percent, 600 cents, and 4400 are left to pay.
    const int rate = 1 + pick(int(rates.size()) - 1);
    const qint64 percent = qRound64(rates[size_t(rate)].rate * 100);
    const std::optional<qint64> off = share(sum, 100 - percent, 100);
    if (kind == 2 && !off) {
        kind = 0;  // a half cent: a fixed amount instead
    }
    int dialog = 0;
    if (kind == 0) {
        // "请输入订单金额": the whole yuan below the total.
        const qint64 pay = sum % 100 != 0 ? sum - sum % 100 : sum - 100;
        // A sum of 5250 cents becomes 5200, and an even 5200 becomes 5100, so the amount does
        // change. Sums up to 100 cents give 0 and go without a discount.
        if (pay <= 0) {
            return true;
        }
        dialog = checkout.showFixedAmountDialog();
        m_nav.act(dialog, QStringLiteral("input"), yuan(pay));
        m_nav.act(dialog, QStringLiteral("action"), 1);
        order.payCents = pay;
    } else if (kind == 1) {
        // "请输入优惠金额": a few yuan off.
        const qint64 given = std::min<qint64>(sum - 1, 150 + 100 * pick(4));
        // The amount off is between 150 and 450 cents but leaves at least one cent to pay: of 300
        // cents no more than 299 go. A sum of a single cent gets no discount.
        if (given <= 0) {
            return true;
        }
        dialog = checkout.showDiscountAmountDialog();
        m_nav.act(dialog, QStringLiteral("input"), yuan(given));
        m_nav.act(dialog, QStringLiteral("action"), 1);
        order.payCents = sum - given;
    } else {
        dialog = checkout.showRateDialog();
        m_nav.act(dialog, QStringLiteral("rate"), rate - 1);
        order.payCents = std::max<qint64>(sum - *off, 1);
    }
    if (!waitUntil([&] { return !checkout.sending() && !m_nav.isOpen(dialog); })) {
        failed(QStringLiteral("table: the discount of %1 was not stored").arg(order.number));
        return false;
    }
    return true;
}

// Pays the table's order in the way drawn from 0 to 9: up to 3 in cash, from 4 to 6 by a code paid
// at once, 7 by a code that waits for the customer, 8 and 9 from the member's balance. A balance
// that is too small turns into cash.
bool Driver::payAtCheckout(CheckoutController& checkout, Expected& order) {
    // The controller can go away together with its page while the soak waits. The guarded pointer
    // then becomes null, and the cash wait tests it before it touches `checkout`.
    const QPointer<CheckoutController> alive(&checkout);
    // Reads the layout's order and not the controller, so it can still be asked once the checkout
    // has closed.
    const auto paidShown = [this] {
        return layout().currentOrder().payStatus == std::optional<std::string>("0000");
    };
    int way = pick(10);
    if (way >= 8) {
        // The member's balance, when the card holds enough.
        const int dialog = checkout.showInputMemberDialog();
        const qint64 balance = searchMember(*checkout.member(), dialog, kRichPhone);
        if (balance >= order.payCents) {
            m_nav.act(dialog, QStringLiteral("pay"));
            pause(200);  // the cashier looks at the member before paying
            checkout.doPay();
            if (!waitUntil([&] { return paidShown() && m_nav.currentRoute() == QLatin1String("/layout"); })) {
                failed(QStringLiteral("table: the balance did not pay %1").arg(order.number));
                return false;
            }
            m_ledger.memberPaid(order.payCents);
            order.payStatus = QStringLiteral("0000");
            order.payType = QStringLiteral("TX7700");
            return true;
        }
        // The member dialog has to go first: the cash question below is recognised by being the
        // only overlay open.
        m_nav.act(dialog, QStringLiteral("close"));
        way = 0;
    }
    if (way < 4) {
        checkout.changePayWay(QStringLiteral("cash"));
        checkout.doPay();
        if (!waitUntil([this] { return m_nav.overlayKinds() == QStringList{QStringLiteral("dialog")}; })) {
            failed(QStringLiteral("table: no cash question for %1").arg(order.number));
            return false;
        }
        m_nav.act(m_nav.topOverlay(), QStringLiteral("action"), 1);
        if (!waitUntil([&] { return alive && checkout.paid() && paidShown(); })) {
            failed(QStringLiteral("table: cash did not pay %1").arg(order.number));
            return false;
        }
        order.payType = QStringLiteral("TX6666");
        // After cash the checkout page is closed by hand, which lets the order view come back on
        // top, where freeTable() can start.
        m_nav.close(m_nav.pageNamed(QStringLiteral("/checkout")).id);
    } else {
        checkout.doPay();
        if (!waitUntil([this] { return m_nav.overlayKinds() == QStringList{QStringLiteral("payPopup")}; })) {
            failed(QStringLiteral("table: no pay popup for %1").arg(order.number));
            return false;
        }
        const bool waits = way == 7;
        checkout.payment(
            m_watch.used((waits ? QStringLiteral("13") : QStringLiteral("10")) + order.number.right(14)));
        // Asks the layout and the navigator only. A checkout paid at once closes by itself, so
        // `checkout` must not be touched from here on.
        if (!waitUntil([&] { return paidShown() && m_nav.overlayKinds().isEmpty(); })) {
            failed(QStringLiteral("table: the code did not pay %1").arg(order.number));
            return false;
        }
        order.payType = QStringLiteral("TX4558");
        // Paid at once the checkout closes by itself; after the customer's wait it stays.
        const RouteRef page = m_nav.pageNamed(QStringLiteral("/checkout"));
        if (!page.isNull()) {
            m_nav.close(page.id);
        }
    }
    order.payStatus = QStringLiteral("0000");
    m_ledger.mayRefund(order.number);
    return true;
}

std::optional<TableStatus> Driver::tableShowing(int64_t tableInd, const QString& number) {
    // The floor reloads whenever it is back on top, and an older reload's answer is dropped: the cashier
    // taps the table once the floor shows it.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kWaitMs) {
        QCoro::waitFor(floor().refreshTable());
        pause(50);
        for (const TableStatus& t : layout().tableList().items()) {
            // The table alone is not enough, because its tile may still show an earlier state. The
            // order number has to match as well, and the search goes on until it does or the time
            // is up.
            if (t.tableInd == tableInd && t.merOrderNo == std::optional<std::string>(number.toStdString())) {
                return t;
            }
        }
    }
    return std::nullopt;
}

// Clears the table after payment. Cash and codes leave the order view on top, while the balance
// ends on the layout, so in that case the order is opened from the floor again. Failures are
// reported by the caller.
bool Driver::freeTable(int64_t tableInd, const QString& number) {
    if (m_nav.currentRoute() != QLatin1String("/dineinOrder")) {
        m_nav.popUntil(QStringLiteral("/layout"));
        const std::optional<TableStatus> held = tableShowing(tableInd, number);
        if (!held) {
            return false;
        }
        QCoro::waitFor(floor().showOrder(*held));
        auto* view = registry().find<DineinOrderController>();
        if (!view) {
            return false;
        }
        view->onReady();
    }
    auto* view = registry().find<DineinOrderController>();
    if (!view) {
        return false;
    }
    const int question = view->closeOrder();
    m_nav.act(question, QStringLiteral("action"), 1);
    return waitUntil([this] { return m_nav.stackNames() == QStringList{QStringLiteral("/layout")}; });
}

// Gives back one dish or a whole order. False without a report means that the ledger had no order
// to offer, which runDay() tells apart by asking nothingToRefund().
bool Driver::refund(int index) {
    // One of the forty oldest orders paid by code or in cash and not refunded in full.
    Expected* order = m_ledger.refundCandidate([this](int n) { return pick(n); });
    // Points into the ledger itself, so the changes made to it below are the new expectation and
    // need no call of expect().
    if (!order) {
        return false;
    }
    const QString number = order->number;
    ApiResult<OrderInf> row = QCoro::waitFor(OrderApi::get(number));
    if (!row || !row.data) {
        failed(QStringLiteral("refund %1: %2 not found").arg(index).arg(number));
        return false;
    }
    orderState().setSelectedOrder(*row.data);
    QCoro::waitFor(orders().fetchOrderDetail(number));
    const OrderInfFull detail = orderState().selectedOrderDetail();
    // The refund works on the selected order's detail. If the detail on hand belonged to another
    // order, the wrong one would be refunded.
    if (detail.merOrderNo != number.toStdString()) {
        failed(QStringLiteral("refund %1: no detail of %2").arg(index).arg(number));
        return false;
    }
    // A dish of an order with more than one, when its share is a whole cent; else the whole order.
    std::vector<size_t> dishes;
    qint64 total = 0;
    for (size_t i = 0; i < order->lines.size(); ++i) {
        total += order->lines[i].amount();
    }
    for (size_t i = 0; i < order->lines.size(); ++i) {
        // A discount is spread over the dishes by price. With dishes of 3000 and 2000 cents and
        // 4000 paid, the first one's share is 3000 × 4000 / 5000 = 2400. A dish already refunded,
        // or one for which share() gives nothing, is left out.
        if (!order->lines[i].refunded && share(order->lines[i].amount(), order->payCents, total)) {
            dishes.push_back(i);
        }
    }
    const qint64 left = order->payCents - order->refundedCents;
    m_lastToast.clear();
    if (order->lines.size() > 1 && !dishes.empty() && pick(5) < 3) {
        Line& line = order->lines[dishes[size_t(pick(int(dishes.size())))]];
        const auto& shown = detail.orderDetailList.value_or(std::vector<OrderDetailList>{});
        // Looks for the same dish, quantity and price among the service's lines and skips those
        // already refunded. Without that, the second of two equal lines would be found at the row
        // of the first.
        int row = -1;
        for (size_t i = 0; i < shown.size() && row < 0; ++i) {
            const OrderDetailList& l = shown[i];
            if (l.goodsInd && l.goodsInd->toDouble() == double(line.goodsInd) && l.goodsSum &&
                l.goodsSum->toDouble() == line.quantity && cents(l.goodsAmt) == line.unitCents &&
                l.payStatus != std::optional<std::string>("0005")) {
                row = int(i);
            }
        }
        if (row < 0) {
            failed(QStringLiteral("refund %1: the dish of %2 is not in its detail").arg(index).arg(number));
            return false;
        }
        const qint64 dishShare = *share(line.amount(), order->payCents, total);
        const int dialog = orders().refundGoodsDetail(row);
        if (dialog == 0) {
            failed(QStringLiteral("refund %1: no refund dialog for a dish of %2").arg(index).arg(number));
            return false;
        }
        const qint64 offered =
            cents(m_nav.propsOf(dialog).value(QStringLiteral("amount")).toString().toStdString());
        // A different amount is reported but does not end the refund. The ledger goes on with its
        // own share, so the final comparison also sees the difference.
        if (offered != dishShare) {
            say(QString::asprintf("soak: refund of a dish of %s offers %s, its share is %s\n",
                                  qPrintable(number), qPrintable(yuan(offered)),
                                  qPrintable(yuan(dishShare))));
        }
        m_nav.act(dialog, QStringLiteral("confirm"));
        // Confirming puts the keypad on top of the refund dialog, so the digits go to the topmost
        // overlay, while the wait below watches the dialog.
        typeDigits(m_nav.topOverlay(), kSafePassword);
        const bool done = waitUntil([&] { return !orders().refunding() && !m_nav.isOpen(dialog); }, 10000);
        line.refunded = true;
        order->refundedCents += std::min(dishShare, left);
        // The order counts as refunded in full once all its lines are back or the whole sum is. Of
        // 4000 cents paid, a first dish of 2400 leaves the order partly refunded with 0010, and
        // the second of 1600 completes it with 0005.
        const bool allLines =
            std::all_of(order->lines.begin(), order->lines.end(), [](const Line& l) { return l.refunded; });
        order->refundSta = allLines || order->refundedCents >= order->payCents ? QStringLiteral("0005")
                                                                               : QStringLiteral("0010");
        if (!done) {
            failed(QStringLiteral("refund %1: a dish of %2 was not refunded").arg(index).arg(number));
            return false;
        }
        return true;
    }
    const int pad = orders().refundCheck();
    if (pad == 0) {
        failed(QStringLiteral("refund %1: no keypad for %2").arg(index).arg(number));
        return false;
    }
    typeDigits(pad, kSafePassword);
    // This way also takes orders of which a dish went back earlier: the rest is refunded, so the
    // refunded sum becomes all that was paid. It is booked before the outcome is known, as with a
    // single dish.
    order->refundedCents = order->payCents;
    order->refundSta = QStringLiteral("0005");
    for (Line& line : order->lines) {
        line.refunded = true;
    }
    // The toast was cleared before the refund, so any text now comes from this one. The wait
    // includes it because the keypad can be gone before the result is told, and the text decides
    // whether the refund succeeded.
    const bool ended = waitUntil(
        [&] { return !orders().refunding() && !m_nav.isOpen(pad) && !m_lastToast.isEmpty(); }, 10000);
    if (!ended || m_lastToast != QStringLiteral("退款成功")) {
        failed(QStringLiteral("refund %1: %2 was not refunded (ended %3, refunding %4, keypad %5)")
                   .arg(index)
                   .arg(number)
                   .arg(ended)
                   .arg(orders().refunding())
                   .arg(m_nav.isOpen(pad)));
        return false;
    }
    return true;
}

void Driver::pageAndFigures(int round) {
    // The order list of the day: its first pages and one further on.
    OrderState& state = orderState();
    state.setPickedStart(m_firstDay);
    state.setPickedEnd(QDate::currentDate());
    // At least 1, so that pick() has a page to draw even when the list reports none. With seven
    // pages, the third request goes to a page from 1 to 7.
    const int pages = std::max<int>(1, int(layout().orderPaging().pages));
    for (const int page : {1, 2, 1 + pick(pages)}) {
        state.setPageNum(page);
        QCoro::waitFor(orders().refreshOrderList());
    }
    // The statistics page: its three figures anew.
    const int page = m_nav.push(QStringLiteral("/chart"));
    auto* chart = registry().find<ChartController>();
    if (chart) {
        // The controller goes later than this page does: its count outlives the call.
        auto answered = std::make_shared<int>(0);
        // Connected before initData() is called, so that an answer arriving right away is counted
        // too.
        QObject::connect(chart, &ChartController::figuresChanged, chart, [answered] { ++*answered; });
        QObject::connect(chart, &ChartController::hoursChanged, chart, [answered] { ++*answered; });
        chart->initData();
        if (!waitUntil([&] { return *answered >= 2; }, 10000)) {
            say(QString::asprintf("soak: the statistics of round %d did not come\n", round));
        }
    }
    m_nav.close(page);
}

void Driver::runDay() {
    m_figures.wall.start();
    int tablesDone = 0;
    int refundsDone = 0;
    const int sales = m_options.sales;
    // Keeps table orders and refunds in proportion to the sales. With 500 sales and 60 tables
    // planned, 12 tables are due after 100 sales. The division rounds down and comes out exact at
    // the last sale. Without any sales, the whole number is due at once.
    const auto catchUp = [&](int salesDone) {
        while (tablesDone < (sales == 0 ? m_options.tables : qint64(m_options.tables) * salesDone / sales)) {
            tableOrder(tablesDone++);
        }
        while (refundsDone <
               (sales == 0 ? m_options.refunds : qint64(m_options.refunds) * salesDone / sales)) {
            // A failed refund normally counts as done, so one bad order cannot hold the loop. When
            // nothing can be refunded yet, the loop ends without counting, and the refund is made
            // up after a later sale.
            if (!refund(refundsDone) && m_ledger.nothingToRefund()) {
                break;  // nothing paid to refund yet
            }
            ++refundsDone;
        }
    };
    for (int i = 0; i < sales; ++i) {
        QElapsedTimer sale;
        sale.start();
        counterSale(i);
        // Only the counter sale is timed. The tables, refunds and pages that follow it do not
        // enter the figure.
        m_figures.salesNs += sale.nsecsElapsed();
        ++m_figures.salesDone;
        catchUp(i + 1);
        if ((i + 1) % 50 == 0) {
            pageAndFigures((i + 1) / 50);
        }
        if ((i + 1) % 250 == 0) {
            m_figures.rssTrace.append(
                QStringLiteral("%1:%2/%3").arg(i + 1).arg(rssMb(), 0, 'f', 1).arg(heapMb(), 0, 'f', 2));
        }
    }
    // For a day without sales this does all the table orders and refunds. Otherwise the tables are
    // already done, and it only takes up refunds that had nothing to draw on before.
    catchUp(sales);
    while (refundsDone < m_options.refunds && !m_ledger.nothingToRefund()) {
        refund(refundsDone++);
    }
    m_nav.popUntil(QStringLiteral("/layout"));
    // The tickets still on their way to the printer.
    if (m_printer) {
        int last = -1;
        QElapsedTimer quiet;
        quiet.start();
        // The 30 seconds count from the last ticket that arrived, not from the start, so a slow
        // but working printer is waited for to the end. Starting `last` at -1 makes the first look
        // restart the clock as well.
        while (m_printer->jobs < m_ledger.ticketsExpected() && quiet.elapsed() < 30000) {
            pause(200);
            if (m_printer->jobs != last) {
                last = m_printer->jobs;
                quiet.restart();
            }
        }
    }
    m_ledger.compareTickets(m_printer.get());
    m_figures.rssEnd = rssMb();
    m_figures.heapEnd = heapMb();
    // What the day wrote, before the soak's own reading back adds to it.
    m_figures.logMb = QFileInfo(Log::filePath()).size() / (1024.0 * 1024.0);
}

// Has to run before forgetTheDay(), which empties the ledger compared here. A member who is not
// found reaches compareBalance() as -1.
void Driver::verify() {
    m_ledger.compareOrders(m_firstDay);
    // What the rich member has left.
    MemberLookup lookup;
    const int dialog = lookup.openDialog(QStringLiteral("选择"), [] {});
    const qint64 balance = searchMember(lookup, dialog, kRichMember);
    lookup.closeDialog();
    m_ledger.compareBalance(balance);
}

// Lets go of what the soak and the print queue gathered over the day, then measures the heap. What
// remains above the starting figure is then not the soak's own bookkeeping.
void Driver::forgetTheDay() {
    PrintQueue::instance().clear();
    m_ledger.forget();
    m_watch.forgetJournal();
    pause(100);  // what waits for deletion goes
    m_figures.heapLeft = heapMb();
}

// The service's output and both standard streams are brought up to date on disk before the files
// are searched. Without this, the last lines would still sit in buffers and a secret in them would
// be missed.
void Driver::scanSecrets(int realStderr) {
    m_service.drainOutput();
    std::fflush(stdout);
    std::fflush(stderr);
    const QStringList files{Log::filePath(),
                            path(QStringLiteral("settings.ini")),
                            registry().get<CartJournal>().filePath(),
                            path(QStringLiteral("soak-stdout.log")),
                            path(QStringLiteral("soak-stderr.log")),
                            path(QStringLiteral("service-output.log"))};
    m_watch.scan(files, realStderr);
}

}  // namespace soak
