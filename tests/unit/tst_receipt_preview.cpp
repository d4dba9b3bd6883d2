// The receipt preview: ESC/POS bytes drawn as the 58 mm printer prints them.
//
// Golden pictures live beside the golden tickets (tests/data/tickets/*.png), drawn from the stored bytes
// (settlement.bin; dish-return.bin is `plattix-ticket order.json --refund-line 0 --nickname 收银员小王`).
// After a deliberate change of the drawing, rewrite them with PLATTIX_WRITE_GOLDEN=1 (as for the golden
// tickets) and look at them.
// Every rendering is also saved under <test output>/receipts for people to look at.
#include "TestSupport.h"
#include "components/ReceiptPreviewItem.h"
#include "components/shell/Shell.h"
#include "utils/ReceiptRenderer.h"
#include "utils/TicketPrinter.h"
#include "utils/esc_pos/Gbk.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// PLATTIX_TEST_DATA has to be a string literal, because the preprocessor glues it to the literal
// beside it. The trailing slash lets callers append a bare file name.
const QString kTickets = QStringLiteral(PLATTIX_TEST_DATA "/tickets/");
const QString kNickname = QStringLiteral("收银员小王");

// Gives an empty array both for a file that cannot be opened and for one that has no bytes, so a
// caller that depends on the data has to check for emptiness itself, as matchesGoldenPicture_data
// does.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

OrderInf fixture() {
    return recordFromText<OrderInf>(readFile(kTickets + "order.json").toStdString());
}

// Builds the ticket afresh from order.json for the first order line alone; front() needs that list
// to hold at least one line. The golden comparison reads stored bytes instead, so a change in the
// ticket builder shows up in keepsEveryTextLine and not in the picture test.
QByteArray refundTicket() {
    const OrderInf order = fixture();
    return TicketPrinter::generateRefundTicket(order, order.orderDetailList->front(), kNickname);
}

// The bytes of GBK text in Kanji mode, spelled out so the test does not lean on the table under test.
const QByteArray kKanji("\x1c&");
// Two bytes that make one character only after kKanji has switched the stream to Kanji mode.
// Without that prefix each byte above 0x7F is read on its own, as the "unknown command" row shows,
// where 0xFA comes out as ú.
const QByteArray kZhong("\xd6\xd0", 2);  // 中

// qGray weighs the channels, so coloured dots can count as ink too: pure red (255, 0, 0) gives 87,
// which is below 128. The helpers built on this therefore see a red marker as well as black text.
bool dark(QRgb pixel) {
    return qGray(pixel) < 128;
}

// Finds the red of a marker and never a grey: in a grey dot the three channels are equal, so it
// cannot have red above 150 and green below 100 at once. Smoothed edges of black text thus raise
// no false match.
bool alarm(QRgb pixel) {
    return qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

// The smallest rectangle holding every dark pixel.
QRect ink(const QImage& picture) {
    // The scan lines are read as 32-bit QRgb values, so the picture is first brought to a 32-bit
    // format; pieces copied from a window grab may arrive in another one. inkBands and anyPixel
    // skip this step and need a 32-bit picture from their caller.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (dark(row[x])) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    // A picture without ink leaves the box null, so isValid() is false and its width and height
    // are 0. Tests use this to assert that a region is blank.
    return box;
}

// Runs of rows with ink, separated by at least one clean row.
int inkBands(const QImage& image) {
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const bool any = std::any_of(row, row + image.width(), dark);
        // Adds one only on the row where ink begins after a blank row. Rows blank, ink, ink,
        // blank, ink give 2. Two lines that touch merge into one band, and a glyph with a blank
        // row across it would count twice.
        bands += any && !inBand;
        inBand = any;
    }
    return bands;
}

bool anyPixel(const QImage& image, bool (*test)(QRgb)) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(row, row + image.width(), test)) {
            return true;
        }
    }
    return false;
}

QString save(const QImage& image, const QString& name) {
    const QString path = testing::outputDir("receipts") + "/" + name + ".png";
    image.save(path);
    return path;
}

// Pixels whose grey differs by more than a quarter of the scale; font rasterising may move a few.
double differingShare(const QImage& a, const QImage& b) {
    // Both pictures become one grey byte per dot, so they can be compared whatever their formats.
    // The loops take their bounds from the first picture only: the caller must have checked that
    // the sizes are equal and that neither picture is null, or the second would be read out of
    // range or the division would be by zero.
    const QImage left = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage right = b.convertToFormat(QImage::Format_Grayscale8);
    qint64 differing = 0;
    for (int y = 0; y < left.height(); ++y) {
        const uchar* p = left.constScanLine(y);
        const uchar* q = right.constScanLine(y);
        for (int x = 0; x < left.width(); ++x) {
            differing += std::abs(int(p[x]) - int(q[x])) > 64;
        }
    }
    // The share is taken over all dots, blank paper included. For a picture 384 dots wide and 1000
    // tall, the 1% that matchesGoldenPicture allows is 3840 dots.
    return double(differing) / (double(left.width()) * left.height());
}

// The line at or after from that holds the pieces in this order; -1 when none does.
int lineWith(const QStringList& lines, const QStringList& pieces, int from) {
    // When from lies past the last line the loop does not run and the result is -1, so a caller
    // may pass the index after the last match without checking it.
    for (int i = from; i < lines.size(); ++i) {
        qsizetype at = 0;
        bool all = true;
        for (const QString& piece : pieces) {
            at = lines[i].indexOf(piece, at);
            if (at < 0) {
                all = false;
                break;
            }
            // Moves past the piece just found so that the next one cannot match the same
            // characters. The row ".", "1.0", "30.0", "30.0" needs two separate "30.0" texts;
            // without this step a single one would satisfy both.
            at += piece.size();
        }
        if (all) {
            return i;
        }
    }
    return -1;
}

}  // namespace

// Each test feeds a byte stream to a ReceiptRenderer and checks what it exposes: the picture, the
// text lines, the markers for unreadable bytes, the number of cuts and whether the paper was cut
// off. Qt Test calls initTestCase first, and for a slot with a matching _data slot it runs the
// body once per row. The last test puts the same rendering on screen through ReceiptPreviewItem.
class ReceiptPreviewTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Everything shared by the process is set here, before any slot builds or draws a ticket: the
    // log path, the printer capabilities and the fonts. The log goes to the temporary directory,
    // which is removed with the test object.
    void initTestCase() {
        Log::setFilePath(m_dir.filePath("app_log.log"));
        TicketPrinter::setCapabilitiesFile(
            QStringLiteral(PLATTIX_SOURCE_DIR "/assets/resources/capabilities.json"));
        Shell::loadFonts();
        // The shipped font's monospaced face: goldens drawn with another font would not compare.
        QCOMPARE(ReceiptRenderer::fontFamily(), QString("WenQuanYi Micro Hei Mono"));
        // The name alone proves little, since Qt quietly substitutes another font for a family it
        // does not have. This check makes sure that loadFonts really registered the family.
        QVERIFY(QFontDatabase::hasFamily(ReceiptRenderer::fontFamily()));
    }

    void matchesGoldenPicture_data() {
        QTest::addColumn<QByteArray>("ticket");
        QTest::addColumn<int>("cuts");
        const QByteArray settlement = readFile(kTickets + "settlement.bin");
        const QByteArray dishReturn = readFile(kTickets + "dish-return.bin");
        // readFile returns nothing for a missing file, and an empty stream renders to a null
        // picture. Stopping here names the cause instead of leaving a confusing failure in the
        // comparison.
        QVERIFY(!settlement.isEmpty() && !dishReturn.isEmpty());
        QTest::newRow("settlement") << settlement << 1;
        QTest::newRow("dish-return") << dishReturn << 0;
    }
    void matchesGoldenPicture() {
        QFETCH(QByteArray, ticket);
        QFETCH(int, cuts);
        const ReceiptRenderer rendered(ticket);
        const QString name = QStringLiteral("receipt-%1").arg(QTest::currentDataTag());
        // Saved before any check, so that a failing run still leaves its picture to compare by
        // eye.
        save(rendered.image(), name);
        QCOMPARE(rendered.image().width(), ReceiptRenderer::kWidthDots);
        QVERIFY(rendered.markers().isEmpty());
        QCOMPARE(rendered.cuts(), cuts);
        QVERIFY(!rendered.truncated());

        const QString golden = kTickets + name + ".png";
        // Only the presence of the variable counts, so a value of 0 rewrites the pictures too. The
        // new file is then read back and compared like any other, and because PNG is lossless a
        // rewriting run finds no difference.
        if (qEnvironmentVariableIsSet("PLATTIX_WRITE_GOLDEN")) {
            QVERIFY(rendered.image().save(golden));
        }
        const QImage expected(golden);
        QVERIFY2(!expected.isNull(), qPrintable(golden));
        // Has to come before differingShare, which walks both pictures with the size of the first.
        QCOMPARE(rendered.image().size(), expected.size());
        const double share = differingShare(rendered.image(), expected);
        QVERIFY2(share <= 0.01, qPrintable(QStringLiteral("%1% of the pixels differ").arg(share * 100)));
    }

    // Every text the ticket builder put in comes back, line by line, in the order printed.
    void keepsEveryTextLine_data() {
        QTest::addColumn<QByteArray>("ticket");
        QTest::addColumn<QList<QStringList>>("expected");
        // A rule is 32 dashes because a plain Latin character is 12 dots wide and 32 × 12 = 384
        // fills the roll.
        const QString hr(32, u'-');
        // Each inner list holds the pieces of one printed line from left to right; the gaps
        // between them are not checked. The figures follow from order.json: 2.0 × 28 gives 56.0,
        // and with 30.0 for the second dish the order comes to 86.
        QTest::newRow("settlement") << TicketPrinter::generateTicket(fixture(), kNickname)
                                    << QList<QStringList>{{"结算单"},
                                                          {hr},
                                                          {kNickname},
                                                          {hr},
                                                          {"品名", "数量", "单价", "总价"},
                                                          {hr},
                                                          {"【红烧牛肉面】 大碗，微辣加蛋"},
                                                          {".", "2.0", "28", "56.0"},
                                                          {hr},
                                                          {"【Cola】 冰"},
                                                          {".", "1.0", "30.0", "30.0"},
                                                          {hr},
                                                          {hr},
                                                          {"订单金额：86"},
                                                          {"优惠：0.00"},
                                                          {"订单号:202501050001"},
                                                          {"餐桌:A3"},
                                                          {"用餐人数:2"},
                                                          {"流水号:0007"},
                                                          {"支付时间：2025/01/05 09:30:07"},
                                                          {hr},
                                                          {"备注：少辣"}};
        QTest::newRow("dish-return") << refundTicket()
                                     << QList<QStringList>{{"退菜单"},
                                                           {hr},
                                                           {"品名", "数量", "单价", "总价"},
                                                           {hr},
                                                           // the name wraps in its narrow cell
                                                           {"红烧牛", "2.0", "28", "56.0"},
                                                           {"肉面"},
                                                           {hr},
                                                           {"餐桌:A3"},
                                                           {"操作员：" + kNickname},
                                                           {"订单号：202501050001"}};
    }
    void keepsEveryTextLine() {
        QFETCH(QByteArray, ticket);
        QFETCH(QList<QStringList>, expected);
        const ReceiptRenderer rendered(ticket);
        int at = 0;
        for (const QStringList& pieces : expected) {
            const int found = lineWith(rendered.lines(), pieces, at);
            QVERIFY2(found >= 0, qPrintable(pieces.join(" … ") + " not after line " + QString::number(at) +
                                            " of:\n" + rendered.lines().join('\n')));
            // Searching on from the next line makes repeated texts count one by one: the seven
            // rules of the settlement ticket must be seven separate lines in the right places.
            // Lines that are not expected may still stand in between.
            at = found + 1;
        }
        // Whole lines stay whole: the texts that are a line of their own are one line each.
        QVERIFY(rendered.lines().contains(expected.first().first()));
        // contains() on a string list compares whole strings, whereas lineWith accepts other text
        // around a piece. A title split over two lines, or one with padding kept in the text,
        // would fail here.
        QVERIFY(rendered.lines().contains(expected.last().first()));
    }

    // A ticket of many dishes: every one is there, and it still fits the paper shown.
    void longTicketKeepsEveryDish() {
        // The long order is made by copying the first line of the fixture 150 times at JSON level,
        // so each copy has all the fields the reader asks for. Only the name and ind are changed,
        // which makes every dish recognisable.
        QJsonObject order = QJsonDocument::fromJson(readFile(kTickets + "order.json")).object();
        const QJsonObject first = order["orderDetailList"].toArray().first().toObject();
        QJsonArray lines;
        for (int i = 0; i < 150; ++i) {
            QJsonObject line = first;
            line["goodsName"] = QStringLiteral("菜品%1").arg(i);
            line["ind"] = i + 1;
            lines.append(line);
        }
        order["orderDetailList"] = lines;
        const QByteArray ticket = TicketPrinter::generateTicket(
            recordFromText<OrderInf>(QJsonDocument(order).toJson().toStdString()), kNickname);
        const ReceiptRenderer rendered(ticket);
        QVERIFY(!rendered.truncated());
        QVERIFY(rendered.markers().isEmpty());
        int at = 0;
        for (int i = 0; i < 150; ++i) {
            // The closing bracket belongs to the pattern: without it dish 1 would also match dish
            // 10. As the names differ, the search may start again at the line just found.
            at = lineWith(rendered.lines(), {QStringLiteral("【菜品%1】 大碗").arg(i)}, at);
            QVERIFY2(at >= 0, qPrintable(QString::number(i)));
        }
        save(rendered.image(), "receipt-long");
    }

    // Magnified characters are that many times as wide and tall as plain ones.
    void magnifies_data() {
        // GS ! holds the width in its high four bits and the height in its low four, each less
        // one: 0x11 is 2 × 2, 0x10 is wide, 0x01 is tall and 0x22 is 3 × 3. ESC ! uses single bits
        // instead, 0x20 for double width and 0x10 for double height, so 0x30 sets both.
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("across");
        QTest::addColumn<int>("down");
        QTest::newRow("plain") << QByteArray() << 1 << 1;
        QTest::newRow("GS ! double") << QByteArray("\x1d!\x11") << 2 << 2;
        QTest::newRow("GS ! tall") << QByteArray("\x1d!\x01") << 1 << 2;
        QTest::newRow("GS ! wide") << QByteArray("\x1d!\x10") << 2 << 1;
        QTest::newRow("GS ! triple") << QByteArray("\x1d!\x22") << 3 << 3;
        QTest::newRow("ESC ! double") << QByteArray("\x1b!\x30") << 2 << 2;
    }
    void magnifies() {
        QFETCH(QByteArray, mode);
        QFETCH(int, across);
        QFETCH(int, down);
        // The plain text is measured in the same run, so the expected size needs no fixed glyph
        // dimensions and follows the font.
        const QRect plain = ink(ReceiptRenderer(kKanji + kZhong + kZhong + "\n").image());
        const ReceiptRenderer rendered(mode + kKanji + kZhong + kZhong + "\n");
        const QRect big = ink(rendered.image());
        save(rendered.image(), QStringLiteral("magnified-%1x%2").arg(across).arg(down));
        // Guards the two comparisons below: if nothing were drawn, both boxes would be 0 by 0 and
        // every magnification would seem right.
        QVERIFY(plain.height() > 12);
        // Two glyphs side by side: the gap between them grows with them, so the box scales as a whole.
        QVERIFY2(std::abs(big.width() - across * plain.width()) <= across * 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(big.width()).arg(plain.width())));
        QVERIFY2(std::abs(big.height() - down * plain.height()) <= down * 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(big.height()).arg(plain.height())));
        QCOMPARE(rendered.lines(), QStringList{"中中"});
    }

    // The expected centres come from glyphs 24 dots wide. Two of them span 48 dots, so their
    // centre is 24 at the left and 384 - 24 = 360 at the right. In the mid-line row one more glyph
    // stands before the command, making 72 dots with the centre at 36. The rows also cover both
    // forms of the argument, the digit '1' and the plain byte 2.
    void aligns_data() {
        QTest::addColumn<QByteArray>("align");
        QTest::addColumn<int>("centre");
        // Octal escapes below: a hex escape would swallow the letters after it.
        QTest::newRow("left") << QByteArray("\033a0") << 24;
        QTest::newRow("centre") << QByteArray("\033a1") << ReceiptRenderer::kWidthDots / 2;
        QTest::newRow("right") << QByteArray("\033a\002") << ReceiptRenderer::kWidthDots - 24;
        // Alignment counts where a line starts: this line stays left, the next is centred.
        QTest::newRow("mid-line") << kKanji + kZhong + "\033a1" << 36;
    }
    void aligns() {
        QFETCH(QByteArray, align);
        QFETCH(int, centre);
        const QRect box = ink(ReceiptRenderer(align + kKanji + kZhong + kZhong + "\n").image());
        // The three dots of slack cover the blank margins inside the glyph cells, which need not
        // be equal on both sides.
        QVERIFY2(std::abs(box.center().x() - centre) <= 3, qPrintable(QString::number(box.center().x())));
    }

    // ESC $ puts a cell at its dot; the text layer reads the jump as spaces.
    void placesAtAbsolutePosition() {
        // The length is given because the stream holds a zero byte, which would end it early as a
        // C string. The position is sent low byte first: 0 + 1 × 256 = 256 dots. So A fills
        // columns 0 to 11, B starts at 256, and all between must be blank.
        const ReceiptRenderer rendered(QByteArray("A\033$\000\001B\n", 7));
        const QImage& image = rendered.image();
        QVERIFY(ink(image.copy(0, 0, 12, image.height())).isValid());
        QVERIFY(!ink(image.copy(12, 0, 256 - 12, image.height())).isValid());
        QVERIFY(ink(image.copy(256, 0, 12, image.height())).isValid());
        QCOMPARE(rendered.lines().size(), 1);
        QVERIFY(rendered.lines().first().startsWith("A  "));
        QVERIFY(rendered.lines().first().endsWith(" B"));
    }

    // Lines never run into each other, whatever their size and the line spacing.
    void linesStayApart_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("lines");
        // inkBands counts one band per line only if no blank row runs through the line. The
        // upright stroke of 中 spans its full height and closes such gaps, while the tail of the g
        // reaches down towards the next line, where an overlap would show first.
        const QByteArray line = kKanji + kZhong + "Ag\n";
        QTest::newRow("plain") << line + line + line << 3;
        QTest::newRow("double") << QByteArray("\x1d!\x11") + line + line + line << 3;
        // The command that returns to normal size ends in a zero byte, so its length of 3 must be
        // stated or the argument would be lost.
        QTest::newRow("mixed") << line + "\x1d!\x11" + line + QByteArray("\x1d!\x00", 3) + line << 3;
        QTest::newRow("tall figures") << QByteArray::fromHex("1d2101") + "2.0\n" + line << 2;
        // A line spacing of 0 asks for no advance at all; the lines must still be moved apart by
        // the height of their glyphs.
        QTest::newRow("ESC 3 0") << QByteArray::fromHex("1b3300") + line + line << 2;
        QTest::newRow("font B") << QByteArray::fromHex("1b4d01") + "Ag\nAg\nAg\n" << 3;
    }
    void linesStayApart() {
        QFETCH(QByteArray, stream);
        QFETCH(int, lines);
        const ReceiptRenderer rendered(stream);
        QCOMPARE(inkBands(rendered.image()), lines);
        // A blank dot row above every line: none is cut at the top of the paper.
        QVERIFY(ink(rendered.image()).top() > 0);
    }

    void cutIsADashedLine() {
        const ReceiptRenderer rendered(kKanji + kZhong + "\n\x1dV0");
        QCOMPARE(rendered.cuts(), 1);
        const QImage& image = rendered.image();
        // The last rows hold a line of dashes across the roll: dark for about 4 of every 7 dots.
        bool found = false;
        // Only the bottom 12 rows are searched, and one matching row is enough. With 4 dark dots
        // in 7, a row of 384 has about 219, inside the limits of 128 and 288, and about 55 dashes,
        // well over 20. A solid line fails on both counts, and a row of text at the bottom is
        // unlikely to pass.
        for (int y = image.height() - 1; y >= image.height() - 12 && !found; --y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            const auto darkDots = std::count_if(row, row + image.width(), dark);
            int runs = 0;
            for (int x = 1; x < image.width(); ++x) {
                runs += dark(row[x]) && !dark(row[x - 1]);
            }
            found = darkDots > image.width() / 3 && darkDots < image.width() * 3 / 4 && runs > 20;
        }
        QVERIFY(found);
        save(image, "cut");
    }

    // The rows sit at the edges of the encoding: the first two-byte code, the code right after the
    // unused trail byte 0x7F, where a table index has to skip one, and a single byte above 0x7F
    // for the euro sign. The mixed row uses octal because the letter b after a hex escape would be
    // taken as one of its digits.
    void decodesGbk_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("first code") << QByteArray("\x81\x40") << QString(u'\x4e02');
        QTest::newRow("after 0x7f") << QByteArray("\x81\x80") << QString(u'\x4e90');
        QTest::newRow("中文") << QByteArray("\xd6\xd0\xce\xc4") << QString("中文");
        QTest::newRow("fullwidth yen") << QByteArray("\xa3\xa4") << QString("￥");
        QTest::newRow("euro") << QByteArray("\x80") << QString("€");
        QTest::newRow("mixed") << QByteArray("a\260\241b") << QString("a啊b");
    }
    void decodesGbk() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const ReceiptRenderer rendered(kKanji + bytes + "\n");
        QCOMPARE(rendered.lines(), QStringList{text});
        QVERIFY(rendered.markers().isEmpty());
        // The two directions of the table agree.
        for (const QChar c : text) {
            QCOMPARE(Gbk::unit(Gbk::code(c.unicode())), c.unicode());
        }
    }

    // Every two-byte code the table has comes back to itself through the encoder.
    void gbkDecodesWhatItEncodes() {
        // 126 lead bytes times 190 trail bytes, which is 191 less the unused 0x7F, makes 23940
        // codes. Since each unit must encode back to the very code it came from, no two codes can
        // share a character. The last three checks step just outside the table: trail too low,
        // lead too high, trail too high.
        int codes = 0;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const uint16_t code = uint16_t(lead << 8 | trail);
                const char16_t unit = Gbk::unit(code);
                QCOMPARE(unit == 0, trail == 0x7F);
                if (unit != 0) {
                    QCOMPARE(Gbk::code(unit), code);
                    ++codes;
                }
            }
        }
        QCOMPARE(codes, 126 * 190);
        QCOMPARE(Gbk::unit(0x813F), char16_t(0));
        QCOMPARE(Gbk::unit(0xFF40), char16_t(0));
        QCOMPARE(Gbk::unit(0x81FF), char16_t(0));
    }

    // What the printer would not understand shows as a marker; nothing is read past the end.
    void marksWhatItCannotRead_data() {
        // Each row gives the stream, the bytes the first marker must hold and the text that
        // remains. An unknown command is marked by its two command bytes alone and its arguments
        // are read on as data, which is why 0xFA still prints as ú. A command cut short is marked
        // with all the bytes left: ESC $ 0x10 lacks its high byte, so the marker covers three
        // bytes from offset 2.
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArray>("marked");
        QTest::addColumn<QStringList>("lines");
        // Octal escapes: a hex escape would swallow the letters after it.
        QTest::newRow("unknown command")
            << QByteArray("A\033p\000\031\372B\n", 8) << QByteArray("\033p") << QStringList{"AúB"};
        QTest::newRow("control byte") << QByteArray("A\007B\n") << QByteArray("\007") << QStringList{"AB"};
        QTest::newRow("ESC at the end") << QByteArray("AB\x1b") << QByteArray("\x1b") << QStringList{"AB"};
        QTest::newRow("ESC $ cut short")
            << QByteArray("AB\x1b$\x10") << QByteArray("\x1b$\x10") << QStringList{"AB"};
        QTest::newRow("GS ! cut short")
            << QByteArray("AB\n\x1d!") << QByteArray("\x1d!") << QStringList{"AB"};
        QTest::newRow("GS V A cut short")
            << QByteArray("AB\n\x1dVA") << QByteArray("\x1dVA") << QStringList{"AB"};
        QTest::newRow("unknown cut mode")
            << QByteArray("AB\n\x1dV\x07") << QByteArray("\x1dV\x07") << QStringList{"AB"};
        QTest::newRow("lead byte at the end") << kKanji + "AB\xb0" << QByteArray("\xb0") << QStringList{"AB"};
        // A lead byte must not take the line feed as its second half, or the two lines would run
        // together as one.
        QTest::newRow("lead byte before a line feed") << kKanji + "A\xb0\nB\n"
                                                      << QByteArray("\xb0") << QStringList{"A", "B"};
        // The table itself has a character for this code, as gbkDecodesWhatItEncodes shows, yet
        // the renderer marks it: the area is left to the user and has no standard glyph.
        QTest::newRow("user-defined GBK") << kKanji + "A\252\241B\n"
                                          << QByteArray("\252\241") << QStringList{"AB"};
        QTest::newRow("C1 outside Kanji")
            << QByteArray("A\205B\n") << QByteArray("\205") << QStringList{"AB"};
        QTest::newRow("unknown FS") << QByteArray("A\034C\n") << QByteArray("\034C") << QStringList{"A"};
    }
    void marksWhatItCannotRead() {
        QFETCH(QByteArray, stream);
        QFETCH(QByteArray, marked);
        QFETCH(QStringList, lines);
        const ReceiptRenderer rendered(stream);
        QVERIFY(!rendered.markers().isEmpty());
        QCOMPARE(rendered.markers().first().bytes, marked);
        // The offset has to point at the marked bytes in the original stream, so that a reader can
        // find them in a dump.
        QCOMPARE(stream.mid(rendered.markers().first().offset, marked.size()), marked);
        QCOMPARE(rendered.lines(), lines);
        QVERIFY(anyPixel(rendered.image(), alarm));
        save(rendered.image(), QStringLiteral("marked-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    }

    // Streams of random bytes and command pieces: no crash, every marker names bytes that are really
    // there, and every marker is drawn.
    void survivesRandomStreams() {
        // The pieces include bare ESC, GS and FS bytes, so whatever random byte follows becomes
        // their command, and command starts whose arguments are then random. Purely random bytes
        // would seldom reach those paths.
        static const QList<QByteArray> pieces = {
            "\033",  "\035",  "\034",  "\033@", "\033t", "\033$", "\033a", "\033!", "\033M",    "\033d",
            "\0333", "\033J", "\035V", "\035!", "\034&", "\034.", "\n",    "\t",    "\326\320", "AB"};
        // The seed is fixed, so every run produces the same streams and a failure can be repeated.
        QRandomGenerator random(20250105);
        for (int round = 0; round < 3000; ++round) {
            QByteArray stream;
            const int length = int(random.bounded(300));
            while (stream.size() < length) {
                if (random.bounded(3) == 0) {
                    stream += pieces[random.bounded(pieces.size())];
                } else {
                    stream += char(random.bounded(256));
                }
            }
            const ReceiptRenderer rendered(stream);
            // Any stream with at least one byte must give a picture, even if it prints nothing;
            // only an empty one gives a null picture.
            QCOMPARE(rendered.image().isNull(), stream.isEmpty());
            if (stream.isEmpty()) {
                continue;
            }
            QCOMPARE(rendered.image().width(), ReceiptRenderer::kWidthDots);
            QVERIFY(rendered.image().height() <= ReceiptRenderer::kMaxHeightDots);
            for (const ReceiptRenderer::Marker& marker : rendered.markers()) {
                QVERIFY(marker.offset >= 0 && marker.offset + marker.bytes.size() <= stream.size());
                QCOMPARE(stream.mid(marker.offset, marker.bytes.size()), marker.bytes);
            }
            // A picture cut at the maximum height is left out, because its markers may all lie
            // below the part that is shown. On failure the stream is printed in hex for replay.
            if (!rendered.markers().isEmpty() && !rendered.truncated()) {
                QVERIFY2(anyPixel(rendered.image(), alarm), stream.toHex().constData());
            }
            if (round < 3) {
                save(rendered.image(), QStringLiteral("random-%1").arg(round));
            }
        }
    }

    // Feeds that ask for kilometres of paper stop at what is shown.
    void endlessFeedIsCut() {
        // An octal escape ends after three digits, so the second 3 is the command letter. Each
        // feed asks for 255 × 255 = 65025 dots, and a thousand of them for about 65 million, or
        // some 8 km at 8 dots per millimetre. The text after them lies past the end of the paper
        // and so must be absent from lines().
        QByteArray stream("\0333\377");  // line spacing 255 dots
        for (int i = 0; i < 1000; ++i) {
            stream += "\033d\377";  // feed 255 lines
        }
        stream += "AB\n";
        const ReceiptRenderer rendered(stream);
        QVERIFY(rendered.truncated());
        QCOMPARE(rendered.image().height(), ReceiptRenderer::kMaxHeightDots);
        QVERIFY(rendered.lines().isEmpty());
    }

    void emptyStreamHasNoImage() {
        // The braces matter: with parentheses this would declare a function and not an object.
        const ReceiptRenderer rendered{QByteArray()};
        QVERIFY(rendered.image().isNull());
        QVERIFY(rendered.lines().isEmpty());
        QVERIFY(rendered.markers().isEmpty());
    }

    void previewItem() {
        // Declared before the item so that it is destroyed after it; an object created from QML
        // must not outlive its engine.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Plattix\nReceiptPreviewItem { width: 192 }", QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto* item = qobject_cast<ReceiptPreviewItem*>(object.get());
        QVERIFY(item);
        QVERIFY(item->isEmpty());
        QCOMPARE(item->implicitWidth(), qreal(ReceiptRenderer::kWidthDots));
        QVERIFY(item->implicitHeight() > 0);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QString("小票预览"));

        QQuickWindow window;
        window.setColor(QColor(0xee, 0xee, 0xee));
        item->setParentItem(window.contentItem());
        // Once the height is set explicitly the item no longer follows its implicit height, so it
        // has to be set again after each ticket change, as is done further down before the second
        // grab.
        item->setHeight(item->implicitHeight());
        window.resize(192, int(item->implicitHeight()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        save(window.grabWindow(), "preview-item-empty");

        QSignalSpy changed(item, &ReceiptPreviewItem::ticketChanged);
        const QByteArray ticket = readFile(kTickets + "settlement.bin");
        item->setTicket(ticket);
        // The second call passes an equal ticket and must stay silent: the spy counts one change
        // here and a second only when the ticket is cleared.
        item->setTicket(ticket);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!item->isEmpty());
        // Half the printer's width: half its height, the paper's proportions kept.
        QCOMPARE(item->implicitHeight(), item->image().height() / 2.0);
        QVERIFY(item->lines().contains("订单号:202501050001"));
        QCOMPARE(accessible->text(QAccessible::Name), QString("小票预览"));
        item->setWidth(384);
        QCOMPARE(item->implicitHeight(), qreal(item->image().height()));
        item->setWidth(192);

        item->setHeight(item->implicitHeight());
        window.resize(192, int(item->implicitHeight()));
        const QImage shown = window.grabWindow();
        save(shown, "preview-item");
        // The title's double-size glyphs at the top, the cut's dashes at the bottom.
        QVERIFY(ink(shown.copy(0, 0, 192, 30)).isValid());
        // At half scale these 8 rows stand for the last 16 dots of the receipt, where the dashes
        // of the cut are drawn.
        QVERIFY(ink(shown.copy(0, shown.height() - 8, 192, 8)).isValid());

        item->setTicket(QByteArray());
        QVERIFY(item->isEmpty());
        QCOMPARE(changed.count(), 2);
        // The window is destroyed before object, which owns the item, so the item is taken out of
        // the scene first.
        item->setParentItem(nullptr);
    }
};

PLATTIX_TEST_MAIN(ReceiptPreviewTest)
#include "tst_receipt_preview.moc"
