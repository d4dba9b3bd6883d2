/*
 * Checks the bytes of the settlement and dish return tickets that TicketPrinter generates. Tests
 * load a sample order, change the fields they are about, generate a ticket and search it for
 * GBK-encoded pieces. Chinese and other text are sent as separate runs with switch commands
 * between them, so a row can't simply be searched for as one string: inOrder steps over the
 * commands and printedText strips them. One test compares a whole ticket with a stored golden
 * file, and the others pin single rows and fallbacks.
 */
#include "TestSupport.h"
#include "utils/TicketPrinter.h"

#include <QFile>
#include <QScopeGuard>
#include <QStringEncoder>

namespace {

// Parses the file anew on each call, so a test can change its order freely without affecting the
// next one.
OrderInf fixture() {
    QFile file(QStringLiteral(PLATTIX_TEST_DATA "/tickets/order.json"));
    file.open(QIODevice::ReadOnly);
    return recordFromText<OrderInf>(file.readAll().toStdString());
}

// Test sources are UTF-8 while tickets carry GBK, so expected Chinese text has to pass through
// here before it is compared.
QByteArray gbk(const char* text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(QString::fromUtf8(text));
}

// The pieces appear in this order (runs of Chinese and other text are sent apart, with commands between).
bool inOrder(const QByteArray& ticket, const QList<QByteArray>& pieces) {
    // The search resumes after the previous match, so pieces can't overlap and a repeated piece
    // needs a second occurrence. Other bytes may lie between pieces, which also means this can't
    // prove that two of them are adjacent.
    qsizetype at = 0;
    for (const QByteArray& piece : pieces) {
        const qsizetype found = ticket.indexOf(piece, at);
        if (found < 0) {
            // Printed as hex because GBK text and control bytes would be unreadable in the test
            // output.
            qWarning("missing %s", piece.toHex().constData());
            return false;
        }
        at = found + piece.size();
    }
    return true;
}

// Five line feeds, then the cut command. No byte is zero, so the constructor that stops at the
// first zero byte takes it whole.
const QByteArray kCut("\n\n\n\n\n\x1d\x56\x30");

// A row's text without the Kanji and code-table switches sent between its runs.
QByteArray printedText(QByteArray row) {
    // The third command ends in a zero byte and needs its explicit length. Without it the array
    // would hold two bytes, and the zero would stay behind in the row.
    for (const QByteArray& command :
         {QByteArray("\x1c\x2e"), QByteArray("\x1c\x26"), QByteArray("\x1b\x74\x00", 3)}) {
        row.replace(command, QByteArray());
    }
    return row;
}

}  // namespace

class TicketsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() {
        Log::setFilePath(m_dir.filePath("app_log.log"));
        // Set once before the tests, ahead of the first ticket.
        TicketPrinter::setCapabilitiesFile(
            QStringLiteral(PLATTIX_SOURCE_DIR "/assets/resources/capabilities.json"));
    }

    void settlementTicketMatchesItsGolden() {
        const QByteArray ticket = TicketPrinter::generateTicket(fixture(), "收银员小王");
        const QString golden = QStringLiteral(PLATTIX_TEST_DATA "/tickets/settlement.bin");
        // With the variable set, the golden file is rewritten from the current output and then
        // compared with itself. Such a run passes by design, so look over the changed file before
        // keeping it.
        if (qEnvironmentVariableIsSet("PLATTIX_WRITE_GOLDEN")) {
            QFile out(golden);
            out.open(QIODevice::WriteOnly);
            out.write(ticket);
        }
        QFile file(golden);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared as hex so that a mismatch shows readable bytes.
        QCOMPARE(ticket.toHex(), file.readAll().toHex());
    }

    void settlementTicketRows() {
        const QByteArray ticket = TicketPrinter::generateTicket(fixture(), "收银员小王");
        QVERIFY(ticket.startsWith(QByteArray("\x1b\x74\x00", 3)));
        // Title, nickname, header, the two lines, totals, pay time, remark, in that order.
        QVERIFY(inOrder(ticket, {gbk("结算单"),
                                 gbk("收银员小王"),
                                 gbk("品名"),
                                 gbk("【红烧牛肉面】"),
                                 " ",
                                 gbk("大碗，微辣加蛋"),
                                 "2.0",
                                 "28",
                                 "56.0",
                                 gbk("【"),
                                 "Cola",
                                 gbk("】"),
                                 " ",
                                 gbk("冰"),
                                 "30.0",
                                 gbk("订单金额："),
                                 "86",
                                 gbk("优惠："),
                                 "0.00",
                                 gbk("订单号"),
                                 ":",
                                 "202501050001",
                                 gbk("餐桌"),
                                 ":A3",
                                 gbk("用餐人数"),
                                 ":2",
                                 gbk("流水号"),
                                 ":0007",
                                 gbk("支付时间："),
                                 "2025/01/05 09:30:07",
                                 QByteArray(32, '-'),
                                 gbk("备注："),
                                 gbk("少辣")}));
        // The tail is exact: nothing may follow the cut command.
        QVERIFY(ticket.endsWith(QByteArray("\x1b\x64\x03") + kCut));
    }

    // An order without table, remark and the two ext fields, and with payStatus "0003", prints no
    // pay time, and its order number is the last row.
    void bareCounterOrderEndsWithTheOrderNumber() {
        OrderInf order = fixture();
        order.tableName.reset();
        order.ext2.reset();
        order.ext3.reset();
        order.orderDesc.reset();
        order.payStatus = "0003";
        const QByteArray ticket = TicketPrinter::generateTicket(order, "收银员小王");
        const qsizetype number = ticket.lastIndexOf(QByteArray("202501050001"));
        // Takes everything from the last order number to the end, so an extra row or an empty
        // label after it would fail the comparison.
        QCOMPARE(ticket.mid(number), QByteArray("202501050001\n") + QByteArray("\x1b\x64\x03") + kCut);
        QVERIFY(!ticket.contains(gbk("支付时间：")));
        QVERIFY(!ticket.contains(gbk("餐桌:")));
    }

    void lineWithoutSkuStillPrints() {
        OrderInf order = fixture();
        // A reference into the order's own list, so the changes below reach the ticket.
        auto& line = order.orderDetailList->front();
        line.goodsSuk.reset();
        line.goodsAttrs.reset();
        // The variant name has two sources. With the goodsSuk record gone, it is read from this
        // JSON text, and once that is gone too the line still prints the dish name alone.
        line.goodsSukVO = R"({"skuName":"小碗"})";
        QVERIFY(inOrder(TicketPrinter::generateTicket(order, ""), {gbk("【红烧牛肉面】"), " ", gbk("小碗")}));
        line.goodsSukVO.reset();
        QVERIFY(TicketPrinter::generateTicket(order, "").contains(gbk("【红烧牛肉面】")));
    }

    // An empty variant name is not the same as no variant: the first still prints the space after
    // the dish name, the second prints nothing.
    void variantNameFollowsTheDishAfterASpace_data() {
        QTest::addColumn<QString>("record");  // "sku", "json" or "none"
        QTest::addColumn<QString>("skuName");
        QTest::addColumn<QString>("after");  // what follows "【name】" on the line
        QTest::newRow("variant with a name") << "sku"
                                             << "大碗"
                                             << " 大碗";
        QTest::newRow("variant with an empty name") << "sku"
                                                    << ""
                                                    << " ";
        QTest::newRow("variant as JSON text") << "json"
                                              << "小碗"
                                              << " 小碗";
        QTest::newRow("variant as JSON text, empty name") << "json"
                                                          << ""
                                                          << " ";
        QTest::newRow("no variant") << "none"
                                    << ""
                                    << "";
    }

    void variantNameFollowsTheDishAfterASpace() {
        QFETCH(QString, record);
        QFETCH(QString, skuName);
        QFETCH(QString, after);
        OrderInf order = fixture();
        auto& line = order.orderDetailList->front();
        line.goodsAttrs.reset();
        if (record == "sku") {
            line.goodsSuk->skuName = skuName.toStdString();
        } else {
            // Both "json" and "none" drop the record. The JSON text would otherwise not be what is
            // tested.
            line.goodsSuk.reset();
        }
        if (record == "json") {
            // The name goes into the JSON without escaping, so row values must not contain quotes
            // or backslashes.
            line.goodsSukVO = QString(R"({"skuName":"%1"})").arg(skuName).toStdString();
        }
        const QByteArray ticket = TicketPrinter::generateTicket(order, "收银员小王");
        const QByteArray name = gbk("【红烧牛肉面】");
        const qsizetype from = ticket.indexOf(name) + name.size();
        // indexOf gives -1 for a missing name, which makes from one less than the name's size. The
        // name is 14 bytes in GBK, so a miss gives 13 and fails here.
        QVERIFY(from >= name.size());
        // Takes the rest of the row including its line feed, so anything printed after the variant
        // name fails the test.
        QCOMPARE(printedText(ticket.mid(from, ticket.indexOf('\n', from) - from + 1)),
                 gbk(after.toUtf8().constData()) + "\n");
    }

    // GBK has no code for the emoji. The "?" replacing it sits directly against the Chinese bytes,
    // with no switch commands between, so it is expected as part of the same run.
    void unprintableCharacterPrintsAsAQuestionMark_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QByteArray>("printed");
        QTest::newRow("dish name") << "dish" << gbk("【") + "?" + gbk("牛肉面】");
        QTest::newRow("remark") << "remark" << gbk("备注：少辣") + "?";
        QTest::newRow("nickname") << "nickname" << gbk("小王") + "?";
        QTest::newRow("attribute") << "attribute" << gbk("，微辣") + "?" + gbk("加蛋");
    }

    void unprintableCharacterPrintsAsAQuestionMark() {
        QFETCH(QString, where);
        QFETCH(QByteArray, printed);
        QTemporaryDir dir;
        // The old path is captured before the switch below. The guard restores it even when a
        // QVERIFY returns early, and does so before dir is deleted, since it is declared later.
        const auto restore = qScopeGuard([before = Log::filePath()] { Log::setFilePath(before); });
        // A log of its own for each row, so the message counted at the end can't come from another
        // ticket.
        Log::setFilePath(dir.filePath("app_log.log"));
        OrderInf order = fixture();
        QString nickname = "小王";
        if (where == "dish") {
            order.orderDetailList->front().goodsName = "🍜牛肉面";
        } else if (where == "remark") {
            order.orderDesc = "少辣🍜";
        } else if (where == "nickname") {
            nickname += "🍜";
        } else {
            // Changes the first attribute only. The text of the next one follows the "?" in the
            // expected bytes, which shows that the replacement doesn't cut the list short.
            order.orderDetailList->front().goodsAttrs->front().valueName = "微辣🍜";
        }
        const QByteArray ticket = TicketPrinter::generateTicket(order, nickname);
        QVERIFY2(ticket.contains(printed), ticket.toHex().constData());
        // The rest of the ticket is all there.
        QVERIFY(inOrder(ticket, {gbk("结算单"), gbk("Cola"), gbk("订单号"), "202501050001"}));
        QVERIFY(ticket.endsWith(QByteArray("\x1b\x64\x03") + kCut));
        const QStringList named = testing::readAll(dir.filePath("app_log.log")).split('\n').filter("🍜");
        // One message per replaced character, naming both the original and its replacement.
        QCOMPARE(named.size(), 1);
        QVERIFY(named.front().contains("?"));
    }

    void priceTextWithWideCharactersStillPrints() {
        OrderInf order = fixture();
        order.orderDetailList->front().goodsAmt = "28元";
        const QByteArray ticket = TicketPrinter::generateTicket(order, "收银员小王");
        // Unlike the emoji case, ordinary ASCII before Chinese is followed by the switch commands.
        // The length is 2 + 2 + 3 = 7, given explicitly because the last byte is zero.
        QVERIFY(ticket.contains(QByteArray("28\x1c\x26\x1b\x74\x00", 7) + gbk("元")));
    }

    void dishReturnTicketWithAnEmojiPrints() {
        OrderInf order = fixture();
        // A copy: the return ticket takes its line as a separate argument, so the order's list
        // keeps the original dish.
        OrderDetail line = order.orderDetailList->front();
        line.goodsName = "面🍜";
        const QByteArray ticket = TicketPrinter::generateRefundTicket(order, line, "收银员小王");
        QVERIFY(ticket.contains(gbk("面") + "?"));
        QVERIFY(ticket.contains(gbk("操作员：收银员小王")));
    }

    void dishReturnTicket() {
        OrderInf order = fixture();
        OrderDetail line = order.orderDetailList->front();
        line.goodsName = "香辣小龙虾拌面";  // seven characters: three a line under "品名"
        const QByteArray ticket = TicketPrinter::generateRefundTicket(order, line, "收银员小王");
        QVERIFY(ticket.contains(gbk("退菜单")));
        QVERIFY(ticket.contains(gbk("香辣小")));
        QVERIFY(ticket.contains(gbk("龙虾拌")));
        // Seven characters wrap as 3 + 3 + 1. Finding the first three proves little by itself, so
        // this also rules out a fourth on the same line.
        QVERIFY(!ticket.contains(gbk("香辣小龙")));
        QVERIFY(ticket.contains(gbk("操作员：收银员小王")));
        QVERIFY(inOrder(ticket, {gbk("订单号："), "202501050001"}));
        // Ends at the feed after the order number, where a settlement ticket would go on to kCut.
        QVERIFY(ticket.endsWith(QByteArray("202501050001\n") + QByteArray("\x1b\x64\x03")));  // no cut
        QVERIFY(!ticket.contains(QByteArray("\x1d\x56\x30")));
    }

    // The settlement ticket shows the order's discount with two decimals.
    void settlementShowsTheDiscount_data() {
        QTest::addColumn<QString>("discount");  // JSON, "" for absent
        QTest::addColumn<QByteArray>("printed");
        QTest::newRow("absent") << "" << QByteArray("0.00");
        QTest::newRow("null") << "null" << QByteArray("0.00");
        QTest::newRow("zero") << "0" << QByteArray("0.00");
        QTest::newRow("integer") << "20" << QByteArray("20.00");
        QTest::newRow("real") << "19.9" << QByteArray("19.90");
        // The half cent rounds up: 14.505 becomes 14.51.
        QTest::newRow("cents rounded") << "14.505" << QByteArray("14.51");
    }

    void settlementShowsTheDiscount() {
        QFETCH(QString, discount);
        QFETCH(QByteArray, printed);
        OrderInf order = fixture();
        order.discountAmt = std::nullopt;
        // "" and "null" both leave the discount unset, which must print the same 0.00 as a real
        // zero.
        if (!discount.isEmpty() && discount != "null") {
            Num value;
            QVERIFY(parseDecimal(discount.toStdString(), value));
            order.discountAmt = value;
        }
        const QByteArray ticket = TicketPrinter::generateTicket(order, "收银员小王");
        // The line feed ties the amount to the end of its row. Without it, a value with extra
        // decimals such as 19.905 would still match "19.90".
        QVERIFY(inOrder(ticket, {gbk("优惠："), printed + "\n", gbk("订单号")}));
    }

    // A line carrying a count to take back prints what was taken back; without one, the line as it is.
    void dishReturnTicketShowsWhatWasReturned_data() {
        QTest::addColumn<double>("count");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QByteArray>("quantity");
        QTest::addColumn<QByteArray>("total");
        // The total is recomputed from the count and the price: 1 * 28 gives 28.0, and in the next
        // row 3 * 8.456 = 25.368 is rounded to 25.37.
        QTest::newRow("one of two") << 1.0 << "28" << QByteArray("1.0") << QByteArray("28.0");
        QTest::newRow("cents rounded") << 3.0 << "8.456" << QByteArray("3.0") << QByteArray("25.37");
        QTest::newRow("no count") << 0.0 << "28" << QByteArray("2.0") << QByteArray("56.0");
        // With a price that can't be read as a number no total can be computed, so the line's own
        // quantity and total are printed despite the count.
        QTest::newRow("price unreadable") << 1.0 << "28元" << QByteArray("2.0") << QByteArray("56.0");
    }

    void dishReturnTicketShowsWhatWasReturned() {
        QFETCH(double, count);
        QFETCH(QString, amount);
        QFETCH(QByteArray, quantity);
        QFETCH(QByteArray, total);
        OrderInf order = fixture();
        OrderDetail line = order.orderDetailList->front();
        // The "no count" row stores 0 here instead of leaving the field alone, so zero must be
        // treated as nothing to take back.
        line.minusGoodsSum = count;
        line.goodsAmt = amount.toStdString();
        const QByteArray ticket = TicketPrinter::generateRefundTicket(order, line, "收银员小王");
        // Only the first two bytes of the price are compared: "28" or "8.". For "28元" that stops
        // before the switch commands that precede the Chinese character. The dish name is cut to
        // three characters because it wraps there.
        QVERIFY(inOrder(ticket, {gbk("红烧牛"), quantity, gbk(amount.toUtf8().constData()).left(2), total}));
    }
};

PLATTIX_TEST_MAIN(TicketsTest)
#include "tst_tickets.moc"
