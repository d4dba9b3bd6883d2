#!/usr/bin/env bash
# Fails when a view spells a colour of its own: the views draw only in the theme's tokens (Shell.theme),
# so a colour is named once, for both modes. Reports each literal as file:line.
set -euo pipefail

root=${1:?usage: qml_colours.sh <directory of .qml files>}

# The names QColor reads (QColor::colorNames()).
names=(
    aliceblue antiquewhite aqua aquamarine azure beige bisque black blanchedalmond blue blueviolet
    brown burlywood cadetblue chartreuse chocolate coral cornflowerblue cornsilk crimson cyan darkblue
    darkcyan darkgoldenrod darkgray darkgreen darkgrey darkkhaki darkmagenta darkolivegreen darkorange
    darkorchid darkred darksalmon darkseagreen darkslateblue darkslategray darkslategrey darkturquoise
    darkviolet deeppink deepskyblue dimgray dimgrey dodgerblue firebrick floralwhite forestgreen
    fuchsia gainsboro ghostwhite gold goldenrod gray green greenyellow grey honeydew hotpink indianred
    indigo ivory khaki lavender lavenderblush lawngreen lemonchiffon lightblue lightcoral lightcyan
    lightgoldenrodyellow lightgray lightgreen lightgrey lightpink lightsalmon lightseagreen
    lightskyblue lightslategray lightslategrey lightsteelblue lightyellow lime limegreen linen magenta
    maroon mediumaquamarine mediumblue mediumorchid mediumpurple mediumseagreen mediumslateblue
    mediumspringgreen mediumturquoise mediumvioletred midnightblue mintcream mistyrose moccasin
    navajowhite navy oldlace olive olivedrab orange orangered orchid palegoldenrod palegreen
    paleturquoise palevioletred papayawhip peachpuff peru pink plum powderblue purple red rosybrown
    royalblue saddlebrown salmon sandybrown seagreen seashell sienna silver skyblue slateblue slategray
    slategrey snow springgreen steelblue tan teal thistle tomato transparent turquoise violet wheat
    white whitesmoke yellow yellowgreen
)
hex='#([0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})'
pattern="[\"']($hex|$(IFS='|'; echo "${names[*]}"))[\"']|Qt\.(rgba|hsla|hsva|darker|lighter|tint|alpha|color)[[:space:]]*\("

mapfile -d '' files < <(find "$root" -name '*.qml' -print0 | sort -z)
if ((${#files[@]} == 0)); then
    echo "qml colours: no .qml files under $root" >&2
    exit 2
fi
if found=$(grep -n -H -i -E "$pattern" "${files[@]}"); then
    printf '%s\n' "$found"
    echo "qml colours: $(wc -l <<<"$found") colour literal(s); use a Shell.theme token"
    exit 1
fi
echo "qml colours: ${#files[@]} files, no colour literals"
