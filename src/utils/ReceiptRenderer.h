#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// What a 58 mm ESC/POS printer puts on paper for a byte stream, one image pixel a printer dot: black on
// white, 384 dots across. It reads the commands the ticket generator sends (ESC @, ESC t, FS & / FS .,
// ESC E, ESC -, ESC a, ESC !, GS !, ESC M, ESC $, ESC SP, ESC 2 / ESC 3, LF, HT, ESC d, ESC J, GS V) and
// text: ASCII, Latin-1 outside Kanji mode, GBK inside it. Anything else shows as a boxed hex code where it
// came, so a stream the printer would garble looks garbled here too. Laid out once; then only read.
class ReceiptRenderer {
public:
    static constexpr int kWidthDots = 384;
    // The paper shown at most (4 m); a stream of feeds must not ask for an image of hundreds of metres.
    static constexpr int kMaxHeightDots = 32000;

    // Bytes that are not a command or a character the printer knows, at their place in the stream.
    struct Marker {
        qsizetype offset = 0;
        QByteArray bytes;
    };

    // fontFamily empty: the shipped font (fontFamily()).
    explicit ReceiptRenderer(QByteArrayView ticket, const QString& fontFamily = QString());

    // Null for an empty stream.
    const QImage& image() const { return m_image; }
    // The printed lines in order: every line feed and every full line makes one; a jump of the print
    // position (ESC $, HT) within a line reads as spaces.
    const QStringList& lines() const { return m_lines; }
    const QList<Marker>& markers() const { return m_markers; }
    int cuts() const { return m_cuts; }
    // The paper ran past kMaxHeightDots; what followed is not shown.
    bool truncated() const { return m_truncated; }

    // The program's font, loaded once from the assets (its monospaced face, which keeps ASCII half as
    // wide as a Chinese character like the printer's); the application font when the file is missing.
    static QString fontFamily();

private:
    QImage m_image;
    QStringList m_lines;
    QList<Marker> m_markers;
    int m_cuts = 0;
    bool m_truncated = false;
};
