#include "AdviceStreamReader.h"

#include <QStringList>

namespace {

const QString kMarker = QStringLiteral("data: ");
const QString kDone = QStringLiteral("[DONE]");
const QString kStop = QStringLiteral("stop");

bool isEndMarker(const QString& piece) {
    return piece == kDone || piece == kStop;
}

// The length of the longest end of text that is a non-empty proper prefix of "data: ".
qsizetype cutMarkerLength(const QString& text) {
    for (qsizetype n = kMarker.size() - 1; n > 0; --n) {
        if (text.endsWith(QStringView(kMarker).first(n))) {
            return n;
        }
    }
    return 0;
}

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

// How many bytes at the end of bytes start a well-formed character that is not complete yet.
qsizetype cutCharacterLength(const QByteArray& bytes) {
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const auto lead = static_cast<unsigned char>(bytes[size - back]);
        if (isContinuation(lead)) {
            continue;
        }
        const qsizetype length = lead >= 0xC2 && lead <= 0xDF   ? 2
                                 : lead >= 0xE0 && lead <= 0xEF ? 3
                                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                : 0;
        if (back >= length) {
            return 0;
        }
        if (back >= 2) {
            // The second byte's range depends on the lead (no overlongs, surrogates or values past U+10FFFF).
            const auto second = static_cast<unsigned char>(bytes[size - back + 1]);
            const bool ok = lead == 0xE0   ? isContinuation(second, 0xA0)
                            : lead == 0xED ? isContinuation(second, 0x80, 0x9F)
                            : lead == 0xF0 ? isContinuation(second, 0x90)
                            : lead == 0xF4 ? isContinuation(second, 0x80, 0x8F)
                                           : true;
            if (!ok) {
                return 0;
            }
        }
        return back;
    }
    return 0;
}

}  // namespace

// Stateless: the reader holds a cut character itself, because the decoder of Qt 6.4 drops the byte that
// follows a cut character that turns out invalid. The initial byte order mark is text like any other.
AdviceStreamReader::AdviceStreamReader()
    : m_decoder(QStringDecoder::Utf8,
                QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom) {}

QString AdviceStreamReader::decode(const QByteArray& chunk) {
    QByteArray bytes = m_cutBytes + chunk;
    const qsizetype cut = cutCharacterLength(bytes);
    m_cutBytes = bytes.last(cut);
    bytes.chop(cut);
    return m_decoder.decode(bytes);
}

QString AdviceStreamReader::feed(const QByteArray& chunk) {
    m_changed = false;
    QString text = m_cutMarker + decode(chunk);
    m_cutMarker.clear();
    if (!m_heldPiece.isEmpty()) {
        if (text.startsWith(kMarker)) {
            endMarker(m_heldPiece);
            m_heldPiece.clear();
        } else if (kMarker.startsWith(text) && m_cutBytes.isEmpty()) {
            // Still undecided.
            m_cutMarker = text;
            return m_text;
        } else {
            text.prepend(m_heldPiece);
            m_heldPiece.clear();
        }
    }
    handle(text, false);
    return m_text;
}

QString AdviceStreamReader::finish() {
    m_changed = false;
    QString text = m_heldPiece + m_cutMarker;
    if (!m_cutBytes.isEmpty()) {
        // A character cut off by the end of the stream is one unreadable character.
        text += QChar(QChar::ReplacementCharacter);
    }
    m_heldPiece.clear();
    m_cutMarker.clear();
    m_cutBytes.clear();
    handle(text, true);
    return m_text;
}

void AdviceStreamReader::handle(const QString& text, bool streamEnds) {
    // A marker cut by the chunk's end can only complete while no character is cut after it.
    const qsizetype cut = streamEnds || !m_cutBytes.isEmpty() ? 0 : cutMarkerLength(text);
    const QString body = text.first(text.size() - cut);
    m_cutMarker = text.last(cut);
    const QStringList pieces = body.split(kMarker, Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        if (isEndMarker(piece)) {
            const bool touchesCut = cut > 0 && i == pieces.size() - 1 && !body.endsWith(kMarker);
            if (touchesCut) {
                // "stop" + "d" may still be the text "stopd".
                m_heldPiece = piece;
            } else {
                endMarker(piece);
            }
            return;
        }
        m_text += piece;
        m_changed = true;
    }
}

void AdviceStreamReader::endMarker(const QString& piece) {
    if (piece == kStop && onStop) {
        onStop(m_text);
    }
}
