# shellcheck shell=bash
# Shared by the tests that run the real program in their own X server
# (Xvfb): starting and stopping that server and the program, finding windows,
# reading their geometry, clicking, and reporting a failure with the
# screen's picture.
#
# The sourcing script defines log, TEST_NAME (names its work folder and the
# default folder for failure screenshots), EXTRA_TOOLS (what it needs
# besides Xvfb and xdotool) and run_inside (its scenarios, run inside the X
# server, given the program and the script's arguments after the
# screenshot folder), then ends with xvfb_test_main "$@". Its start_app sets app_pid and
# app_log (the program's output); it may define describe_failure to add to a
# failure's report. This file keeps work (the temporary folder, whose fb/
# holds the server's screen), shots (the screenshot folder), scenario and
# xvfb_run_pid.

readonly SCREEN_SIZE=1280x800x24
readonly MAIN_TITLE='^Quorvane$'
readonly MAIN_SIZE=866x615
# The caption bar's right block is the window's rightmost 138 pixels; the
# close button sits at (56, 0) in it and is 72 x 33.
readonly CAPTION_BLOCK_WIDTH=138
readonly CLOSE_BUTTON_CENTRE_X=$((56 + 72 / 2))
readonly CLOSE_BUTTON_CENTRE_Y=$((33 / 2))
readonly WINDOW_TIMEOUT_S=30
readonly EXIT_TIMEOUT_S=20
# A closed port: the update check gives up at once instead of waiting.
readonly DEAD_SERVER=http://127.0.0.1:9/

work=
shots=
scenario=
app_pid=
app_log=
xvfb_run_pid=

# ---------------------------------------------------------------------------
# Outside the X server: check the tools, make the work folder and start Xvfb
# running this same script inside it.

run_outside() {
    local app=$1
    shift
    local tool missing=()
    for tool in xvfb-run xauth Xvfb xdotool xprop $EXTRA_TOOLS; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        log "missing tools: ${missing[*]} (./dev.sh deps installs them)"
        return 1
    fi
    [ -x "$app" ] || { log "no program at $app"; return 1; }
    # A screenshot left by an earlier failure would tell about another run.
    rm -f "$shots"/*-failure.png "$shots"/*-failure.xwd

    work=$(mktemp -d -t "quorvane-$TEST_NAME.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    trap 'stop_everything; exit 143' TERM
    trap 'stop_everything; exit 130' INT
    mkdir -p "$work/fb"

    # Xvfb keeps its screen in a file under -fbdir: the failure screenshots
    # are taken from there, exactly as the screen shows it. Without -noreset
    # the server resets when one start's program disconnects, and the next
    # start's program may fail to connect in the middle of that reset.
    QV_XVFB_INSIDE=1 QV_XVFB_WORK="$work" \
        xvfb-run -a -e "$work/xvfb.log" \
        -s "-screen 0 $SCREEN_SIZE -noreset -fbdir $work/fb" \
        "$BASH" "$0" "$app" "$shots" "$@" &
    xvfb_run_pid=$!
    local status=0
    wait "$xvfb_run_pid" || status=$?
    xvfb_run_pid=
    stop_own_xvfb
    if [ "$status" -ne 0 ] && [ -s "$work/xvfb.log" ]; then
        log "X server messages:"
        sed 's/^/    /' "$work/xvfb.log" >&2
    fi
    return "$status"
}

# Inside the X server: the program goes when the scenarios end, and a stop
# from outside reaches this script through its recorded pid.
enter_xvfb() {
    trap stop_app EXIT
    trap 'log "stopped from outside"; exit 143' TERM
    trap 'log "stopped from outside"; exit 130' INT
    echo $$ >"$work/inner.pid"
    log "X server on $DISPLAY"
}

xvfb_test_main() {
    if [ $# -lt 1 ]; then
        echo "usage: $0 <quorvane executable> [folder for failure screenshots] [more]" >&2
        exit 2
    fi
    local app
    app=$(realpath "$1")
    shots=$(realpath -m "${2:-$PWD/$TEST_NAME-failures}")
    shift $(($# < 2 ? $# : 2))
    if [ -n "${QV_XVFB_INSIDE:-}" ]; then
        work=$QV_XVFB_WORK
        enter_xvfb
        run_inside "$app" "$@"
    else
        run_outside "$app" "$@"
    fi
}

# Stopped from outside (e.g. by a test timeout): the script inside the X
# server stops the program first, then the X server goes.
stop_everything() {
    local inner deadline=$((SECONDS + 5))
    inner=$(cat "$work/inner.pid" 2>/dev/null || true)
    if [ -n "$inner" ] && kill -TERM "$inner" 2>/dev/null; then
        while kill -0 "$inner" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
            sleep 0.1
        done
    fi
    if [ -n "${xvfb_run_pid:-}" ]; then
        kill -TERM "$xvfb_run_pid" 2>/dev/null || true
        wait "$xvfb_run_pid" 2>/dev/null || true
    fi
    stop_own_xvfb
}

# The X server started for this run, known by its own screen folder.
own_xvfb_pids() {
    local cmdline args
    for cmdline in /proc/[0-9]*/cmdline; do
        { mapfile -d '' args <"$cmdline"; } 2>/dev/null || continue
        if [ "${args[0]:-}" = Xvfb ] && [[ " ${args[*]} " == *" -fbdir $work/fb "* ]]; then
            cmdline=${cmdline#/proc/}
            echo "${cmdline%/cmdline}"
        fi
    done
}

# xvfb-run stops its X server on the way out but does not wait for it, and
# leaves it running when it is killed itself.
stop_own_xvfb() {
    local pid deadline=$((SECONDS + 5))
    for pid in $(own_xvfb_pids); do
        kill -TERM "$pid" 2>/dev/null || true
    done
    while [ -n "$(own_xvfb_pids)" ] && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.1
    done
    for pid in $(own_xvfb_pids); do
        kill -KILL "$pid" 2>/dev/null || true
    done
}

stop_app() {
    [ -n "$app_pid" ] || return 0
    if kill -0 "$app_pid" 2>/dev/null; then
        kill -TERM "$app_pid" 2>/dev/null || true
        local deadline=$((SECONDS + 2))
        while kill -0 "$app_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
            sleep 0.1
        done
        kill -KILL "$app_pid" 2>/dev/null || true
    fi
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}

app_running() { kill -0 "$app_pid" 2>/dev/null; }

# The program's visible windows whose title matches $1.
visible_windows() {
    xdotool search --all --onlyvisible --pid "$app_pid" --name "$1" 2>/dev/null || true
}

# Sets X, Y, WIDTH and HEIGHT from the window's geometry.
read_geometry() {
    local key value
    X='' Y='' WIDTH='' HEIGHT=''
    while IFS='=' read -r key value; do
        case "$key" in
            X) X=$value ;;
            Y) Y=$value ;;
            WIDTH) WIDTH=$value ;;
            HEIGHT) HEIGHT=$value ;;
        esac
    done < <(xdotool getwindowgeometry --shell "$1")
    [ -n "$X" ] && [ -n "$Y" ] && [ -n "$WIDTH" ] && [ -n "$HEIGHT" ]
}

window_type() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null || true; }

# The main window; the splash and questions carry the same title.
find_main_window() {
    local w
    for w in $(visible_windows "$MAIN_TITLE"); do
        case "$(window_type "$w")" in
            *_NET_WM_WINDOW_TYPE_SPLASH* | *_NET_WM_WINDOW_TYPE_DIALOG*) ;;
            *) echo "$w"; return 0 ;;
        esac
    done
    return 1
}

# Runs "$1" until it prints a window id, for at most WINDOW_TIMEOUT_S, and
# keeps the id in FOUND_WINDOW.
wait_for_window() {
    local finder=$1 what=$2 deadline=$((SECONDS + WINDOW_TIMEOUT_S))
    FOUND_WINDOW=
    while [ "$SECONDS" -lt "$deadline" ]; do
        if FOUND_WINDOW=$($finder); then
            return 0
        fi
        app_running || fail "the program ended before its $what appeared"
        sleep 0.2
    done
    fail "no $what within ${WINDOW_TIMEOUT_S} s"
}

wait_until_gone() {
    local finder=$1 what=$2 deadline=$((SECONDS + WINDOW_TIMEOUT_S))
    while [ "$SECONDS" -lt "$deadline" ]; do
        $finder >/dev/null || return 0
        app_running || fail "the program ended while closing its $what"
        sleep 0.2
    done
    fail "the $what is still open ${WINDOW_TIMEOUT_S} s later"
}

expect_size() {
    local w=$1 expected=$2 what=$3
    read_geometry "$w" || fail "cannot read the geometry of the $what"
    log "[$scenario] $what ${WIDTH}x${HEIGHT} at ($X, $Y)"
    [ "${WIDTH}x${HEIGHT}" = "$expected" ] ||
        fail "the $what is ${WIDTH}x${HEIGHT}, expected $expected"
}

click_at() {
    log "[$scenario] click at ($1, $2)"
    # "mousemove --sync" waits for the pointer to arrive and so never returns
    # when it is there already, as it is for a second click on one button.
    local key value x='' y=''
    while IFS='=' read -r key value; do
        case "$key" in
            X) x=$value ;;
            Y) y=$value ;;
        esac
    done < <(xdotool getmouselocation --shell)
    if [ "$x" = "$1" ] && [ "$y" = "$2" ]; then
        xdotool click 1
    else
        xdotool mousemove --sync "$1" "$2" click 1
    fi
}

close_main_window() {
    wait_for_window find_main_window "main window"
    expect_size "$FOUND_WINDOW" "$MAIN_SIZE" "main window"
    click_at $((X + WIDTH - CAPTION_BLOCK_WIDTH + CLOSE_BUTTON_CENTRE_X)) \
        $((Y + CLOSE_BUTTON_CENTRE_Y))
}

expect_clean_exit() {
    local deadline=$((SECONDS + EXIT_TIMEOUT_S)) status=0
    while app_running && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.2
    done
    app_running && fail "the program is still running ${EXIT_TIMEOUT_S} s after the click"
    wait "$app_pid" || status=$?
    app_pid=
    [ "$status" -eq 0 ] || fail "the program exited with status $status"
    log "[$scenario] exited with status 0"
}

fail() {
    log "[$scenario] FAILED: $*"
    if [ -n "$app_pid" ]; then
        log "the program's visible windows:"
        local w
        for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true); do
            read_geometry "$w" || true
            log "    $w \"$(xdotool getwindowname "$w" 2>/dev/null)\" ${WIDTH}x${HEIGHT} at ($X, $Y)"
        done
    fi
    if declare -F describe_failure >/dev/null; then
        describe_failure
    fi
    save_screenshot
    if [ -s "$app_log" ]; then
        log "program output:"
        sed 's/^/    /' "$app_log" >&2
    fi
    exit 1
}

# Not from "xwd -root": Qt gives its windows a colour map of their own, so
# xwd reads the screen window by window and takes a window's area from the
# one below it, which the X server returns black.
save_screenshot() {
    local screen="$work/fb/Xvfb_screen0"
    [ -f "$screen" ] || return 0
    mkdir -p "$shots"
    local shot="$shots/$scenario-failure.xwd"
    cp "$screen" "$shot"
    if command -v convert >/dev/null && convert "xwd:$shot" "${shot%.xwd}.png" 2>/dev/null; then
        rm -f "$shot"
        shot=${shot%.xwd}.png
    fi
    log "screenshot: $shot"
}
