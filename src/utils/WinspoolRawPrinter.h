#pragma once

// The Windows spooler: one raw job to the printer of a given name. Free of Qt so that it builds on its own.
#include <string>
#include <vector>

// "success" when the spooler took the whole job, "failed" otherwise.
std::string winspoolPrintRaw(const std::wstring& printerName, const std::vector<unsigned char>& bytes);
