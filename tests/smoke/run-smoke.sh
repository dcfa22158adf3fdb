#!/usr/bin/env bash
# Starts the built program in a real X server (Xvfb), waits for its main
# window, checks the window's size and closes it with a real pointer click on
# its close caption button; the program must then exit with status 0.
#
# Two runs, each with settings of its own in a fresh folder (the user's own
# settings are never read or written, and the update check is pointed at a
# closed local port so that it fails at once):
#   main-window  the start help is switched off in the settings;
#   start-help   first start: the start help comes up over the main window
#                and is closed through its own close button first.
#
# usage: run-smoke.sh <quorvane executable> [folder for failure screenshots]
set -euo pipefail

readonly SCREEN_SIZE=1280x800x24
readonly MAIN_TITLE='^Quorvane$'
readonly MAIN_SIZE=866x615
# The caption bar's right block is the window's rightmost 138 pixels; the
# close button sits at (56, 0) in it and is 72 x 33.
readonly CAPTION_BLOCK_WIDTH=138
readonly CLOSE_BUTTON_CENTRE_X=$((56 + 72 / 2))
readonly CLOSE_BUTTON_CENTRE_Y=$((33 / 2))
readonly HELP_TITLE='^ Little help'
readonly HELP_SIZE=400x521
# The start help's own close button: (136, 468), 145 x 41.
readonly HELP_CLOSE_CENTRE_X=$((136 + 145 / 2))
readonly HELP_CLOSE_CENTRE_Y=$((468 + 41 / 2))
readonly WINDOW_TIMEOUT_S=30
readonly EXIT_TIMEOUT_S=20
# A closed port: the update check gives up at once instead of waiting.
readonly DEAD_SERVER=http://127.0.0.1:9/

log() { printf 'smoke: %s\n' "$*" >&2; }
# shellcheck source=../support/xvfb-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb-session.sh"

# ---------------------------------------------------------------------------
# Outside the X server: check the tools, make the work folder and start Xvfb.

run_outside() {
    local app=$1 shots=$2
    local tool missing=()
    for tool in xvfb-run xauth Xvfb xdotool xprop; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        log "missing tools: ${missing[*]} (./dev.sh deps installs them)"
        return 1
    fi
    [ -x "$app" ] || { log "no program at $app"; return 1; }
    # A screenshot left by an earlier failure would tell about another run.
    rm -f "$shots"/*-failure.png "$shots"/*-failure.xwd

    work=$(mktemp -d -t quorvane-smoke.XXXXXX)
    trap 'rm -rf "$work"' EXIT
    trap 'stop_everything; exit 143' TERM
    trap 'stop_everything; exit 130' INT
    mkdir -p "$work/fb"

    # Xvfb keeps its screen in a file under -fbdir: the failure screenshots
    # are taken from there, exactly as the screen shows it. Without -noreset
    # the server resets when the first run's program disconnects, and the
    # second run's program may fail to connect in the middle of that reset.
    QV_SMOKE_INSIDE=1 QV_SMOKE_WORK="$work" \
        xvfb-run -a -e "$work/xvfb.log" \
        -s "-screen 0 $SCREEN_SIZE -noreset -fbdir $work/fb" \
        "$BASH" "$0" "$app" "$shots" &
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

# ---------------------------------------------------------------------------
# Inside the X server.

app_pid=
scenario=

run_inside() {
    local app=$1 shots=$2
    trap stop_app EXIT
    trap 'log "stopped from outside"; exit 143' TERM
    trap 'log "stopped from outside"; exit 130' INT
    echo $$ >"$QV_SMOKE_WORK/inner.pid"
    log "X server on $DISPLAY"

    scenario='main-window'
    start_app "$app" 1
    close_main_window "$shots"
    expect_clean_exit "$shots"

    scenario='start-help'
    start_app "$app" 0
    close_start_help "$shots"
    close_main_window "$shots"
    expect_clean_exit "$shots"
    log "passed"
}

# $2: 1 writes the stored flag that switches the start help off.
start_app() {
    local app=$1 help_off=$2
    local home="$QV_SMOKE_WORK/$scenario"
    mkdir -p "$home/config/Velmark" "$home/runtime"
    chmod 700 "$home/runtime"
    {
        echo '[General]'
        [ "$help_off" = 1 ] && echo 'ShowStartHelp=dword:00000001'
        echo "UpdateServer=$DEAD_SERVER"
        echo "ProbeUrl=$DEAD_SERVER"
    } >"$home/config/Velmark/Quorvane.conf"

    log "[$scenario] starting $app"
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
        QT_QPA_PLATFORM=xcb "$app" >"$home/app.log" 2>&1 &
    app_pid=$!
}

window_type() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null || true; }

# The main window; the splash carries the same title.
find_main_window() {
    local w
    for w in $(visible_windows "$MAIN_TITLE"); do
        case "$(window_type "$w")" in
            *_NET_WM_WINDOW_TYPE_SPLASH*) ;;
            *) echo "$w"; return 0 ;;
        esac
    done
    return 1
}

find_help_window() {
    local w
    for w in $(visible_windows "$HELP_TITLE"); do
        echo "$w"
        return 0
    done
    return 1
}

# Runs "$1" until it prints a window id, for at most WINDOW_TIMEOUT_S, and
# keeps the id in FOUND_WINDOW.
wait_for_window() {
    local finder=$1 what=$2 shots=$3 deadline=$((SECONDS + WINDOW_TIMEOUT_S))
    FOUND_WINDOW=
    while [ "$SECONDS" -lt "$deadline" ]; do
        if FOUND_WINDOW=$($finder); then
            return 0
        fi
        app_running || fail "$shots" "the program ended before its $what appeared"
        sleep 0.2
    done
    fail "$shots" "no $what within ${WINDOW_TIMEOUT_S} s"
}

wait_until_gone() {
    local finder=$1 what=$2 shots=$3 deadline=$((SECONDS + WINDOW_TIMEOUT_S))
    while [ "$SECONDS" -lt "$deadline" ]; do
        $finder >/dev/null || return 0
        app_running || fail "$shots" "the program ended while closing its $what"
        sleep 0.2
    done
    fail "$shots" "the $what is still open ${WINDOW_TIMEOUT_S} s after the click"
}

expect_size() {
    local w=$1 expected=$2 what=$3 shots=$4
    read_geometry "$w" || fail "$shots" "cannot read the geometry of the $what"
    log "[$scenario] $what ${WIDTH}x${HEIGHT} at ($X, $Y)"
    [ "${WIDTH}x${HEIGHT}" = "$expected" ] ||
        fail "$shots" "the $what is ${WIDTH}x${HEIGHT}, expected $expected"
}

click_at() {
    log "[$scenario] click at ($1, $2)"
    xdotool mousemove --sync "$1" "$2" click 1
}

close_start_help() {
    local shots=$1
    wait_for_window find_help_window "start help window" "$shots"
    expect_size "$FOUND_WINDOW" "$HELP_SIZE" "start help window" "$shots"
    click_at $((X + HELP_CLOSE_CENTRE_X)) $((Y + HELP_CLOSE_CENTRE_Y))
    wait_until_gone find_help_window "start help window" "$shots"
    # Closing the start help must not end the program.
    sleep 0.5
    app_running || fail "$shots" "the program ended with its start help"
}

close_main_window() {
    local shots=$1
    wait_for_window find_main_window "main window" "$shots"
    expect_size "$FOUND_WINDOW" "$MAIN_SIZE" "main window" "$shots"
    click_at $((X + WIDTH - CAPTION_BLOCK_WIDTH + CLOSE_BUTTON_CENTRE_X)) \
        $((Y + CLOSE_BUTTON_CENTRE_Y))
}

expect_clean_exit() {
    local shots=$1 deadline=$((SECONDS + EXIT_TIMEOUT_S)) status=0
    while app_running && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.2
    done
    app_running && fail "$shots" "the program is still running ${EXIT_TIMEOUT_S} s after the click"
    wait "$app_pid" || status=$?
    app_pid=
    [ "$status" -eq 0 ] || fail "$shots" "the program exited with status $status"
    log "[$scenario] exited with status 0"
}

fail() {
    local shots=$1
    shift
    log "[$scenario] FAILED: $*"
    log "the program's visible windows:"
    local w
    for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true); do
        read_geometry "$w" || true
        log "    $w \"$(xdotool getwindowname "$w" 2>/dev/null)\" ${WIDTH}x${HEIGHT} at ($X, $Y)"
    done
    save_screenshot "$shots"
    local app_log="$QV_SMOKE_WORK/$scenario/app.log"
    if [ -s "$app_log" ]; then
        log "program output:"
        sed 's/^/    /' "$app_log" >&2
    fi
    exit 1
}

# Not from "xwd -root": Qt gives its windows a colour map of their own, so
# xwd reads the screen window by window and takes the start help's area from
# the main window below it, which the X server returns black.
save_screenshot() {
    local shots=$1 screen="$QV_SMOKE_WORK/fb/Xvfb_screen0"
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

# ---------------------------------------------------------------------------

if [ $# -lt 1 ]; then
    echo "usage: $0 <quorvane executable> [folder for failure screenshots]" >&2
    exit 2
fi
app=$(realpath "$1")
shots=$(realpath -m "${2:-$PWD/smoke-failures}")
if [ -n "${QV_SMOKE_INSIDE:-}" ]; then
    run_inside "$app" "$shots"
else
    run_outside "$app" "$shots"
fi
