#pragma once

#include <QString>

#include <optional>

enum class PosAlign { left, center, right };
enum class PosFontType { fontA };
enum class PaperSize { mm58 };

// A character magnification, 1..8.
using PosTextSize = int;

// The style of a piece of text; an immutable value.
struct PosStyles {
    bool bold = false;
    PosAlign align = PosAlign::left;
    PosTextSize height = 1;
    PosTextSize width = 1;
    std::optional<PosFontType> fontType;
    std::optional<QString> codeTable;

    struct Changes {
        std::optional<PosAlign> align = std::nullopt;
        std::optional<bool> bold = std::nullopt;
        std::optional<QString> codeTable = std::nullopt;
        std::optional<PosFontType> fontType = std::nullopt;
        std::optional<PosTextSize> height = std::nullopt;
        std::optional<PosTextSize> width = std::nullopt;
    };
    PosStyles copyWith(const Changes& changes) const;

    bool operator==(const PosStyles&) const = default;
};

// One cell of a row on the twelve-column grid.
struct PosColumn {
    QString text;
    std::optional<QByteArray> textEncoded;
    bool containsChinese = false;
    int width = 2;
    PosStyles styles;
};
