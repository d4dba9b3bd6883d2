#!/usr/bin/env bash
# Runs depcheck on tiny trees, one per case, and checks its exit code and the line it reports.
set -euo pipefail

depcheck=${1:?usage: tst_depcheck.sh <depcheck binary>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | exit code | the one line expected | files as path=include, ';'-separated (the include is line 2)
cases=$(cat <<'TABLE'
clean|0|depcheck: 5 files, no violations|pages/snake/SnakeLogic.cpp=#include "SnakeState.h";pages/snake/SnakeState.h=#include "core/base/Navigator.h";core/base/Navigator.h=#include "core/support/Log.h";http/Api.cpp=#include "models/Order.h";models/Order.h=#include <QObject>
page to page|1|src/pages/snake/SnakeLogic.cpp:2: page includes another page: #include "pages/order/OrderLogic.h"|pages/snake/SnakeLogic.cpp=#include "pages/order/OrderLogic.h";pages/order/OrderLogic.h=
page to session state|0|depcheck: 2 files, no violations|pages/snake/SnakeLogic.cpp=#include "session/LayoutState.h";session/LayoutState.h=
session to flows|1|src/session/Session.cpp:2: include upwards (session -> flows): #include "flows/Cart.h"|session/Session.cpp=#include "flows/Cart.h";flows/Cart.h=
flows to pages|1|src/flows/Checkout.cpp:2: include upwards (flows -> pages): #include "pages/order/OrderState.h"|flows/Checkout.cpp=#include "pages/order/OrderState.h";pages/order/OrderState.h=
core to utils|1|src/core/base/Navigator.h:2: include upwards (core -> utils): #include "utils/Log.h"|core/base/Navigator.h=#include "utils/Log.h"
components to pages|1|src/components/kit/BrnDialog.cpp:2: include upwards (components -> pages): #include "pages/layout/LayoutLogic.h"|components/kit/BrnDialog.cpp=#include "pages/layout/LayoutLogic.h";pages/layout/LayoutLogic.h=
bare name upwards|1|src/flows/Checkout.cpp:2: include upwards (flows -> pages): #include "OrderState.h"|flows/Checkout.cpp=#include "OrderState.h";pages/order/OrderState.h=
bare name to another page|1|src/pages/snake/SnakeLogic.cpp:2: page includes another page: #include "LayoutLogic.h"|pages/snake/SnakeLogic.cpp=#include "LayoutLogic.h";pages/layout/LayoutLogic.h=
bare name beside first|0|depcheck: 3 files, no violations|flows/Cart.cpp=#include "Cart.h";flows/Cart.h=;pages/order/Cart.h=
http to navigator|1|src/http/HttpApi.cpp:2: http includes the navigator: #include "core/base/Navigator.h"|http/HttpApi.cpp=#include "core/base/Navigator.h";core/base/Navigator.h=
cycle in a layer|1|src/core/base/Registry.cpp:2: folders include each other: #include "res/Themes.h" <-> src/res/Themes.cpp:2: #include "core/base/AppEnv.h"|core/base/Registry.cpp=#include "res/Themes.h";res/Themes.cpp=#include "core/base/AppEnv.h"
models to Qt Quick|1|src/models/Product.h:2: models/esc_pos include Qt Quick: #include <QQuickItem>|models/Product.h=#include <QQuickItem>
esc_pos outside itself|1|src/utils/esc_pos/Generator.cpp:2: esc_pos includes outside itself: #include "utils/SpUtil.h"|utils/esc_pos/Generator.cpp=#include "utils/SpUtil.h"
folder in no layer|1|src/extra/Thing.h:1: folder in no layer: extra|extra/Thing.h=#include <QObject>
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
