#include "CartJournal.h"

#include "PaymentFlow.h"
#include "Prompts.h"
#include "StartOfDayLoad.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Clock.h"
#include "core/support/Log.h"
#include "core/support/PreferenceStore.h"
#include "core/support/ScopeGuard.h"
#include "http/PaymentApi.h"
#include "models/RecordWriter.h"
#include "res/Themes.h"
#include "session/Session.h"
#include "utils/LocalStore.h"
#include "utils/TicketPrinter.h"
#include "utils/ToastUtil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace {

template <class IO, class R>
void visitPending(IO& io, R& r) {
    io("merOrderNo", r.merOrderNo);
    io("amount", r.amount);
    io("startedAt", r.startedAt);
    io("way", r.way, As::omitIfAbsent);
    io("userName", r.userName, As::omitIfAbsent);
    io("storeCd", r.storeCd, As::omitIfAbsent);
}

template <class IO, class R>
void visitSale(IO& io, R& r) {
    io("format", r.format);
    io("version", r.version);
    io("userName", r.userName);
    io("storeCd", r.storeCd);
    io("merOrderNo", r.merOrderNo);
    io("orderAmt", r.orderAmt);
    io("pageMode", r.pageMode);
    io("addBatchNo", r.addBatchNo);
    io("table", r.table);
    io("lines", r.lines);
    io("pendingPayment", r.pendingPayment);
    io("heldPayments", r.heldPayments, As::omitIfAbsent);
}

// Calling an empty std::function would throw, so a getter the context leaves out gives an empty
// text.
QString call(const std::function<QString()>& get) {
    return get ? get() : QString();
}

// What the restored lines became against today's catalogue, told once.
void tellRepriced(const Cart::Repriced& repriced) {
    if (repriced.changed.isEmpty() && repriced.dropped.isEmpty()) {
        return;
    }
    QStringList parts = repriced.changed;
    if (!repriced.dropped.isEmpty()) {
        parts.append(QStringLiteral("已下架，已移出购物车：") + repriced.dropped.join(QStringLiteral("、")));
    }
    const QString title =
        repriced.changed.isEmpty() ? QStringLiteral("商品已下架") : QStringLiteral("价格已变更");
    const QString message = parts.join(QStringLiteral("；"));
    Log::d(QStringLiteral("上次的购物车：") + title + QStringLiteral("，") + message);
    ToastUtil::showSnackBar(title, message, Themes::instance().notice(), 5000);
}

// What an earlier run left in the file; a file that does not read is named in one log line and removed.
std::optional<SavedSale> readSaved(const QString& path) {
    QFile file(path);
    // No file is the normal case and is not logged.
    if (path.isEmpty() || !file.exists()) {
        return std::nullopt;
    }
    QString problem;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("上次的购物车无法读取，已丢弃: ") + file.errorString();
    } else {
        const QByteArray text = file.readAll();
        file.close();
        try {
            // The parser owns the memory its elements point into, so it has to live until
            // fromJson() has built the record.
            simdjson::dom::parser parser;
            const JsonElement root =
                parseJsonText(parser, std::string_view(text.data(), size_t(text.size())), "CartJournal");
            // The two header fields are read on their own first, so a file of another version is
            // named as such and does not fail on some changed field.
            RecordReader header(root, "CartJournal");
            std::string format;
            int64_t version = 0;
            header("format", format);
            header("version", version);
            if (format != SavedSale::kFormat) {
                problem = QStringLiteral("上次的购物车文件不是购物车记录，已丢弃");
            } else if (version != SavedSale::kVersion) {
                problem = QStringLiteral("上次的购物车记录版本 %1 无法读取，已丢弃").arg(version);
            } else {
                return SavedSale::fromJson(root);
            }
        } catch (const std::exception& error) {
            problem = QStringLiteral("上次的购物车记录无法读取，已丢弃: ") + QString::fromUtf8(error.what());
        }
    }
    // Every problem ends here, and the file goes with it; otherwise the same message would come at
    // each start.
    Log::d(problem);
    QFile::remove(path);
    return std::nullopt;
}

}  // namespace

PendingPayment PendingPayment::fromJson(JsonElement json) {
    return readRecord<PendingPayment>(json, "PendingPayment", visitPending<RecordReader, PendingPayment>);
}

Json PendingPayment::toJson() const {
    return writeRecord(*this, visitPending<RecordWriter, const PendingPayment>);
}

SavedCartLine SavedCartLine::fromJson(JsonElement json) {
    // Reads what toJson() below writes; the two have to change together.
    RecordReader io(json, "SavedCartLine");
    SavedCartLine line;
    io("product", line.product);
    const JsonElement detail = io.required("detail");
    line.detail = OrderDetail::fromJson(detail);
    // The texts a line was sent with are no part of the service's form: read beside it.
    RecordReader sent(detail, "OrderDetail");
    sent("goodsAttrsVO", line.detail.goodsAttrsVO);
    sent("goodsSukVO", line.detail.goodsSukVO);
    return line;
}

Json SavedCartLine::toJson() const {
    Json line = detail.toJson();
    // The member price goes with the line here (an order body leaves it out); the variant and the
    // cooking options as the service sends them, JSON texts: the form a line reads.
    line["goodsTruePrice"] = toJsonValue(detail.goodsTruePrice);
    // The options are stored as a text that holds JSON, not as a nested array; a line without
    // options stores null.
    line["goodsAttrs"] = detail.goodsAttrs ? Json(toJsonValue(*detail.goodsAttrs).dump()) : Json(nullptr);
    if (detail.goodsSuk) {
        line["goodsSuk"] = toJsonValue(*detail.goodsSuk).dump();
    }
    Json json = Json::object();
    json["product"] = product.toJson();
    json["detail"] = std::move(line);
    return json;
}

SavedSale SavedSale::fromJson(JsonElement json) {
    return readRecord<SavedSale>(json, "SavedSale", visitSale<RecordReader, SavedSale>);
}

Json SavedSale::toJson() const {
    return writeRecord(*this, visitSale<RecordWriter, const SavedSale>);
}

CartJournal::CartJournal(Cart& cart, Context context, const QString& file, QObject* parent)
    : QObject(parent), m_cart(cart), m_context(std::move(context)), m_file(file) {
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(0);
    connect(&m_writeTimer, &QTimer::timeout, this, &CartJournal::flush);
    if (m_file.isEmpty()) {
        Log::d(QStringLiteral("没有数据文件夹：购物车不保存"));
    }
    adoptSaved(readSaved(m_file));

    CartState& state = cart.state();
    connect(&state.cartList(), &ListModel::refreshed, this, &CartJournal::noteChange);
    connect(&state, &CartState::merOrderNoChanged, this, &CartJournal::onOrderNumberChanged);
    connect(&state, &CartState::orderAmtChanged, this, &CartJournal::noteChange);
    connect(&state, &CartState::pageModeChanged, this, &CartJournal::noteChange);
    connect(&state, &CartState::addBatchNoChanged, this, &CartJournal::noteChange);
    // Lines taken over without a refresh still change the totals.
    connect(&state, &CartState::totalPriceChanged, this, &CartJournal::noteChange);
    connect(&Navigator::instance(), &Navigator::stackChanged, this, &CartJournal::onStackChanged);
    connect(&Session::instance(), &Session::ending, this, &CartJournal::sessionEnding);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &CartJournal::close);
    }
}

CartJournal::~CartJournal() {
    // No nested event loop while the registry is torn down.
    finish(false);
}

QString CartJournal::defaultFolder() {
    return LocalStore::defaultFolder();
}

// An empty folder gives an empty path, which flush() and removeFile() take as saving switched off,
// not as a file in the working directory.
QString CartJournal::defaultFile() {
    const QString folder = defaultFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(kFileName);
}

void CartJournal::watchLoad(StartOfDayLoad& load) {
    connect(&load, &StartOfDayLoad::started, this, [this] { ++m_generation; });
    connect(&load, &StartOfDayLoad::loaded, this, [this](bool hasCashierMode) {
        // A store without a cashier mode sells nothing yet: its mode is chosen, then it loads again.
        if (hasCashierMode) {
            m_loadedGeneration = m_generation;
            askHeld();
            offerSaved();
        }
    });
}

void CartJournal::watchPayments(PaymentFlow& payment) {
    connect(&payment, &PaymentFlow::moneyRequestSent, this,
            [this](const QString& merOrderNo, PaymentFlow::Way way, const QString& amount) {
                const char* name = QMetaEnum::fromType<PaymentFlow::Way>().valueToKey(int(way));
                onMoneySent(merOrderNo, QString::fromLatin1(name), amount);
            });
    connect(&payment, &PaymentFlow::moneySettled, this, &CartJournal::onMoneySettled);
}

void CartJournal::watchHeldPayments(PaymentFlow& payment) {
    // Another page's payments (the table checkout): none is part of the cart, each is held until its final
    // answer, so one whose answer is lost is asked about at its store's next load.
    connect(&payment, &PaymentFlow::moneyRequestSent, this,
            [this](const QString& merOrderNo, PaymentFlow::Way way, const QString& amount) {
                const char* name = QMetaEnum::fromType<PaymentFlow::Way>().valueToKey(int(way));
                hold(PendingPayment{merOrderNo.toStdString(), amount.toStdString(),
                                    Clock::now().toString(Qt::ISODate).toStdString(), std::string(name),
                                    call(m_context.userName).toStdString(),
                                    call(m_context.storeCd).toStdString()},
                     call(m_context.userName).toStdString(), call(m_context.storeCd).toStdString());
                flush();  // on disk before the request leaves
            });
    connect(&payment, &PaymentFlow::moneySettled, this, &CartJournal::onMoneySettled);
}

void CartJournal::noteChange() {
    if (!m_closed) {
        m_writeTimer.start();
    }
}

void CartJournal::sessionEnding() {
    // An earlier run's sale stays as it is; this run's goes with the emptied cart, unless the customer
    // may still be paying: then it waits on disk for its own user and store, as after a crash.
    if (m_closed || m_saved) {
        return;
    }
    if (m_pending) {
        flush();
        adoptSaved(readSaved(m_file));
        m_paymentChecked = false;
    }
    m_pending.reset();
    m_resumedOrder.clear();
}

void CartJournal::adoptSaved(std::optional<SavedSale> saved) {
    m_saved = std::move(saved);
    if (!m_saved) {
        return;
    }
    m_held = m_saved->heldPayments.value_or(std::vector<PendingPayment>{});
    m_saved->heldPayments.reset();
    if (m_saved->lines.empty()) {
        // Only payments were left: there is no cart to offer.
        if (m_saved->pendingPayment) {
            hold(*m_saved->pendingPayment, m_saved->userName, m_saved->storeCd);
        }
        m_saved.reset();
    }
}

void CartJournal::onMoneySent(const QString& merOrderNo, const QString& way, const QString& amount) {
    if (m_pending && m_pending->merOrderNo != merOrderNo.toStdString()) {
        holdPending();
    }
    m_pending = PendingPayment{merOrderNo.toStdString(),
                               amount.toStdString(),
                               Clock::now().toString(Qt::ISODate).toStdString(),
                               way.toStdString(),
                               call(m_context.userName).toStdString(),
                               call(m_context.storeCd).toStdString()};
    // On disk before the request leaves: a crash or a lost answer must not lose it.
    flush();
}

void CartJournal::onMoneySettled(const QString& merOrderNo) {
    const std::string number = merOrderNo.toStdString();
    if (m_pending && m_pending->merOrderNo == number) {
        m_pending.reset();
    }
    std::erase_if(m_held, [&](const PendingPayment& held) { return held.merOrderNo == number; });
    noteChange();
}

void CartJournal::hold(PendingPayment payment, const std::string& userName, const std::string& storeCd) {
    if (!payment.storeCd) {
        payment.userName = userName;
        payment.storeCd = storeCd;
    }
    std::erase_if(m_held, [&](const PendingPayment& held) { return held.merOrderNo == payment.merOrderNo; });
    m_held.push_back(std::move(payment));
    noteChange();
}

void CartJournal::holdPending() {
    if (m_pending) {
        hold(*std::exchange(m_pending, std::nullopt), call(m_context.userName).toStdString(),
             call(m_context.storeCd).toStdString());
    }
}

void CartJournal::onOrderNumberChanged() {
    const QString number = m_cart.state().merOrderNo();
    if (m_pending && m_pending->merOrderNo != number.toStdString()) {
        // The cart went on to another order; that one's money is not known yet.
        holdPending();
    }
    if (m_resumedOrder != number) {
        m_resumedOrder.clear();
    }
    noteChange();
}

bool CartJournal::resumes(const QString& merOrderNo) const {
    // Without the first test an order with no number would match the empty m_resumedOrder and
    // count as resumed.
    return !merOrderNo.isEmpty() && merOrderNo == m_resumedOrder;
}

QByteArray CartJournal::currentText() const {
    std::vector<PendingPayment> held = m_held;
    SavedSale sale;
    if (m_saved) {
        // An earlier run's sale stays as it is until it is answered; a payment of this run goes beside it.
        sale = *m_saved;
        if (m_pending) {
            held.push_back(*m_pending);
        }
    } else {
        const bool keepCart = !m_leaving && !m_cart.state().cartList().items().empty();
        if (!keepCart && !m_pending && held.empty()) {
            return {};
        }
        if (keepCart) {
            sale = cartSale();
        }
        sale.pendingPayment = m_pending;
    }
    if (!held.empty()) {
        sale.heldPayments = std::move(held);
    }
    return QByteArray::fromStdString(sale.toJson().dump(1));
}

SavedSale CartJournal::cartSale() const {
    const CartState& state = m_cart.state();
    SavedSale sale;
    sale.userName = call(m_context.userName).toStdString();
    sale.storeCd = call(m_context.storeCd).toStdString();
    sale.merOrderNo = state.merOrderNo().toStdString();
    sale.orderAmt = state.orderAmt().toStdString();
    sale.pageMode = CartState::pageModeName(state.pageMode()).toStdString();
    sale.addBatchNo = state.addBatchNo();
    if (m_context.table) {
        TableStatus table = m_context.table();
        if (table != TableStatus::empty()) {
            sale.table = std::move(table);
        }
    }
    sale.lines.reserve(state.cartList().items().size());
    for (const CartProduct& line : state.cartList().items()) {
        sale.lines.push_back({line.product, line.detail});
    }
    return sale;
}

void CartJournal::flush() {
    m_writeTimer.stop();
    if (m_closed || m_file.isEmpty()) {
        return;
    }
    const QByteArray text = currentText();
    if (text.isEmpty()) {
        removeFile();
        return;
    }
    if (text == m_lastWritten) {
        return;
    }
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSaveFile out(m_file);
    const bool saved = out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit();
    if (!saved) {
        // The sale goes on; one line until a write succeeds again.
        if (!m_writeFailed) {
            Log::d(QStringLiteral("购物车未能保存到 %1: %2").arg(m_file, out.errorString()));
        }
        m_writeFailed = true;
        m_lastWritten.clear();
        return;
    }
    m_writeFailed = false;
    m_lastWritten = text;
    Q_EMIT written();
}

void CartJournal::removeFile() {
    // Cleared even when there is no file, or the same sale entered again would look already
    // written and be skipped.
    m_lastWritten.clear();
    if (!m_file.isEmpty() && QFile::exists(m_file)) {
        QFile::remove(m_file);
    }
}

void CartJournal::close() {
    finish(true);
}

void CartJournal::finish(bool ask) {
    if (m_closed) {
        return;
    }
    m_writeTimer.stop();
    // The cart goes with the program; its payment, while its outcome is unknown, does not.
    m_leaving = true;
    holdPending();
    if (ask) {
        askBeforeQuit();
    }
    flush();
    m_closed = true;
}

void CartJournal::askBeforeQuit() {
    askHeld();
    if (m_asking.isEmpty()) {
        return;
    }
    // The event loop still runs at aboutToQuit: the answers and a paid order's ticket get a bounded wait.
    const QDeadlineTimer deadline(Navigator::instance().scaled(kQuitAskMs));
    QEventLoop wait;
    QTimer tick;
    connect(&tick, &QTimer::timeout, &wait, [&] {
        const bool printing = std::any_of(m_printing.cbegin(), m_printing.cend(),
                                          [](const QFuture<void>& job) { return !job.isFinished(); });
        if ((m_asking.isEmpty() && !printing) || deadline.hasExpired()) {
            wait.quit();
        }
    });
    tick.start(50);
    wait.exec();
}

void CartJournal::askHeld() {
    const std::string store = call(m_context.storeCd).toStdString();
    QStringList numbers;
    for (const PendingPayment& held : m_held) {
        const QString number = QString::fromStdString(held.merOrderNo);
        if (!store.empty() && held.storeCd == store && !m_asking.contains(number)) {
            numbers.append(number);
        }
    }
    for (const QString& number : numbers) {
        m_asking.insert(number);
        ErrorHelper::spawn(askHeldPayment(number), "held payment");
    }
}

QCoro::Task<void> CartJournal::askHeldPayment(QString merOrderNo) {
    const QPointer<CartJournal> self(this);
    const QString askedFor = call(m_context.storeCd);
    const ApiResult<std::optional<OrderInf>> status = co_await PaymentApi::payStatus(merOrderNo);
    if (!self) {
        co_return;
    }
    if (call(self->m_context.storeCd) != askedFor) {
        // Another store signed in meanwhile: the payment waits for its own store again.
        self->m_asking.remove(merOrderNo);
        co_return;
    }
    self->m_asking.remove(merOrderNo);
    const auto held = std::find_if(self->m_held.begin(), self->m_held.end(), [&](const PendingPayment& p) {
        return p.merOrderNo == merOrderNo.toStdString();
    });
    if (self->m_closed || held == self->m_held.end()) {
        co_return;  // settled meanwhile
    }
    if (!status.ok) {
        // No answer is not "unpaid": it stays for this store's next start or login.
        Log::d(QStringLiteral("未结的付款 %1：查询失败，下次启动或登录时再查").arg(merOrderNo));
        co_return;
    }
    self->m_held.erase(held);
    if (status.data && *status.data) {
        self->announcePaid(**status.data, merOrderNo);
    } else {
        Log::d(QStringLiteral("未结的付款 %1：未支付").arg(merOrderNo));
    }
    self->flush();
}

void CartJournal::offerSaved() {
    if (m_closed || !m_saved || m_checking || Navigator::instance().isOpen(m_dialogId)) {
        return;
    }
    const SavedSale& sale = *m_saved;
    const QString user = call(m_context.userName);
    const QString store = call(m_context.storeCd);
    if (sale.userName != user.toStdString() || sale.storeCd != store.toStdString()) {
        // Not offered to another login; a payment of it waits for its own store.
        Log::d(QStringLiteral("上次的购物车属于 %1（%2），当前是 %3（%4）：已丢弃")
                   .arg(QString::fromStdString(sale.userName), QString::fromStdString(sale.storeCd), user,
                        store) +
               (sale.pendingPayment ? QStringLiteral("，其付款留待查询") : QString()));
        if (sale.pendingPayment) {
            hold(*sale.pendingPayment, sale.userName, sale.storeCd);
        }
        settle();
        flush();
        askHeld();
        return;
    }
    if (sale.pendingPayment && !m_paymentChecked) {
        ErrorHelper::spawn(
            checkPendingPayment(m_generation, QString::fromStdString(sale.pendingPayment->merOrderNo)),
            "last sale's payment");
        return;
    }
    showOffer();
}

QCoro::Task<void> CartJournal::checkPendingPayment(quint64 generation, QString merOrderNo) {
    const QPointer<CartJournal> self(this);
    m_checking = true;
    // However the query ends, the journal may offer again.
    const ScopeGuard checking([self] {
        if (self) {
            self->m_checking = false;
        }
    });
    const ApiResult<std::optional<OrderInf>> status = co_await PaymentApi::payStatus(merOrderNo);
    if (!self || self->m_closed || !self->m_saved) {
        co_return;
    }
    self->m_checking = false;
    if (!status.ok) {
        // No answer is not "unpaid": offering to discard now could lose a payment the customer made.
        // The sale stays as saved and the service is asked again a little later.
        Log::d(QStringLiteral("上次的扫码支付 %1：查询失败，稍后再查").arg(merOrderNo));
        QTimer::singleShot(Navigator::instance().scaled(kRecheckMs), self.data(), [self] {
            if (self) {
                self->offerSaved();
            }
        });
        co_return;
    }
    const std::optional<OrderInf> paid = status.data ? *status.data : std::nullopt;
    if (generation != self->m_generation) {
        // Another load began meanwhile: its end decides, with the user it brought.
        if (self->m_loadedGeneration == self->m_generation) {
            self->offerSaved();
        }
        co_return;
    }
    self->m_paymentChecked = true;
    Log::d(QStringLiteral("上次的扫码支付 %1：%2")
               .arg(merOrderNo, paid ? QStringLiteral("已支付") : QStringLiteral("未支付")));
    if (paid) {
        self->finishPaidSale(*paid);
    } else {
        self->showOffer();
    }
}

void CartJournal::finishPaidSale(const OrderInf& order) {
    const QString number = QString::fromStdString(m_saved->pendingPayment->merOrderNo);
    CartState& state = m_cart.state();
    // A sale begun since (there was hardly time) keeps its lines.
    if (state.cartList().items().empty() || state.merOrderNo() == number) {
        m_cart.emptyLines();
        state.setMerOrderNo(QString());
    }
    announcePaid(order, number);
    settle();
    flush();
}

void CartJournal::announcePaid(const OrderInf& order, const QString& number) {
    m_printing.removeIf([](const QFuture<void>& job) { return job.isFinished(); });
    m_printing.append(TicketPrinter::printOrder(order, call(m_context.nickName)));
    Log::d(QStringLiteral("上次的订单 %1 已支付：小票已打印").arg(number));
    ToastUtil::showSnackBar(QStringLiteral("上次的订单已支付"), QStringLiteral("订单号 %1").arg(number),
                            Themes::instance().success(), 3000);
}

void CartJournal::showOffer() {
    const SavedSale& sale = *m_saved;
    const QString number = QString::fromStdString(sale.merOrderNo);
    const QString lines = QStringLiteral("%1 项商品").arg(sale.lines.size());
    const QPointer<CartJournal> self(this);
    m_dialogId = Prompts::instance().confirm(
        number.isEmpty() ? lines : QStringLiteral("订单号 %1，%2").arg(number, lines),
        QStringLiteral("恢复上次的购物车？"), {QStringLiteral("取消"), QStringLiteral("确定")},
        [self](int index) {
            if (!self) {
                return;
            }
            if (index == 0) {
                self->discardSaved();
            } else if (index == 1) {
                self->restoreSaved();
            }
        });
    Q_EMIT offered(m_dialogId);
}

// Finds out that the dialog was closed without an answer: the sale is still held, but its dialog
// is no longer open. Both answers drop m_saved before they close the dialog, so they do not get
// past the first test.
void CartJournal::onStackChanged() {
    if (!m_saved || m_dialogId == 0 || Navigator::instance().isOpen(m_dialogId)) {
        return;
    }
    m_dialogId = 0;
    // Asked again while the counter is shown; otherwise after the next load.
    QTimer::singleShot(0, this, [this] {
        if (Navigator::instance().topPage().name == QLatin1String("/layout")) {
            offerSaved();
        }
    });
}

void CartJournal::restoreSaved() {
    if (!m_saved) {
        return;
    }
    std::vector<CartProduct> lines;
    lines.reserve(m_saved->lines.size());
    for (const SavedCartLine& line : m_saved->lines) {
        lines.push_back({line.product, line.detail});
    }
    // Never sold at yesterday's prices: today's catalogue decides.
    if (const std::vector<Product>* catalogue = m_context.catalogue ? m_context.catalogue() : nullptr) {
        tellRepriced(Cart::reprice(lines, *catalogue));
    }
    if (lines.empty()) {
        discardSaved();  // nothing of it is sold any more
        return;
    }
    SavedSale sale = std::move(*m_saved);
    m_saved.reset();  // answered: the dialog's closing is no dismissal
    Navigator::instance().close(std::exchange(m_dialogId, 0));
    const QString number = QString::fromStdString(sale.merOrderNo);
    CartState& state = m_cart.state();
    state.setMerOrderNo(number);
    state.setOrderAmt(QString::fromStdString(sale.orderAmt));
    state.setPageMode(CartState::pageModeOf(QString::fromStdString(sale.pageMode)));
    state.setAddBatchNo(int(sale.addBatchNo));
    state.setPaySucceeded(false);
    if (sale.table && m_context.setTable) {
        m_context.setTable(*sale.table);
    }
    state.cartList().assign(std::move(lines));
    m_cart.refreshPrice();
    // The customer may still confirm the payment: the next start asks about it again.
    m_pending = sale.pendingPayment;
    m_resumedOrder = number;
    Log::d(QStringLiteral("已恢复上次的购物车：订单号 %1，%2 项商品")
               .arg(number.isEmpty() ? QStringLiteral("无") : number)
               .arg(state.cartList().count()));
    settle();
}

void CartJournal::discardSaved() {
    if (!m_saved) {
        return;
    }
    const SavedSale sale = std::move(*m_saved);
    m_saved.reset();
    Navigator::instance().close(std::exchange(m_dialogId, 0));
    // The customer may have paid since it was asked about: the payment is asked about before it goes.
    if (sale.pendingPayment) {
        hold(*sale.pendingPayment, sale.userName, sale.storeCd);
    }
    Log::d(QStringLiteral("上次的购物车已丢弃"));
    settle();
    flush();
    askHeld();
}

// The common end of an earlier sale. m_saved has to be empty before noteChange(), or the flush
// that follows would write nothing; with it gone, the cart as it now stands is saved, or the file
// removed when the cart is empty.
void CartJournal::settle() {
    m_saved.reset();
    m_dialogId = 0;
    Q_EMIT settled();
    noteChange();
}
