#include "WinspoolRawPrinter.h"

#ifdef _WIN32
#include <windows.h>
#include <winspool.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// running → committing once every byte is written; running → abandoned when the caller gives up first.
enum class Stage { running, committing, abandoned };

struct Job {
    std::atomic<Stage> stage{Stage::running};
    std::mutex guard;
    std::condition_variable done;
    bool finished = false;
    bool ok = false;
    bool unsure = false;  // every byte written, the end not confirmed: it may print
};

bool stillWanted(Job& job) {
    return job.stage.load() == Stage::running;
}

// Runs on a thread of its own, which outlives the caller when a spooler call blocks past the time-out.
bool spool(const std::wstring& printerName, const std::vector<unsigned char>& bytes, Job& job) {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printerName.c_str()), &printer, nullptr)) {
        return false;
    }
    DOC_INFO_1W doc{};
    doc.pDocName = const_cast<LPWSTR>(L"Plattix ticket");
    doc.pDatatype = const_cast<LPWSTR>(L"RAW");
    bool ok = false;
    if (stillWanted(job) && StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc)) != 0) {
        bool whole = false;
        if (stillWanted(job) && StartPagePrinter(printer)) {
            DWORD written = 0;
            whole = WritePrinter(printer, const_cast<unsigned char*>(bytes.data()), DWORD(bytes.size()),
                                 &written) &&
                    written == bytes.size();
        }
        Stage expected = Stage::running;
        if (whole && job.stage.compare_exchange_strong(expected, Stage::committing)) {
            EndPagePrinter(printer);
            ok = EndDocPrinter(printer) != 0;
            job.unsure = !ok;
        } else {
            // A short write or a job given up: the spooler drops what it has.
            AbortPrinter(printer);
        }
    }
    ClosePrinter(printer);
    return ok;
}

}  // namespace

std::string winspoolPrintRaw(const std::wstring& printerName, const std::vector<unsigned char>& bytes,
                             std::chrono::milliseconds timeout) {
    auto job = std::make_shared<Job>();
    std::thread([job, printerName, bytes] {
        const bool ok = spool(printerName, bytes, *job);
        std::lock_guard lock(job->guard);
        job->ok = ok;
        job->finished = true;
        job->done.notify_all();
    }).detach();
    std::unique_lock lock(job->guard);
    if (job->done.wait_for(lock, timeout, [&job] { return job->finished; })) {
        return job->ok ? "success" : job->unsure ? "unknown" : "failed";
    }
    Stage expected = Stage::running;
    if (job->stage.compare_exchange_strong(expected, Stage::abandoned)) {
        return "failed";
    }
    // Every byte is with the spooler and the document is being closed: it prints; the fallback must not.
    return "success";
}
#endif
