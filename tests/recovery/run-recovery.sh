#!/usr/bin/env bash
# Crash recovery with the real program in a real X server (Xvfb), three
# starts over one private home folder (the user's own settings and data are
# never read or written; the start help is switched off and the update check
# is pointed at a closed local port):
#   crash    a bunker is added with a pointer click on the toolbar; once the
#            recovery copy holds it, the program is killed with SIGKILL;
#   restore  the program asks whether to restore the copy and is answered
#            "Да" with the Return key; a second bunker is added with a click,
#            the copy must then hold both (the restored layout is the live
#            one), and the close button must end the program with status 0
#            and leave the copy for the next start (the work is unsaved);
#   discard  the question is answered "Нет": the copy must be gone, and the
#            program closes with status 0.
#
# usage: run-recovery.sh <quorvane executable> [folder for failure screenshots]
set -euo pipefail

readonly SCREEN_SIZE=1280x800x24
readonly MAIN_TITLE='^Quorvane$'
readonly MAIN_SIZE=866x615
# The caption bar's right block is the window's rightmost 138 pixels; the
# close button sits at (56, 0) in it and is 72 x 33.
readonly CAPTION_BLOCK_WIDTH=138
readonly CLOSE_BUTTON_CENTRE_X=$((56 + 72 / 2))
readonly CLOSE_BUTTON_CENTRE_Y=$((33 / 2))
# The toolbar's first button (it adds a brick, "Br"): the tools row starts
# under the 61-pixel caption bar, 2 pixels in from the window's left edge,
# and its 65 x 65 buttons start at (0, 2) in it.
readonly BRICK_BUTTON_CENTRE_X=$((2 + 65 / 2))
readonly BRICK_BUTTON_CENTRE_Y=$((61 + 2 + 65 / 2))
# The program's data folder, named after its title (XDG_DATA_HOME is set
# below), and the copy in it.
readonly DATA_FOLDER_NAME=Quorvane
readonly RECOVERY_FILE_NAME=recovery.qvfield
readonly WINDOW_TIMEOUT_S=30
readonly EXIT_TIMEOUT_S=20
# The copy is written about a second after the last change.
readonly RECOVERY_TIMEOUT_S=10
# A closed port: the update check gives up at once instead of waiting.
readonly DEAD_SERVER=http://127.0.0.1:9/

log() { printf 'recovery: %s\n' "$*" >&2; }
# shellcheck source=../support/xvfb-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb-session.sh"

# ---------------------------------------------------------------------------
# Outside the X server: check the tools, make the work folder and start Xvfb.

run_outside() {
    local app=$1 shots=$2
    local tool missing=()
    for tool in xvfb-run xauth Xvfb xdotool xprop jq; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        log "missing tools: ${missing[*]} (./dev.sh deps installs them)"
        return 1
    fi
    [ -x "$app" ] || { log "no program at $app"; return 1; }
    rm -f "$shots"/*-failure.png "$shots"/*-failure.xwd

    work=$(mktemp -d -t quorvane-recovery.XXXXXX)
    trap 'rm -rf "$work"' EXIT
    trap 'stop_everything; exit 143' TERM
    trap 'stop_everything; exit 130' INT
    mkdir -p "$work/fb"

    # -fbdir: failure screenshots come from the screen file; -noreset: the
    # next start must not meet the server in the middle of a reset.
    QV_RECOVERY_INSIDE=1 QV_RECOVERY_WORK="$work" \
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
shots=
home=
recovery_file=

run_inside() {
    local app=$1
    trap stop_app EXIT
    trap 'log "stopped from outside"; exit 143' TERM
    trap 'log "stopped from outside"; exit 130' INT
    echo $$ >"$QV_RECOVERY_WORK/inner.pid"
    log "X server on $DISPLAY"
    make_home
    recovery_file=$home/data/$DATA_FOLDER_NAME/$RECOVERY_FILE_NAME

    scenario='crash'
    start_app "$app"
    wait_for_window find_main_window "main window"
    expect_size "$FOUND_WINDOW" "$MAIN_SIZE" "main window"
    [ ! -e "$recovery_file" ] || fail "a recovery copy exists before anything was changed"
    add_brick "$FOUND_WINDOW"
    wait_for_figures Br
    app_running || fail "the program ended after the click"
    kill_app

    scenario='restore'
    start_app "$app"
    wait_for_window find_main_window "main window"
    answer_question Return "Да"
    [ -f "$recovery_file" ] || fail "restoring removed the recovery copy"
    wait_for_window find_main_window "main window"
    add_brick "$FOUND_WINDOW"
    wait_for_figures Br,Br
    close_main_window
    expect_clean_exit
    [ -f "$recovery_file" ] || fail "closing with unsaved changes removed the recovery copy"
    [ "$(figure_codes)" = Br,Br ] ||
        fail "after closing, the copy holds [$(figure_codes)], expected [Br,Br]"

    scenario='discard'
    start_app "$app"
    wait_for_window find_main_window "main window"
    # The buttons are Да (default) and Нет: Tab moves to Нет, space presses it.
    answer_question "Tab space" "Нет"
    [ ! -e "$recovery_file" ] || fail "the recovery copy is still there after \"Нет\""
    close_main_window
    expect_clean_exit
    [ ! -e "$recovery_file" ] || fail "closing an untouched layout wrote a recovery copy"
    log "passed"
}

make_home() {
    home="$QV_RECOVERY_WORK/home"
    mkdir -p "$home/config/Velmark" "$home/data" "$home/cache" "$home/runtime"
    chmod 700 "$home/runtime"
    {
        echo '[General]'
        echo 'ShowStartHelp=dword:00000001'
        echo "UpdateServer=$DEAD_SERVER"
        echo "ProbeUrl=$DEAD_SERVER"
    } >"$home/config/Velmark/Quorvane.conf"
}

start_app() {
    log "[$scenario] starting $1"
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
        QT_QPA_PLATFORM=xcb "$1" >"$home/$scenario.log" 2>&1 &
    app_pid=$!
}

# The crash: SIGKILL gives the program no chance to save or clean up.
kill_app() {
    log "[$scenario] kill -9 $app_pid"
    kill -KILL "$app_pid"
    local status=0
    # The shell's own "Killed" notice would only clutter the log.
    { wait "$app_pid"; } 2>/dev/null || status=$?
    app_pid=
    [ "$status" -eq $((128 + 9)) ] || fail "the killed program ended with status $status"
}

window_type() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null || true; }

# The main window; the splash and the question carry the same title.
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

# The restore question: a dialog titled with the program's title.
find_question() {
    local w
    for w in $(visible_windows "$MAIN_TITLE"); do
        case "$(window_type "$w")" in
            *_NET_WM_WINDOW_TYPE_DIALOG*) echo "$w"; return 0 ;;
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
    fail "the $what is still open ${WINDOW_TIMEOUT_S} s after the answer"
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

add_brick() {
    read_geometry "$1" || fail "cannot read the geometry of the main window"
    click_at $((X + BRICK_BUTTON_CENTRE_X)) $((Y + BRICK_BUTTON_CENTRE_Y))
}

# The codes of the figures in the recovery copy, comma-separated, in list
# order; empty when the copy is missing or not a layout.
figure_codes() {
    jq -r 'select(.format == "quorvane-field-layout") | [.figures[].code] | join(",")' \
        "$recovery_file" 2>/dev/null || true
}

# Waits until the recovery copy holds exactly the figures $1.
wait_for_figures() {
    local expected=$1 deadline=$((SECONDS + RECOVERY_TIMEOUT_S)) codes=
    while [ "$SECONDS" -lt "$deadline" ]; do
        codes=$(figure_codes)
        if [ "$codes" = "$expected" ]; then
            log "[$scenario] the recovery copy holds [$codes]"
            return 0
        fi
        app_running || fail "the program ended while waiting for its recovery copy"
        sleep 0.2
    done
    if [ -e "$recovery_file" ]; then
        fail "the recovery copy holds [$codes] after ${RECOVERY_TIMEOUT_S} s, expected [$expected]"
    fi
    fail "no recovery copy at $recovery_file within ${RECOVERY_TIMEOUT_S} s"
}

# Waits for the restore question and answers it with the keys $1 (xdotool
# key names, separated by spaces); $2 names the answer for the log.
answer_question() {
    local keys=$1 answer=$2
    wait_for_window find_question "restore question"
    local question=$FOUND_WINDOW
    read_geometry "$question" || fail "cannot read the geometry of the restore question"
    log "[$scenario] restore question ${WIDTH}x${HEIGHT} at ($X, $Y)"
    [ "${WIDTH}x${HEIGHT}" != "$MAIN_SIZE" ] || fail "the restore question has the main window's size"
    # No window manager gives it the keyboard: the test does.
    timeout 5 xdotool windowfocus --sync "$question" || fail "cannot give the restore question the keyboard"
    log "[$scenario] answering \"$answer\" ($keys)"
    # shellcheck disable=SC2086 # one key name per word
    xdotool key --delay 100 $keys
    wait_until_gone find_question "restore question"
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
    if [ -f "$recovery_file" ]; then
        log "recovery copy:"
        sed 's/^/    /' "$recovery_file" >&2
        echo >&2
    fi
    save_screenshot
    local app_log="$home/$scenario.log"
    if [ -s "$app_log" ]; then
        log "program output:"
        sed 's/^/    /' "$app_log" >&2
    fi
    exit 1
}

# From the X server's screen file rather than "xwd -root", which reads Qt's
# windows one by one and returns black for parts of them.
save_screenshot() {
    local screen="$QV_RECOVERY_WORK/fb/Xvfb_screen0"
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
shots=$(realpath -m "${2:-$PWD/recovery-failures}")
if [ -n "${QV_RECOVERY_INSIDE:-}" ]; then
    run_inside "$app"
else
    run_outside "$app" "$shots"
fi
