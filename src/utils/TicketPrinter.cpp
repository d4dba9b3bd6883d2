#include "TicketPrinter.h"

#include "AppConfig.h"
#include "Log.h"
#include "core/error/ErrorHelper.h"
#include "esc_pos/Generator.h"
#include "models/OrderCodes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>

namespace {

std::mutex configGuard;
std::shared_ptr<RawPrinter> rawPrinter;
QString capabilities;

std::shared_ptr<RawPrinter> printer() {
    std::lock_guard lock(configGuard);
    if (!rawPrinter) {
        rawPrinter = RawPrinter::platformDefault();
    }
    return rawPrinter;
}

const CapabilityProfile& profile() {
    // Read once; a missing file fails every ticket until it is there.
    static std::mutex loadGuard;
    static std::optional<CapabilityProfile> loaded;
    std::lock_guard lock(loadGuard);
    if (!loaded) {
        QString file;
        {
            std::lock_guard config(configGuard);
            file = capabilities.isEmpty()
                       ? AppConfig::assetsDir() + QStringLiteral("/resources/capabilities.json")
                       : capabilities;
        }
        loaded = CapabilityProfile::load(file);
    }
    return *loaded;
}

QString text(const std::string& value) {
    return QString::fromStdString(value);
}
QString text(const std::optional<std::string>& value) {
    return value ? text(*value) : QStringLiteral("null");
}
bool present(const std::optional<std::string>& value) {
    return value && !value->empty();
}

const PosStyles kTitle = PosStyles().copyWith(
    {.align = PosAlign::center, .fontType = PosFontType::fontA, .height = 2, .width = 2});
const PosStyles kBold = PosStyles().copyWith({.bold = true});

void header(Generator& g, QByteArray& out) {
    g.appendRow(
        out, {{QStringLiteral("品名"), std::nullopt, true, 3, kBold},
              {QStringLiteral("数量"), std::nullopt, true, 3, kBold.copyWith({.align = PosAlign::center})},
              {QStringLiteral("单价"), std::nullopt, true, 3, kBold.copyWith({.align = PosAlign::center})},
              {QStringLiteral("总价"), std::nullopt, true, 3, kBold.copyWith({.align = PosAlign::right})}});
}

// The variant's name; a line without a SKU record may still carry its JSON text.
QString skuName(const OrderDetail& line) {
    if (line.goodsSuk) {
        return text(line.goodsSuk->skuName);
    }
    if (line.goodsSukVO) {
        const QJsonValue name = QJsonDocument::fromJson(QByteArray::fromStdString(*line.goodsSukVO))
                                    .object()
                                    .value(QStringLiteral("skuName"));
        if (name.isString()) {
            return name.toString();
        }
    }
    return QString();
}

}  // namespace

void TicketPrinter::setRawPrinter(std::shared_ptr<RawPrinter> raw) {
    std::lock_guard lock(configGuard);
    rawPrinter = std::move(raw);
}

void TicketPrinter::setCapabilitiesFile(const QString& file) {
    std::lock_guard lock(configGuard);
    capabilities = file;
}

QByteArray TicketPrinter::generateTicket(const OrderInf& order, const QString& nickname) {
    Generator g(PaperSize::mm58, profile());
    QByteArray out = g.setGlobalCodeTable(QStringLiteral("utf8"));
    out.reserve(8192);
    g.appendText(out, QStringLiteral("结算单"), kTitle, true);
    g.appendHr(out);
    g.appendText(out, nickname, PosStyles().copyWith({.align = PosAlign::center, .height = 2, .width = 2}),
                 true);
    g.appendHr(out);
    header(g, out);
    g.appendHr(out);
    const PosStyles tall = PosStyles().copyWith({.align = PosAlign::center, .height = 2});
    if (order.orderDetailList) {
        for (const OrderDetail& line : *order.orderDetailList) {
            QString title = QStringLiteral("【") + text(line.goodsName) + QStringLiteral("】");
            const QString sku = skuName(line);
            if (!sku.isEmpty()) {
                title += QLatin1Char(' ') + sku;
            }
            if (line.goodsAttrs && !line.goodsAttrs->empty()) {
                title += QStringLiteral("，");
                for (const GoodsAttr& attr : *line.goodsAttrs) {
                    title += text(attr.valueName);
                }
            }
            g.appendRow(out, {{title, std::nullopt, true, 12, {}}});
            g.appendRow(out, {{QStringLiteral("."), std::nullopt, true, 3, {}},
                              {text(numberText(line.goodsSum)), std::nullopt, false, 3, tall},
                              {text(line.goodsAmt), std::nullopt, false, 3, tall},
                              {text(numberText(line.goodsSumAmt)), std::nullopt, false, 3,
                               tall.copyWith({.align = PosAlign::right})}});
            g.appendHr(out);
        }
    }
    g.appendHr(out);
    g.appendText(out,
                 QStringLiteral("订单金额：") +
                     (order.orderAmt ? text(numberText(*order.orderAmt)) : QStringLiteral("null")),
                 {}, true);
    g.appendText(out, QStringLiteral("优惠：0.00"), {}, true);
    g.appendText(out, QStringLiteral("订单号:") + text(order.merOrderNo), {}, true);
    if (present(order.tableName)) {
        g.appendText(out, QStringLiteral("餐桌:") + text(order.tableName), {}, true);
    }
    if (present(order.ext2)) {
        g.appendText(out, QStringLiteral("用餐人数:") + text(order.ext2), {}, true);
    }
    if (present(order.ext3)) {
        g.appendText(out, QStringLiteral("流水号:") + text(order.ext3), {}, true);
    }
    if (order.payStatus == "0000") {
        const std::string when = order.payDate.value_or("") + order.payTime.value_or("");
        g.appendText(out, QStringLiteral("支付时间：") + text(OrderCodes::formatt(when)), {}, true);
        g.appendHr(out);
    }
    if (present(order.orderDesc)) {
        g.appendText(out, QStringLiteral("备注：") + text(order.orderDesc), {}, true);
    }
    out += g.feed(3);
    out += g.cut();
    return out;
}

QByteArray TicketPrinter::generateRefundTicket(const OrderInf& order, const OrderDetail& line,
                                               const QString& nickname) {
    Generator g(PaperSize::mm58, profile());
    QByteArray out = g.setGlobalCodeTable(QStringLiteral("utf8"));
    g.appendText(out, QStringLiteral("退菜单"), kTitle, true);
    g.appendHr(out);
    header(g, out);
    g.appendHr(out);
    g.appendRow(out,
                {{text(line.goodsName), std::nullopt, true, 3, kBold},
                 {text(numberText(line.goodsSum)), std::nullopt, true, 3,
                  kBold.copyWith({.align = PosAlign::center})},
                 {text(line.goodsAmt), std::nullopt, true, 3, kBold.copyWith({.align = PosAlign::center})},
                 {text(numberText(line.goodsSumAmt)), std::nullopt, true, 3,
                  kBold.copyWith({.align = PosAlign::right})}});
    g.appendHr(out);
    if (present(order.tableName)) {
        g.appendText(out, QStringLiteral("餐桌:") + text(order.tableName),
                     PosStyles().copyWith({.height = 2}), true);
    }
    out += g.feed(1);
    g.appendText(out, QStringLiteral("操作员：") + nickname, {}, true);
    g.appendText(out, QStringLiteral("订单号：") + text(order.merOrderNo), {}, true);
    out += g.feed(3);
    return out;
}

void TicketPrinter::send(const QByteArray& ticket) {
    const auto raw = printer();
    const QString answer = raw->print(kFirstPrinter, ticket);
    Log::d(QStringLiteral("flag") + answer);
    if (answer != QLatin1String("success")) {
        raw->print(kFallbackPrinter, ticket);
    }
}

QFuture<void> TicketPrinter::printOrder(const OrderInf& order, const QString& nickname) {
    return QtConcurrent::run([order, nickname] {
        ErrorHelper::guard("printOrder", [&] { send(generateTicket(order, nickname)); });
    });
}

QFuture<void> TicketPrinter::printMinusGoods(const OrderInf& order, const OrderDetail& line,
                                             const QString& nickname) {
    return QtConcurrent::run([order, line, nickname] {
        ErrorHelper::guard("printMinusGoods", [&] { send(generateRefundTicket(order, line, nickname)); });
    });
}
