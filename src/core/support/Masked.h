#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// What the log may show of a customer's data: enough to tell two apart at the counter, too little to use.
// Header only: the records use it and must not link the core library.
namespace Masked {

// One "*" per character (code point) of the text.
inline QString stars(QStringView text) {
    return QString(text.toUcs4().size(), QLatin1Char('*'));
}

// The first `head` and the last `tail` characters, the rest as stars; all stars when fewer than
// `minHidden` characters would be hidden.
inline QString keepEnds(QStringView text, qsizetype head, qsizetype tail, qsizetype minHidden) {
    const QList<uint> chars = text.toUcs4();
    const qsizetype n = chars.size();
    const bool shown = n - head - tail >= minHidden;
    QString masked;
    for (qsizetype i = 0; i < n; ++i) {
        if (shown && (i < head || i >= n - tail)) {
            masked.append(QStringView(QChar::fromUcs4(char32_t(chars[i]))));
        } else {
            masked.append(QLatin1Char('*'));
        }
    }
    return masked;
}

// A payment code: "10**********1234". At least as many digits stay hidden as are shown, so a code
// shorter than 12 is all stars.
inline QString payCode(QStringView code) {
    return keepEnds(code, 2, 4, 6);
}

// A code still being typed: its tail is not shown, since the last four of each longer prefix would
// spell the code one line at a time.
inline QString payCodeTyped(QStringView code) {
    return keepEnds(code, 2, 0, 6);
}

// A phone number: "139****0001"; shorter than 11 characters, all stars.
inline QString phone(QStringView number) {
    return keepEnds(number, 3, 4, 4);
}

// A person's name: "张*"; one character is a star.
inline QString name(QStringView text) {
    return keepEnds(text, 1, 0, 1);
}

}  // namespace Masked
