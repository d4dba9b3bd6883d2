#!/usr/bin/env bash
# Runs qml_colours.sh on tiny trees: each way of spelling a colour is reported, a view of tokens passes.
set -euo pipefail

check=${1:?usage: tst_qml_colours.sh <qml_colours.sh>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/clean" "$work/literals"
cat >"$work/clean/Clean.qml" <<'QML'
Rectangle {
    color: Shell.theme.card
    border.color: Shell.theme.divider
    objectName: "check"
    property string tag: "#note"
}
QML
# One literal a line; the line numbers are what the check must report.
literals=('color: "#1F1F1F"' 'color: "#66000000"' 'color: "#fff"' "color: 'white'" 'color: "White"'
    'color: "transparent"' 'color: Qt.rgba(0, 0, 0, 0.5)' 'color: Qt.darker(Shell.theme.card, 1.2)'
    'color: cond ? "red" : Shell.theme.text')
printf '%s\n' "${literals[@]}" >"$work/literals/Bad.qml"

failed=0
if ! out=$(bash "$check" "$work/clean"); then
    echo "FAIL clean tree: $out"
    failed=1
fi
if out=$(bash "$check" "$work/literals"); then
    echo "FAIL literals passed: $out"
    failed=1
fi
for i in "${!literals[@]}"; do
    if ! grep -q "Bad.qml:$((i + 1)):" <<<"$out"; then
        echo "FAIL not reported: ${literals[$i]}"
        failed=1
    fi
done
if ((failed == 0)); then
    echo "tst_qml_colours: ${#literals[@]} literals reported, clean view passed"
fi
exit $failed
