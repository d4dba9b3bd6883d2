#pragma once

#include "RawPrinter.h"

// Raw jobs through the CUPS scheduler. A queue that is missing, rejects jobs or is stopped answers
// "failed" (CUPS would otherwise accept and hold the job), so the fallback printer gets its turn.
class CupsRawPrinter : public RawPrinter {
public:
    QString print(const QString& printerName, const QByteArray& bytes) override;
};
