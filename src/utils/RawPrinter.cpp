/*
 * Picks the printing backend when the program is built: a wrapper around winspoolPrintRaw on
 * Windows, CUPS elsewhere.
 */
#include "RawPrinter.h"

#ifdef _WIN32
#include "WinspoolRawPrinter.h"

namespace {
class WinspoolRawPrinter : public RawPrinter {
public:
    QString print(const QString& printerName, const QByteArray& bytes) override {
        return submit(printerName, bytes).answer;
    }
    // No job id to follow; a job the spooler may still print is no plain failure.
    Submitted submit(const QString& printerName, const QByteArray& bytes) override {
        const std::vector<unsigned char> data(bytes.begin(), bytes.end());
        const std::string answer = winspoolPrintRaw(printerName.toStdWString(), data);
        // The flag makes PrintQueue's attempt report unknown instead of refused, so the fallback
        // printer does not get a ticket that may still come out here.
        if (answer == "unknown") {
            return {QStringLiteral("failed"), 0, true};
        }
        return {QString::fromStdString(answer), 0};
    }
};
}  // namespace

std::shared_ptr<RawPrinter> RawPrinter::platformDefault() {
    return std::make_shared<WinspoolRawPrinter>();
}
#else
#include "CupsRawPrinter.h"

std::shared_ptr<RawPrinter> RawPrinter::platformDefault() {
    return std::make_shared<CupsRawPrinter>();
}
#endif
