#pragma once

#include "CapabilityProfile.h"
#include "PosStyles.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// A generator failure: the message says what is wrong; nothing was produced.
class EscPosError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A row cell that only looks at its text: what the ticket builders hand over without copying.
struct PosCell {
    QStringView text;
    std::optional<QByteArrayView> textEncoded;
    bool containsChinese = false;
    int width = 2;
    const PosStyles* styles = nullptr;  // null: the default style
};

// ESC/POS bytes for a 58 mm receipt printer. Remembers the style it has sent and repeats a style
// command only when the style changes; one generator serves one ticket.
class Generator {
public:
    static constexpr int kWidthDots = 372;
    static constexpr int kCharsPerLine = 32;
    static constexpr int kColumnGap = 5;

    Generator(PaperSize paperSize, CapabilityProfile profile);

    QByteArray setGlobalCodeTable(const QString& name);
    QByteArray text(const QString& text, const PosStyles& styles = {}, bool containsChinese = false);
    QByteArray row(const std::vector<PosColumn>& columns);
    QByteArray hr();
    QByteArray feed(int n);
    QByteArray emptyLines(int n);
    QByteArray cut();
    QByteArray setStyles(const PosStyles& styles, bool isKanji = false);

    // The same, appended to one buffer: no intermediate byte lists, no copies of the texts.
    void appendText(std::string& out, QStringView text, const PosStyles& styles = {},
                    bool containsChinese = false);
    void appendRow(std::string& out, std::span<const PosCell> cells);
    void appendHr(std::string& out);
    static void appendFeed(std::string& out, int n);
    static void appendEmptyLines(std::string& out, int n);
    static void appendCut(std::string& out);

    static constexpr double _colIndToPosition(int colInd) {
        return colInd == 0 ? 0.0 : double(kWidthDots) * colInd / 12 - 1;
    }
    static constexpr int _getCharsPerLine(const PosStyles&) { return kCharsPerLine; }
    static constexpr double _getCharWidth(const PosStyles& styles) {
        return double(kWidthDots) / kCharsPerLine * styles.width;
    }
    QByteArray _encode(const QString& text, bool isKanji = false) const;
    static void _getLexemes(const QString& text, std::vector<QString>& runs, std::vector<bool>& chinese);

    // The characters of Chinese texts the printer cannot print, each once, in the order met; each was
    // sent as "?".
    const QString& replacedCharacters() const { return m_replaced; }

private:
    void _text(std::string& out, std::string_view encoded, const PosStyles& styles, std::optional<int> colInd,
               int colWidth, bool isKanji);
    int styleBlock(char* buf, const PosStyles& styles, bool isKanji);
    void _mixedKanji(std::string& out, QStringView text, const PosStyles& styles, std::optional<int> colInd,
                     int colWidth);
    void _piece(std::string& out, QStringView text, const PosStyles& styles, std::optional<int> colInd,
                int colWidth, bool isKanji);
    void rowOnce(std::string& out, std::span<const PosCell> cells);
    // Runs a write; on a failure the buffer and the style record are as they were.
    template <typename Write>
    void atomically(std::string& out, Write&& write);

    CapabilityProfile m_profile;
    PosStyles m_styles;
    std::optional<QString> m_globalCodeTable;
    int m_globalCodeId = 0;
    std::string m_scratch;
    QString m_replaced;
};
