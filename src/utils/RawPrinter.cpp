/*
 * Picks the platform's printing backend at compile time, wrapping the Windows spooler function in
 * the RawPrinter interface where needed.
 */
#include "RawPrinter.h"

#ifdef _WIN32
#include "WinspoolRawPrinter.h"

namespace {
// Overrides print alone, so submit gives job id 0 here.
class WinspoolRawPrinter : public RawPrinter {
public:
    QString print(const QString& printerName, const QByteArray& bytes) override {
        const std::vector<unsigned char> data(bytes.begin(), bytes.end());
        return QString::fromStdString(winspoolPrintRaw(printerName.toStdWString(), data));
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
