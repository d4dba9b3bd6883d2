// Runs the Windows spooler backend on its own: one file as one raw job to one printer.
// Usage: winspool_driver <printer name> <file>; prints the backend's answer, exits 0 on "success".
#include "utils/WinspoolRawPrinter.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: winspool_driver <printer name> <file>\n", stderr);
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    if (!file) {
        std::fputs("cannot read the file\n", stderr);
        return 2;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    const std::string answer = winspoolPrintRaw(argv[1], bytes);
    std::printf("%s\n", answer.c_str());
    std::fflush(stdout);
    return answer == "success" ? 0 : 1;
}
