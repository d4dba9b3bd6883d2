#pragma once

#include "CapabilityProfile.h"
#include "PosStyles.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

// A generator failure: the message says what is wrong; nothing was produced.
class EscPosError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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

    // The same, appended to one buffer (no intermediate byte lists).
    void appendText(QByteArray& out, const QString& text, const PosStyles& styles = {},
                    bool containsChinese = false);
    void appendRow(QByteArray& out, const std::vector<PosColumn>& columns);
    void appendHr(QByteArray& out);

    static double _colIndToPosition(int colInd);
    static double _getCharWidth(const PosStyles& styles);
    static int _getCharsPerLine(const PosStyles& styles);
    QByteArray _encode(const QString& text, bool isKanji = false) const;
    static void _getLexemes(const QString& text, std::vector<QString>& runs, std::vector<bool>& chinese);

private:
    void _text(QByteArray& out, const QByteArray& encoded, const PosStyles& styles, std::optional<int> colInd,
               int colWidth, bool isKanji);
    void _styles(QByteArray& out, const PosStyles& styles, bool isKanji);
    int styleBlock(char* buf, const PosStyles& styles, bool isKanji);
    void _mixedKanji(QByteArray& out, QStringView text, const PosStyles& styles, std::optional<int> colInd,
                     int colWidth);
    void _piece(QByteArray& out, QStringView text, const PosStyles& styles, std::optional<int> colInd,
                int colWidth, bool isKanji);
    void rowOnce(QByteArray& out, const std::vector<PosColumn>& columns);

    CapabilityProfile m_profile;
    PosStyles m_styles;
    std::optional<QString> m_globalCodeTable;
    int m_globalCodeId = 0;
};
