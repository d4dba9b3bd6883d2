#pragma once

// The Windows spooler: one raw job to the printer of a given name. Free of Qt so that it builds on its own.
#include <chrono>
#include <string>
#include <vector>

// "success" when the spooler took the whole job, "unknown" when it took every byte but did not confirm the
// document's end (it may print), "failed" otherwise. The job is given up after timeout
// (a spooler call may block on an unreachable printer); a job given up or written short is aborted, so
// that a half ticket never prints before the fallback prints it whole.
std::string winspoolPrintRaw(const std::wstring& printerName, const std::vector<unsigned char>& bytes,
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
