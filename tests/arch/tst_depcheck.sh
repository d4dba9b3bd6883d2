#!/usr/bin/env bash
# Runs depcheck on tiny trees, one per case, and checks its exit code and the line it reports.
set -euo pipefail

depcheck=${1:?usage: tst_depcheck.sh <depcheck binary>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | exit code | the one line expected | files as path=include, ';'-separated (the include is line 2)
cases=$(cat <<'TABLE'
clean|0|depcheck: 5 files, no violations|pages/snake/SnakeLogic.cpp=#include "SnakeState.h";pages/snake/SnakeState.h=#include "core/base/Navigator.h";core/base/Navigator.h=#include "utils/Log.h";http/Api.cpp=#include "models/Order.h";models/Order.h=#include <QObject>
page to page|1|src/pages/snake/SnakeLogic.cpp:2: page includes another page: #include "pages/order/OrderLogic.h"|pages/snake/SnakeLogic.cpp=#include "pages/order/OrderLogic.h";pages/order/OrderLogic.h=
page to shared state|0|depcheck: 2 files, no violations|pages/snake/SnakeLogic.cpp=#include "pages/layout/LayoutState.h";pages/layout/LayoutState.h=
session to flows|1|src/session/Session.cpp:2: session includes flows, components or pages: #include "flows/Cart.h"|session/Session.cpp=#include "flows/Cart.h";flows/Cart.h=
flows to pages|1|src/flows/Checkout.cpp:2: flows include pages: #include "pages/order/OrderState.h"|flows/Checkout.cpp=#include "pages/order/OrderState.h";pages/order/OrderState.h=
http to navigator|1|src/http/HttpApi.cpp:2: http includes the navigator: #include "core/base/Navigator.h"|http/HttpApi.cpp=#include "core/base/Navigator.h";core/base/Navigator.h=
core and utils cycle|1|src/core/base/Registry.cpp:2: folders include each other: #include "utils/Log.h" <-> src/utils/Log.cpp:2: #include "core/base/AppEnv.h"|core/base/Registry.cpp=#include "utils/Log.h";utils/Log.cpp=#include "core/base/AppEnv.h"
models to Qt Quick|1|src/models/Product.h:2: models/esc_pos include Qt Quick, http or pages: #include <QQuickItem>|models/Product.h=#include <QQuickItem>
src to server|1|src/utils/Api.cpp:2: src includes server: #include "server/Protocol.h"|utils/Api.cpp=#include "server/Protocol.h"
TABLE
)

passed=0
failed=0
while IFS='|' read -r name code expected files; do
    root="$work/${name// /_}"
    mkdir -p "$root/tests/arch"
    cp "$(dirname "$0")/allowed-page-includes.txt" "$root/tests/arch/"
    IFS=';' read -ra entries <<<"$files"
    for entry in "${entries[@]}"; do
        path="$root/src/${entry%%=*}"
        mkdir -p "$(dirname "$path")"
        printf '#pragma once\n%s\n' "${entry#*=}" >"$path"
    done

    rc=0
    out=$("$depcheck" "$root/src") || rc=$?
    # A failing tree reports exactly its one fault, a clean tree nothing.
    reports=$(grep -vc '^depcheck: ' <<<"$out" || true)
    want_reports=$((code == 0 ? 0 : 1))
    if [[ $rc == "$code" && $reports == "$want_reports" ]] && grep -qxF -- "$expected" <<<"$out"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL %s: exit %s (want %s), output:\n%s\nwanted line: %s\n' \
            "$name" "$rc" "$code" "$out" "$expected"
    fi
done <<<"$cases"

echo "depcheck tests: $passed passed, $failed failed"
[[ $failed == 0 ]]
