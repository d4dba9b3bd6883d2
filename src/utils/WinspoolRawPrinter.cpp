#include "WinspoolRawPrinter.h"

#ifdef _WIN32
#include <windows.h>
#include <winspool.h>

std::string winspoolPrintRaw(const std::wstring& printerName, const std::vector<unsigned char>& bytes) {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printerName.c_str()), &printer, nullptr)) {
        return "failed";
    }
    DOC_INFO_1W doc{};
    doc.pDocName = const_cast<LPWSTR>(L"Plattix ticket");
    doc.pDatatype = const_cast<LPWSTR>(L"RAW");
    bool ok = false;
    if (StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc)) != 0) {
        if (StartPagePrinter(printer)) {
            DWORD written = 0;
            ok = WritePrinter(printer, const_cast<unsigned char*>(bytes.data()), DWORD(bytes.size()),
                              &written) &&
                 written == bytes.size();
            EndPagePrinter(printer);
        }
        EndDocPrinter(printer);
    }
    ClosePrinter(printer);
    return ok ? "success" : "failed";
}
#endif
