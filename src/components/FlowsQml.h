#pragma once

#include "flows/DinersRange.h"
#include "flows/MemberLookup.h"
#include "flows/Outbox.h"
#include "flows/PaymentFlow.h"

#include "components/shell/RegistrySingleton.h"

#include <QtQml/qqml.h>

// The flows live below the views' library; their QML types are declared here, where the QML module is
// compiled, so the views read their fields with the types known.
struct MemberLookupForeign {
    Q_GADGET
    QML_FOREIGN(MemberLookup)
    QML_NAMED_ELEMENT(MemberLookup)
    QML_UNCREATABLE("owned by the page that takes members")
};

struct PaymentFlowForeign {
    Q_GADGET
    QML_FOREIGN(PaymentFlow)
    QML_NAMED_ELEMENT(PaymentFlow)
    QML_UNCREATABLE("owned by the page that takes payments")
};

struct InfoRowForeign {
    Q_GADGET
    QML_FOREIGN(InfoRow)
    QML_VALUE_TYPE(infoRow)
};

struct MemberStripForeign {
    Q_GADGET
    QML_FOREIGN(MemberStrip)
    QML_VALUE_TYPE(memberStrip)
};

struct DinersRangeForeign {
    Q_GADGET
    QML_FOREIGN(DinersRange)
    QML_VALUE_TYPE(dinersRange)
};

// What waits for the service, for the app bar's "待同步 N".
PLATTIX_QML_SINGLETON(Outbox);
