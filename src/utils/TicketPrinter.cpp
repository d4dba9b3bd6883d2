/*
 * Builds the ESC/POS bytes of the settlement and dish-return tickets and passes them to the print
 * queue. Each ticket gets its own TicketWriter: the builder fills its text buffers, hands views of
 * them to the generator, and the generator appends commands and text to one byte buffer that is
 * copied out at the end. The print methods queue a closure holding copies of their arguments, so
 * building happens when the queue runs it, not in the caller. Tickets share only the printer
 * profile, which is loaded on first use and then kept; a capabilities file has to be set before
 * that load to count.
 */
#include "TicketPrinter.h"

#include "AppConfig.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "esc_pos/Generator.h"
#include "models/OrderCodes.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QThreadPool>
#include <QVarLengthArray>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

#include <mutex>

namespace {

// Guards the path below, which a setter may change while a ticket is being built on another
// thread.
std::mutex configGuard;
// Empty means the capabilities file in the assets directory.
QString capabilities;

const CapabilityProfile& profile() {
    // Read once; a missing file fails every ticket until it is there.
    static std::mutex loadGuard;
    // Stays empty when load throws, because the assignment is then never reached; the next ticket
    // tries the file again.
    static std::optional<CapabilityProfile> loaded;
    std::lock_guard lock(loadGuard);
    if (!loaded) {
        QString file;
        {
            // Held just long enough to copy the path, so a caller setting it does not wait for the
            // file to be read. The order is loadGuard, then configGuard; taking them the other way
            // round elsewhere could deadlock.
            std::lock_guard config(configGuard);
            file = capabilities.isEmpty()
                       ? AppConfig::assetsDir() + QStringLiteral("/resources/capabilities.json")
                       : capabilities;
        }
        loaded = CapabilityProfile::load(file);
    }
    // The reference stays good after the lock is released: once filled, the profile is not
    // assigned again.
    return *loaded;
}

// An empty string counts as missing, so an optional line of the ticket is left out rather than
// printed as a bare label.
bool present(const std::optional<std::string>& value) {
    return value && !value->empty();
}

// A UTF-16 text put together in place and reused line after line: the ticket texts come from UTF-8
// records and are only looked at by the generator, so nothing is allocated per piece.
class Text16 {
public:
    // Keeps a reference to the decoder, which must outlive this text.
    explicit Text16(QStringDecoder& decoder) : m_decoder(decoder) {}

    Text16& clear() {
        m_units.clear();
        return *this;
    }
    Text16& operator<<(QStringView text) {
        m_units.append(text.utf16(), text.size());
        return *this;
    }
    // Decodes straight into the buffer's tail. It first grows by the byte count, which is enough
    // because UTF-8 never has fewer bytes than the UTF-16 units it stands for (three bytes of "单"
    // make one unit, a four-byte character makes two), then shrinks to where the decoder stopped.
    // The bytes are read before the call returns, so a view of a temporary string may be passed.
    Text16& operator<<(std::string_view utf8) {
        const qsizetype at = m_units.size();
        m_units.resize(at + qsizetype(utf8.size()));
        const QChar* end = m_decoder.appendToBuffer(reinterpret_cast<QChar*>(m_units.data() + at),
                                                    QByteArrayView(utf8.data(), qsizetype(utf8.size())));
        m_units.resize(end - reinterpret_cast<const QChar*>(m_units.constData()));
        return *this;
    }
    // A missing value shows as the word "null"; callers that want the line dropped check present()
    // first.
    Text16& operator<<(const std::optional<std::string>& utf8) {
        return utf8 ? *this << std::string_view(*utf8) : *this << u"null";
    }
    // Looks into the buffer: the next clear or append may change or move what it points to, so use
    // the view up before touching the text again.
    QStringView view() const { return QStringView(m_units.constData(), m_units.size()); }

private:
    QStringDecoder& m_decoder;
    QVarLengthArray<char16_t, 256> m_units;
};

// Row cells point at these styles instead of copying them, so they live as long as the program.
// The derived ones must stay below the style they start from, since constants in one source file
// are initialised from top to bottom.
const PosStyles kTitle = PosStyles().copyWith(
    {.align = PosAlign::center, .fontType = PosFontType::fontA, .height = 2, .width = 2});
const PosStyles kDefault;
const PosStyles kBold = PosStyles().copyWith({.bold = true});
const PosStyles kBoldCentre = kBold.copyWith({.align = PosAlign::center});
const PosStyles kBoldRight = kBold.copyWith({.align = PosAlign::right});
const PosStyles kNickname = PosStyles().copyWith({.align = PosAlign::center, .height = 2, .width = 2});
const PosStyles kTall = PosStyles().copyWith({.align = PosAlign::center, .height = 2});
const PosStyles kTallRight = kTall.copyWith({.align = PosAlign::right});
const PosStyles kTallLeft = PosStyles().copyWith({.height = 2});

void header(Generator& g, std::string& out) {
    // Four cells of three fill the twelve-column grid. By the generator's formula column 3 starts
    // at 372 * 3 / 12 - 1 = 92 dots, column 6 at 185 and column 9 at 278.
    const PosCell cells[] = {{u"品名", std::nullopt, true, 3, &kBold},
                             {u"数量", std::nullopt, true, 3, &kBoldCentre},
                             {u"单价", std::nullopt, true, 3, &kBoldCentre},
                             {u"总价", std::nullopt, true, 3, &kBoldRight}};
    g.appendRow(out, cells);
}

// The variant's record: the SKU, or the JSON text of one a line may carry without it. With a record the
// line shows "【name】 " and the variant's name, even an empty one; without one, "【name】" alone.
void appendVariant(Text16& to, const OrderDetail& line) {
    if (line.goodsSuk) {
        to << u" " << std::string_view(line.goodsSuk->skuName);
        return;
    }
    if (!line.goodsSukVO) {
        return;
    }
    // Text that does not parse gives a null document, which is not an object, so nothing is added,
    // not even the space.
    const QJsonDocument record = QJsonDocument::fromJson(QByteArray::fromStdString(*line.goodsSukVO));
    if (record.isObject()) {
        to << u" ";
        const QJsonValue name = record.object().value(QStringLiteral("skuName"));
        if (name.isString()) {
            to << name.toString();
        }
    }
}

// A figure cell from a record is sent as Latin-1 unless it holds wider characters.
bool wide(QStringView text) {
    // "¥" (U+00A5) still fits Latin-1, while "元" (U+5143) makes the whole cell go out as Chinese.
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) {
            return true;
        }
    }
    return false;
}

// One log line for a ticket that had characters the printer cannot print.
void reportReplaced(const Generator& g) {
    if (!g.replacedCharacters().isEmpty()) {
        Log::d(QStringLiteral("ticket: printed as \"?\" (not printable): ") + g.replacedCharacters());
    }
}

QByteArray bytesOf(const std::string& out) {
    return QByteArray(out.data(), qsizetype(out.size()));
}

// What building a ticket needs: the byte buffer, a generator that has sent its code table, and four text
// buffers reused line after line.
class TicketWriter {
public:
    // The code table command goes in first, ahead of all text. The capacity only spares regrowth;
    // a longer ticket still fits.
    explicit TicketWriter(size_t capacity)
        : m_utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless),
          m_parts{std::string(),  Generator(PaperSize::mm58, profile()),
                  Text16(m_utf8), Text16(m_utf8),
                  Text16(m_utf8), Text16(m_utf8)} {
        m_parts.out.reserve(capacity);
        const QByteArray codeTable = m_parts.g.setGlobalCodeTable(QStringLiteral("utf8"));
        m_parts.out.append(codeTable.constData(), size_t(codeTable.size()));
    }

    // The builders unpack these by position as out, g, a, b, c, d, so the order here must match
    // theirs. There are four texts because a row can hold views of four cells at once.
    struct Parts {
        std::string out;
        Generator g;
        Text16 a;
        Text16 b;
        Text16 c;
        Text16 d;
    };
    Parts& parts() { return m_parts; }

private:
    // Declared before m_parts so that it exists when the four texts take their reference to it.
    QStringDecoder m_utf8;
    Parts m_parts;
};

}  // namespace

void TicketPrinter::setRawPrinter(std::shared_ptr<RawPrinter> raw) {
    PrintQueue::setRawPrinter(std::move(raw));
}

// Has no effect once a profile has been loaded, as the path is then not read again.
void TicketPrinter::setCapabilitiesFile(const QString& file) {
    std::lock_guard lock(configGuard);
    capabilities = file;
}

// Lines whose value is optional come in two sorts: table, guest count, serial number and remark
// vanish when empty, while order amount and order number print "null" when missing.
QByteArray TicketPrinter::generateTicket(const OrderInf& order, const QString& nickname,
                                         const std::optional<OfflineMark>& offline) {
    TicketWriter w(8192);
    auto& [out, g, a, b, c, d] = w.parts();
    g.appendText(out, u"结算单", kTitle, true);
    if (offline) {
        g.appendText(out, u"离线单", kTitle, true);
        a.clear() << u"本地单号：" << std::string_view(offline->localNo.toStdString());
        g.appendText(out, a.view(), {}, true);
        a.clear() << u"下单时间："
                  << std::string_view(
                         offline->soldAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
        g.appendText(out, a.view(), {}, true);
    }
    g.appendHr(out);
    g.appendText(out, nickname, kNickname, true);
    g.appendHr(out);
    header(g, out);
    g.appendHr(out);
    // An order without a list prints the column heads and goes straight on to the totals.
    if (order.orderDetailList) {
        for (const OrderDetail& line : *order.orderDetailList) {
            a.clear() << u"【" << std::string_view(line.goodsName) << u"】";
            appendVariant(a, line);
            if (line.goodsAttrs && !line.goodsAttrs->empty()) {
                a << u"，";
                for (const GoodsAttr& attr : *line.goodsAttrs) {
                    a << std::string_view(attr.valueName);
                }
            }
            // The name takes a full-width row of its own, so a long variant and its attributes do
            // not squeeze the figures.
            const PosCell title[] = {{a.view(), std::nullopt, true, 12, &kDefault}};
            g.appendRow(out, title);
            b.clear() << std::string_view(numberText(line.goodsSum));
            c.clear() << std::string_view(line.goodsAmt);
            d.clear() << std::string_view(numberText(line.goodsSumAmt));
            // The dot fills the name column, which puts the three figures under their own heads.
            // The price is the record's own text and may hold any character, so it alone is
            // checked for wide ones; the other two come from numberText.
            const PosCell figures[] = {{u".", std::nullopt, true, 3, &kDefault},
                                       {b.view(), std::nullopt, false, 3, &kTall},
                                       {c.view(), std::nullopt, wide(c.view()), 3, &kTall},
                                       {d.view(), std::nullopt, false, 3, &kTallRight}};
            g.appendRow(out, figures);
            g.appendHr(out);
        }
    }
    // Follows the rule that closes the last line (or the heads), so a double rule sets off the
    // totals.
    g.appendHr(out);
    a.clear() << u"订单金额：";
    if (order.orderAmt) {
        a << std::string_view(numberText(*order.orderAmt));
    } else {
        a << u"null";
    }
    g.appendText(out, a.view(), {}, true);
    // The order's discount with two decimals; none (or none that reads as money) prints 0.00.
    const double discount = order.discountAmt ? order.discountAmt->toDouble() : 0.0;
    // The test against zero also catches negative zero, which would otherwise print as "-0.00";
    // infinities and NaN become 0.00 as well.
    const std::string discountText =
        QString::number(std::isfinite(discount) && discount != 0 ? twoDecimalRounding(discount) : 0.0, 'f', 2)
            .toStdString();
    g.appendText(out, (a.clear() << u"优惠：" << std::string_view(discountText)).view(), {}, true);
    g.appendText(out, (a.clear() << u"订单号:" << order.merOrderNo).view(), {}, true);
    if (present(order.tableName)) {
        g.appendText(out, (a.clear() << u"餐桌:" << order.tableName).view(), {}, true);
    }
    if (present(order.ext2)) {
        g.appendText(out, (a.clear() << u"用餐人数:" << order.ext2).view(), {}, true);
    }
    if (present(order.ext3)) {
        g.appendText(out, (a.clear() << u"流水号:" << order.ext3).view(), {}, true);
    }
    if (order.payStatus == PayStatus::kPaid) {
        // Date and time are joined without a separator before formatting; a missing half adds
        // nothing.
        const std::string when = order.payDate.value_or("") + order.payTime.value_or("");
        g.appendText(out, (a.clear() << u"支付时间：" << std::string_view(OrderCodes::formatt(when))).view(),
                     {}, true);
        g.appendHr(out);
    }
    if (present(order.orderDesc)) {
        g.appendText(out, (a.clear() << u"备注：" << order.orderDesc).view(), {}, true);
    }
    // The feed comes before the cut so that the last printed lines are moved past the cutter
    // first.
    Generator::appendFeed(out, 3);
    Generator::appendCut(out);
    reportReplaced(g);
    return bytesOf(out);
}

QByteArray TicketPrinter::generateRefundTicket(const OrderInf& order, const OrderDetail& line,
                                               const QString& nickname) {
    TicketWriter w(1024);
    auto& [out, g, a, b, c, d] = w.parts();
    g.appendText(out, u"退菜单", kTitle, true);
    g.appendHr(out);
    header(g, out);
    g.appendHr(out);
    // A line that carries a count to take back prints that count and what it was worth, not the line's
    // whole quantity; without a readable price, the line's own figures.
    Num unitPrice;
    // The price is parsed only when there is a count to take back, and unitPrice is read below
    // only when this is true. With 2 taken back of 5 at "12.50", the ticket shows 2 and 2 * 12.50
    // = 25; with an unreadable price it shows 5 and the line's own total.
    const bool returned = line.minusGoodsSum > 0 && parseDecimal(line.goodsAmt, unitPrice);
    // No clear is needed: the writer is new and its texts are empty. All four must stay untouched
    // until the row is written.
    a << std::string_view(line.goodsName);
    b << std::string_view(numberText(returned ? line.minusGoodsSum : line.goodsSum));
    c << std::string_view(line.goodsAmt);
    d << std::string_view(numberText(returned ? twoDecimalRounding(line.minusGoodsSum * unitPrice.toDouble())
                                              : line.goodsSumAmt));
    const PosCell cells[] = {{a.view(), std::nullopt, true, 3, &kBold},
                             {b.view(), std::nullopt, true, 3, &kBoldCentre},
                             {c.view(), std::nullopt, true, 3, &kBoldCentre},
                             {d.view(), std::nullopt, true, 3, &kBoldRight}};
    g.appendRow(out, cells);
    g.appendHr(out);
    if (present(order.tableName)) {
        g.appendText(out, (a.clear() << u"餐桌:" << order.tableName).view(), kTallLeft, true);
    }
    Generator::appendFeed(out, 1);
    g.appendText(out, (a.clear() << u"操作员：" << nickname).view(), {}, true);
    g.appendText(out, (a.clear() << u"订单号：" << order.merOrderNo).view(), {}, true);
    Generator::appendFeed(out, 3);
    reportReplaced(g);
    return bytesOf(out);
}

// Sends bytes that are already built, with an empty order number, so the queue has none to name
// the job by.
void TicketPrinter::send(const QByteArray& ticket) {
    PrintQueue::instance().sendNow(PrintQueue::Kind::other, QString(), ticket);
}

namespace {

// A missing order number becomes an empty job label here, not the "null" the paper shows.
QString numberOf(const OrderInf& order) {
    return QString::fromStdString(order.merOrderNo.value_or(std::string()));
}

}  // namespace

// Tickets go out one after another on the print queue's thread: a slow spooler holds up neither the UI
// nor the shared pool (where the start-up log trim runs), and a busy shared pool does not hold up a
// ticket. The application's end waits for tickets already queued (each spooler call is bounded).
QFuture<void> TicketPrinter::printOrder(const OrderInf& order, const QString& nickname,
                                        PrintQueue::Kind kind) {
    // The closure copies the order and the nickname because it may run after the caller's objects
    // are gone. The ticket is declared outside the guarded call and assigned only when
    // generateTicket returns, so a build that throws leaves it empty.
    return PrintQueue::instance().print(kind, numberOf(order), [order, nickname] {
        QByteArray ticket;
        ErrorHelper::guard("printOrder", [&] { ticket = generateTicket(order, nickname); });
        return ticket;
    });
}

QFuture<void> TicketPrinter::printOfflineOrder(const OrderInf& order, const QString& nickname,
                                               const QString& localNo, const QDateTime& soldAt) {
    // The local number labels the job in place of the order number and is also printed on the
    // ticket with the sale time.
    return PrintQueue::instance().print(
        PrintQueue::Kind::settlement, localNo, [order, nickname, localNo, soldAt] {
            QByteArray ticket;
            ErrorHelper::guard("printOfflineOrder", [&] {
                ticket = generateTicket(order, nickname, OfflineMark{localNo, soldAt});
            });
            return ticket;
        });
}

QFuture<void> TicketPrinter::printMinusGoods(const OrderInf& order, const OrderDetail& line,
                                             const QString& nickname) {
    // Copies the line along with the order, so the ticket shows the count to take back as it stood
    // at the call, whatever happens to the order afterwards.
    return PrintQueue::instance().print(
        PrintQueue::Kind::dishReturn, numberOf(order), [order, line, nickname] {
            QByteArray ticket;
            ErrorHelper::guard("printMinusGoods",
                               [&] { ticket = generateRefundTicket(order, line, nickname); });
            return ticket;
        });
}
