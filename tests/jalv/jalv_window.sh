# The TALMO UI inside jalv.gtk3, for the jalv test scripts (sourced).
#   find_ui   the editor's window, once it is there: jalv's top-level window is named after the plug-in,
#             the UI is embedded in a window of jalv's own ("jalv.gtk3") inside it, and the editor is a
#             window of its size in that one (a placeholder of a pixel or so comes and goes before it).
#             Its id lands in $ui; status 1 while there is none.
find_ui() {
    ui="$(bounded 5 xwininfo -root -tree 2>/dev/null | awk '
        !/0x[0-9a-f]+ / { next }
        { at = index($0, "0x") }
        /"TALMO[^"]*": \("jalv.gtk3"/ { top = at; embed = 0; next }
        top && at <= top { top = 0; embed = 0 }
        embed && at <= embed { embed = 0 }
        embed && id == "" && match($0, / [0-9]+x[0-9]+[+-]/) {
            split(substr($0, RSTART + 1, RLENGTH - 2), size, "x")
            if (size[1] >= 100 && size[2] >= 100) id = $1
        }
        top && !embed && /"jalv.gtk3": \("jalv.gtk3"/ { embed = at }
        END { print id }')"
    [ -n "$ui" ]
}
