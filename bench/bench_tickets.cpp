// Builds the settlement ticket of a 30-line order again and again.
#include "utils/TicketPrinter.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

OrderInf thirtyLines() {
    OrderInf order;
    order.merOrderNo = "202512140001";
    order.orderAmt = Num::ofReal(1234.56);
    order.tableName = "A12";
    order.ext2 = "4";
    order.ext3 = "0042";
    order.payStatus = "0000";
    order.payDate = "20251214";
    order.payTime = "120102";
    order.orderDesc = "少辣，多加香菜";
    std::vector<OrderDetail> lines;
    for (int i = 0; i < 30; ++i) {
        OrderDetail line;
        line.goodsName = i % 2 == 0 ? "招牌红烧牛肉面" : "Iced Lemon Tea";
        line.goodsSuk = GoodsSku{i, i % 2 == 0 ? "大份" : "Large", Num::ofReal(28.5), Num::ofReal(26.5)};
        if (i % 3 == 0) {
            line.goodsAttrs = std::vector<GoodsAttr>{{"微辣", Num::ofInt(0), 1, false},
                                                     {"加蛋", Num::ofReal(2.5), 2, false}};
        }
        line.goodsSum = 1 + i % 3;
        line.goodsAmt = "28.55";
        line.goodsSumAmt = 28.55 * (1 + i % 3);
        lines.push_back(std::move(line));
    }
    order.orderDetailList = std::move(lines);
    return order;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    OrderInf order = thirtyLines();
    for (int i = 1; i < argc; ++i) {
        // An --order without a file name after it fails this test and ends in the usage message
        // with exit code 2.
        if (std::strcmp(argv[i], "--order") == 0 && i + 1 < argc) {
            QFile file(QString::fromLocal8Bit(argv[++i]));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 2;
            }
            // Replaces the built-in order as a whole; nothing of thirtyLines() is kept.
            order = recordFromText<OrderInf>(file.readAll().toStdString());
        } else {
            std::fprintf(stderr, "usage: plattix-bench-tickets [--order FILE]\n");
            return 2;
        }
    }
    // Built before the clock starts, so one-time set-up done by the first call stays out of the
    // rate.
    const QByteArray first = TicketPrinter::generateTicket(order, "收银员小王");
    size_t bytes = 0;
    int count = 0;
    const auto start = std::chrono::steady_clock::now();
    double seconds = 0;
    while (seconds < 2.0) {
        // The clock is read once per 200 tickets, which keeps its cost out of the result. The loop
        // can overrun two seconds by part of a batch, so the rate divides by the measured time.
        for (int i = 0; i < 200; ++i) {
            bytes += size_t(TicketPrinter::generateTicket(order, "收银员小王").size());
        }
        count += 200;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::printf("settlement_ticket_bytes: %lld bytes\n", static_cast<long long>(first.size()));
    std::printf("settlement_tickets_per_s: %.0f tickets/s\n", count / seconds);
    return bytes > 0 ? 0 : 1;
}
