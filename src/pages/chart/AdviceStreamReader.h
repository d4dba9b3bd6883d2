#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <functional>

// Builds the advice text from the advice stream, one chunk at a time; one reader per request.
// Pieces follow "data: " markers; a piece "[DONE]" or "stop" ends the handling of its chunk.
// A character or a marker cut at a chunk's end waits for the next chunk.
class AdviceStreamReader {
public:
    AdviceStreamReader();

    // The advice text after this chunk.
    QString feed(const QByteArray& chunk);
    // The stream has ended: what was held back is text. Returns the final advice text.
    QString finish();

    QString text() const { return m_text; }
    // Whether the last feed or finish added to the text (only then is the shown advice replaced).
    bool changed() const { return m_changed; }

    // Called with the text so far when a "stop" piece arrives.
    std::function<void(const QString& text)> onStop;

private:
    QString decode(const QByteArray& chunk);
    void handle(const QString& text, bool streamEnds);
    void endMarker(const QString& piece);

    QStringDecoder m_decoder;
    QByteArray m_cutBytes;  // the start of a character whose other bytes are still to come
    QString m_cutMarker;    // a proper prefix of "data: " that ended the last chunk
    QString m_heldPiece;    // "stop" or "[DONE]" just before m_cutMarker: an end marker only if it completes
    QString m_text;
    bool m_changed = false;
};
