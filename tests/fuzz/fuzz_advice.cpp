// Arbitrary bytes, cut into arbitrary chunks, into the advice stream reader: it never fails, and the advice
// it builds is always well-formed text, whatever the bytes and wherever the cuts fall.
#include "pages/chart/AdviceStreamReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte seeds the cut points; the rest is the stream.
    uint32_t seed = data[0] * 2654435761u + 1;
    const char* stream = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    AdviceStreamReader reader;
    int stops = 0;
    reader.onStop = [&stops](const QString&) { ++stops; };
    for (size_t at = 0; at < length;) {
        seed = seed * 1103515245u + 12345u;
        const size_t piece = std::min<size_t>(length - at, 1 + (seed >> 16) % 24);
        const QString text = reader.feed(QByteArray(stream + at, qsizetype(piece)));
        if (!QStringView(text).isValidUtf16() || text != reader.text()) {
            std::abort();
        }
        at += piece;
    }
    const QString final = reader.finish();
    if (!QStringView(final).isValidUtf16() || stops < 0) {
        std::abort();
    }
    return 0;
}
