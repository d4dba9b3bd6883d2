/*
 * Checks the bytes a receipt generator produces for 58 mm paper: styles, rows of columns,
 * wrapping, feeds, errors and Chinese text. A Generator remembers the style it has sent and leaves
 * out settings such as bold that are already on, so the order of calls on it matters and each test
 * starts with a new one from ticketGenerator(). Chinese text is encoded as GBK with "?" for what
 * does not fit, while other text has to be Latin-1 after a few replacements.
 */
#include "utils/esc_pos/Gbk.h"
#include "utils/esc_pos/Generator.h"

#include <QStringEncoder>
#include <QTest>

namespace {

// Loaded once and kept for the whole run, so the reference handed to a Generator stays valid. The
// profile lists utf8 under 0, which is why the expected bytes below select table 0.
const CapabilityProfile& profile() {
    static const CapabilityProfile loaded =
        CapabilityProfile::fromJson(R"({"profiles":{"default":{"codePages":{"0":"utf8","16":"CP1252"}}}})");
    return loaded;
}

Generator ticketGenerator() {
    Generator generator(PaperSize::mm58, profile());
    generator.setGlobalCodeTable("utf8");
    return generator;
}

// Expected bytes come from Qt's encoder and not from the Gbk table, so a wrong table entry cannot
// confirm itself.
QByteArray gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

// Takes ints because a value such as 0xBD in a braced list of char would be a narrowing error; the
// cast keeps the low eight bits.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) {
        out += char(v);
    }
    return out;
}

// copyWith changes the named fields and keeps the rest, so the two styles below stay bold. They
// are built from this one and must come after it, since globals in one file are initialised in
// order.
const PosStyles bold = PosStyles().copyWith({.bold = true});
const PosStyles boldCentre = bold.copyWith({.align = PosAlign::center});
const PosStyles boldRight = bold.copyWith({.align = PosAlign::right});

// Four cells of 3 make up the 12 columns a row must add up to. The second field, unset here, takes
// bytes in place of the text; giving both is an error.
std::vector<PosColumn> header() {
    return {{"品名", std::nullopt, true, 3, bold},
            {"数量", std::nullopt, true, 3, boldCentre},
            {"单价", std::nullopt, true, 3, boldCentre},
            {"总价", std::nullopt, true, 3, boldRight}};
}

}  // namespace

class EscPosTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The title sends its whole style; in the size byte 0x11 the high half doubles the width and
    // the low half the height. The separator comes from the same generator, so it has to put back
    // left alignment, normal size and non-Kanji mode before its 32 dashes.
    void titleLineAndSeparator() {
        Generator g = ticketGenerator();
        const PosStyles title = PosStyles().copyWith(
            {.align = PosAlign::center, .fontType = PosFontType::fontA, .height = 2, .width = 2});
        QCOMPARE(g.text("结算单", title, true),
                 bytes({0x1B, 0x24, 0,    0,    0x1B, 0x61, 0x31, 0x1B, 0x4D, 0x01, 0x1D, 0x21, 0x11,
                        0x1C, 0x26, 0x1B, 0x74, 0,    0xBD, 0xE1, 0xCB, 0xE3, 0xB5, 0xA5, 0x0A}));
        QCOMPARE(g.hr(),
                 bytes({0x1B, 0x24, 0, 0, 0x1B, 0x61, 0x30, 0x1D, 0x21, 0x00, 0x1C, 0x2E, 0x1B, 0x74, 0}) +
                     QByteArray(32, '-') + "\n");
    }

    void headerCellsSitOnTheGrid() {
        Generator g = ticketGenerator();
        const QByteArray row = g.row(header());
        qsizetype at = 0;
        // Positions go out low byte first: 0, 0x71 = 113, 0xCE = 206 and 0x40 + 256 = 320 dots.
        // The two centred cells hold texts of equal length, so the 93 dots between them are three
        // grid columns of 31.
        for (const QByteArray& position :
             {bytes({0x1B, 0x24, 0x00, 0x00}), bytes({0x1B, 0x24, 0x71, 0x00}),
              bytes({0x1B, 0x24, 0xCE, 0x00}), bytes({0x1B, 0x24, 0x40, 0x01})}) {
            // Searching on from one past the last hit demands the positions in column order; a
            // missing one gives -1 and fails.
            const qsizetype found = row.indexOf(position, at);
            QVERIFY2(found >= at, position.toHex().constData());
            at = found + 1;
        }
        // Bold is switched on once; Kanji and the code table come with every piece.
        QCOMPARE(row.count(bytes({0x1B, 0x45, 0x01})), 1);
        QCOMPARE(row.count(bytes({0x1C, 0x26})), 4);
        QCOMPARE(row.count(bytes({0x1B, 0x74, 0x00})), 4);
        QVERIFY(row.endsWith("\n"));
    }

    void centredNumberPosition() {
        Generator g = ticketGenerator();
        const PosStyles tall = PosStyles().copyWith({.align = PosAlign::center, .height = 2});
        const QByteArray row = g.row({{".", std::nullopt, true, 3, {}},
                                      {"2.0", std::nullopt, false, 3, tall},
                                      {"12.5", std::nullopt, false, 3, tall},
                                      {"25.0", std::nullopt, false, 3, tall}});
        // Cutting the fraction off would send 118, so this tells rounding from truncation.
        QVERIFY(row.contains(bytes({0x1B, 0x24, 119, 0x00})));  // 118.5625 rounded
    }

    // A Chinese character takes two of the line's 31 units, so 15 of them use 30 and a sixteenth
    // would need 32; the other 5 go on to the next line. The Latin cell, 3 columns wide, holds 7
    // characters and continues with HIJ.
    void longCellsContinueInTheirColumn() {
        Generator g = ticketGenerator();
        const QString twenty(20, QChar(0x83DC));  // 菜
        const QByteArray chinese = g.row({{twenty, std::nullopt, true, 12, {}}});
        const QByteArray gbkChar = QByteArray::fromHex("b2cb");
        const QList<QByteArray> lines = chinese.split('\n');
        QCOMPARE(lines.size(), 3);  // two lines and the empty tail
        QCOMPARE(lines[0].count(gbkChar), 15);
        QCOMPARE(lines[1].count(gbkChar), 5);

        Generator h = ticketGenerator();
        const QByteArray latin =
            h.row({{"ABCDEFGHIJ", std::nullopt, false, 3, {}}, {"x", std::nullopt, false, 9, {}}});
        const QList<QByteArray> parts = latin.split('\n');
        QVERIFY(parts[0].contains("ABCDEFG") && !parts[0].contains("ABCDEFGH"));
        QVERIFY(parts[1].contains("HIJ"));
        QVERIFY(!parts[1].contains("x"));  // the other cell prints empty on the continuation line
    }

    // The two output lists run in parallel, one flag per run, true where the run counts as
    // Chinese. Both surrogate halves of the emoji count as Chinese, so the pair stays together in
    // one run.
    void runsAlternateByUnit() {
        std::vector<QString> runs;
        std::vector<bool> chinese;
        Generator::_getLexemes(QString("A中文B") + QChar(0xD83D) + QChar(0xDE00), runs, chinese);
        QCOMPARE(runs, (std::vector<QString>{"A", "中文", "B", QString(QChar(0xD83D)) + QChar(0xDE00)}));
        QCOMPARE(chinese, (std::vector<bool>{false, true, false, true}));
    }

    // The feed count is sent as a single byte, so 256 and -1 yield nothing instead of a wrapped
    // count. cut() feeds five lines first, which moves the last print on before the paper is cut.
    void feedsAndCut() {
        Generator g = ticketGenerator();
        QCOMPARE(g.feed(256), QByteArray());
        QCOMPARE(g.feed(-1), QByteArray());
        QCOMPARE(g.feed(3), bytes({0x1B, 0x64, 0x03}));
        QCOMPARE(g.cut(), bytes({0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x1D, 0x56, 0x30}));
        QCOMPARE(g.emptyLines(2), QByteArray("\n\n"));
    }

    // Widths 0 and 12 add up to 12, so the width check alone can catch that row. Width 13 breaks
    // both rules and must report the width, so that check has to come before the sum. A second of
    // -1 means there is no second column.
    void failures_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("message");
        QTest::newRow("sum 11") << 5 << 6 << "Total columns width must be equal to 12";
        QTest::newRow("sum 13") << 6 << 7 << "Total columns width must be equal to 12";
        QTest::newRow("width 0") << 0 << 12 << "Column width must be between 1..12";
        QTest::newRow("width 13") << 13 << -1 << "Column width must be between 1..12";
    }

    void failures() {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, message);
        Generator g = ticketGenerator();
        std::vector<PosColumn> columns{{"a", std::nullopt, false, first, {}}};
        if (second >= 0) {
            columns.push_back({"b", std::nullopt, false, second, {}});
        }
        try {
            g.row(columns);
            QFAIL("no error");
        } catch (const EscPosError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
        // Nothing was recorded: the next line still sends its whole style.
        QVERIFY(g.text("x").contains(bytes({0x1C, 0x2E, 0x1B, 0x74, 0x00})));
    }

    // A cell may not carry both text and bytes, a code table has to be listed in the profile, and
    // an empty set of profiles is refused.
    void otherFailures() {
        Generator g = ticketGenerator();
        QVERIFY_THROWS_EXCEPTION(EscPosError, g.row({{"a", QByteArray("b"), false, 12, {}}}));
        QVERIFY_THROWS_EXCEPTION(EscPosError, g.text("中文"));  // not Latin-1 without the Chinese flag
        QVERIFY_THROWS_EXCEPTION(EscPosError, g.setGlobalCodeTable("CP999"));
        QVERIFY_THROWS_EXCEPTION(EscPosError, CapabilityProfile::fromJson(R"({"profiles":{}})"));
    }

    void replacementsAndEmptyChinese() {
        Generator g = ticketGenerator();
        const QByteArray line = g.text(QString("A") + QChar(0x2022) + "B");
        QVERIFY(line.endsWith("A.B\n"));
        // The curly apostrophe and the acute accent both become a plain apostrophe, the closing
        // guillemet a double quote and the no-break space a space.
        QCOMPARE(g._encode(QString(QChar(0x2019)) + QChar(0x00B4) + QChar(0x00BB) + QChar(0x00A0)),
                 QByteArray("''\" "));
        // An empty Chinese line or cell prints nothing, and does not fail.
        QVERIFY(g.text("", {}, true).endsWith("\n"));
        QVERIFY(g.row({{"", std::nullopt, true, 12, {}}}).endsWith("\n"));
        // The yen sign of GBK is the fullwidth one.
        QCOMPARE(g._encode(QString(QChar(0xFFE5)), true), QByteArray::fromHex("a3a4"));
    }

    // The checked-in table is GBK as Qt's encoder (ICU) has it, for every UTF-16 unit.
    void gbkTableMatchesQtsEncoder() {
        if (!QStringEncoder("GBK").isValid()) {
            QSKIP("this Qt has no GBK encoder to compare with");
        }
        int mismatches = 0;
        int encodable = 0;
        // The counter is wider than 16 bits because a uint16_t would wrap from 0xFFFF to 0 and the
        // loop would not end.
        for (uint32_t unit = 0; unit < 0x10000; ++unit) {
            const QChar c{char16_t(unit)};
            QStringEncoder encoder("GBK");  // a fresh one: its error flag stays set once raised
            const QByteArray encoded = encoder.encode(QStringView(&c, 1));
            // 0 stands for no code. A single byte is taken as it is, and two bytes are joined with
            // the first one high, so B2 CB becomes 0xB2CB.
            uint16_t expected = 0;
            // A lone high surrogate produces nothing yet: the encoder waits for its other half.
            if (!encoder.hasError() && !encoded.isEmpty()) {
                QVERIFY2(encoded.size() <= 2, qPrintable(QString::number(unit, 16)));
                expected = encoded.size() == 1 ? uchar(encoded[0])
                                               : uint16_t(uchar(encoded[0]) << 8 | uchar(encoded[1]));
                encodable += unit >= 0x80;
            }
            // The count goes up just when the codes differ, so every difference is counted but no
            // more than ten are printed.
            if (Gbk::code(char16_t(unit)) != expected && ++mismatches <= 10) {
                qWarning("U+%04X: table 0x%04X, encoder 0x%04X", unsigned(unit), Gbk::code(char16_t(unit)),
                         expected);
            }
        }
        QCOMPARE(mismatches, 0);
        qInfo("%d characters above ASCII encodable", encodable);
    }

    // replaced names the characters that became "?", each once and in order of appearance. An
    // emoji is two UTF-16 units but prints one "?", and so does a lone half.
    void unprintableCharactersPrintAsQuestionMarks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("printed");
        QTest::addColumn<QString>("replaced");
        QTest::newRow("emoji") << "牛肉面🍜" << gbk("牛肉面") + "?"
                               << "🍜";
        QTest::newRow("the same emoji twice, named once") << "🍜面🍜"
                                                          << "?" + gbk("面") + "?"
                                                          << "🍜";
        QTest::newRow("outside GBK") << "한식 菜" << QByteArray("??") << "한식";
        QTest::newRow("lone surrogate half")
            << QString("菜") + QChar(0xD83D) + "菜" << gbk("菜") + "?" + gbk("菜") << QString(QChar(0xD83D));
    }

    void unprintableCharactersPrintAsQuestionMarks() {
        QFETCH(QString, text);
        QFETCH(QByteArray, printed);
        QFETCH(QString, replaced);
        Generator g = ticketGenerator();
        const QByteArray line = g.text(text, {}, true);
        QVERIFY2(line.contains(printed), line.toHex().constData());
        QVERIFY(line.endsWith("\n"));
        QCOMPARE(g.replacedCharacters(), replaced);
        // Only Chinese texts are forgiving: a text given as Latin-1 must be Latin-1.
        QVERIFY_THROWS_EXCEPTION(EscPosError, g.text(text));
    }

    void aLongCellNeverCutsAnEmojiInTwo() {
        // 31 units a line: fourteen characters of two, the emoji's "?" of one, and the next one goes on.
        Generator g = ticketGenerator();
        const QString text = QString(14, QChar(0x83DC)) + "🍜" + QString(2, QChar(0x83DC));
        const QList<QByteArray> lines = g.row({{text, std::nullopt, true, 12, {}}}).split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith(gbk(QString(14, QChar(0x83DC)) + "?")));
        QVERIFY(lines[1].endsWith(gbk(QString(2, QChar(0x83DC)))));
        // A pair split at the wrap would leave a lone half on each line, and each half would print
        // its own "?".
        QVERIFY(!lines[1].contains('?'));
        QCOMPARE(g.replacedCharacters(), QString("🍜"));
    }
};

// Runs without a QCoreApplication, since these tests call the generator directly and need no event
// loop.
QTEST_APPLESS_MAIN(EscPosTest)
#include "tst_escpos.moc"
