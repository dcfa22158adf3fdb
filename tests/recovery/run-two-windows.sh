#!/usr/bin/env bash
# Recovery with several windows of the real program in a real X server
# (Xvfb), over one private home folder (the start help is switched off and
# the update check is pointed at a closed local port):
#   live     a first window gets a bunker with a pointer click; it keeps
#            running, and its recovery copy holds [Br];
#   crash    a second window gets two bunkers and is killed with SIGKILL:
#            its copy [Br,Br] is left behind;
#   second   a third window must ask exactly one question, about the left
#            copy, and open offset from the first window; "Нет" must remove
#            the left copy and leave the running window's copy as it is;
#   twice    the first window is killed too, and two windows are started at
#            once: between them exactly one question must come, "Нет" must
#            remove the copy, and both windows close with status 0.
#
# usage: run-two-windows.sh <quorvane executable> [folder for failure screenshots]
set -euo pipefail

# Long enough for a second question to show if one were coming.
readonly QUIET_S=3

readonly TEST_NAME=recoverywindows
readonly EXTRA_TOOLS=jq
log() { printf 'recoverywindows: %s\n' "$*" >&2; }
# shellcheck source=../support/xvfb-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb-session.sh"
# shellcheck source=recovery-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/recovery-session.sh"
# The windows' programs, by name; app_pid and app_log are the one being
# talked to.
declare -A pids=()
declare -A logs=()

run_inside() {
    local app=$1
    trap stop_all EXIT
    make_home

    scenario='live'
    start_app first "$app"
    wait_for_window find_main_window "main window"
    expect_no_question
    read_geometry "$FOUND_WINDOW" || fail "cannot read the geometry of the first window"
    local first_x=$X first_y=$Y
    add_brick "$FOUND_WINDOW"
    wait_for_copies "Br"

    scenario='crash'
    start_app crashing "$app"
    wait_for_window find_main_window "main window"
    expect_no_question
    add_brick "$FOUND_WINDOW"
    add_brick "$FOUND_WINDOW"
    wait_for_copies "Br Br,Br"
    kill_app crashing

    scenario='second'
    start_app second "$app"
    wait_for_window find_question "restore question"
    answer_question "Tab space" "Нет"
    expect_no_question
    [ "$(copy_codes)" = "Br" ] ||
        fail "after \"Нет\" the copies hold [$(copy_codes)], expected the first window's [Br]"
    wait_for_window find_main_window "main window"
    read_geometry "$FOUND_WINDOW" || fail "cannot read the geometry of the second window"
    log "[$scenario] first window at ($first_x, $first_y), second at ($X, $Y)"
    [ "$X,$Y" != "$first_x,$first_y" ] || fail "the second window opened on top of the first"
    close_on_top
    expect_window_exit second
    use_app first
    app_running || fail "the first window ended"
    [ "$(copy_codes)" = "Br" ] || fail "the first window's copy holds [$(copy_codes)], expected [Br]"
    kill_app first

    scenario='twice'
    start_app one "$app"
    start_app other "$app"
    local asking
    asking=$(wait_for_one_question one other)
    log "[$scenario] the question came from the window \"$asking\""
    use_app "$asking"
    answer_question "Tab space" "Нет"
    sleep "$QUIET_S"
    local name
    for name in one other; do
        use_app "$name"
        ! find_question >/dev/null || fail "the window \"$name\" asks again after \"Нет\""
    done
    [ -z "$(copy_codes)" ] || fail "after \"Нет\" copies remain: [$(copy_codes)]"
    for name in one other; do
        use_app "$name"
        close_on_top
        expect_window_exit "$name"
    done
    log "passed"
}

# Starts the program as the window $1 and talks to it from now on.
start_app() {
    local name=$1 program=$2
    log "[$scenario] starting the window \"$name\""
    launch_in_home "$program" "$home/$scenario-$name.log"
    pids[$name]=$app_pid
    logs[$name]=$app_log
}

use_app() {
    app_pid=${pids[$1]}
    app_log=${logs[$1]}
}

stop_all() {
    local name
    for name in "${!pids[@]}"; do
        use_app "$name"
        stop_app
    done
}

# The crash: SIGKILL gives the program no chance to clean up.
kill_app() {
    use_app "$1"
    log "[$scenario] kill -9 the window \"$1\""
    kill -KILL "$app_pid"
    { wait "$app_pid"; } 2>/dev/null || true
    unset "pids[$1]"
    app_pid=
}

# Windows started at the same moment may open at the same place: the one to
# close is raised first, so that the click reaches it.
close_on_top() {
    wait_for_window find_main_window "main window"
    xdotool windowraise "$FOUND_WINDOW"
    sleep 0.3
    close_main_window
}

# The window $1 must end with status 0.
expect_window_exit() {
    use_app "$1"
    expect_clean_exit
    unset "pids[$1]"
}

expect_no_question() {
    sleep "$QUIET_S"
    ! find_question >/dev/null || fail "a restore question came where none was due"
}

# Waits for a question from any of the windows named; prints the name.
wait_for_one_question() {
    local deadline=$((SECONDS + WINDOW_TIMEOUT_S)) name
    while [ "$SECONDS" -lt "$deadline" ]; do
        for name in "$@"; do
            use_app "$name"
            if find_question >/dev/null; then
                echo "$name"
                return 0
            fi
        done
        sleep 0.2
    done
    fail "no restore question from any window within ${WINDOW_TIMEOUT_S} s"
}

# The figure codes of every copy, each copy's comma-separated, the copies
# sorted and separated by spaces.
copy_codes() {
    local copy
    for copy in "$recovery_dir"/*.qvfield; do
        [ -e "$copy" ] || continue
        jq -r '[.figures[].code] | join(",")' "$copy" 2>/dev/null || echo "?"
    done | sort | paste -sd' ' -
}

wait_for_copies() {
    local expected=$1 deadline=$((SECONDS + RECOVERY_TIMEOUT_S)) codes=
    while [ "$SECONDS" -lt "$deadline" ]; do
        codes=$(copy_codes)
        if [ "$codes" = "$expected" ]; then
            log "[$scenario] the copies hold [$codes]"
            return 0
        fi
        app_running || fail "the program ended while waiting for its recovery copy"
        sleep 0.2
    done
    fail "the copies hold [$codes] after ${RECOVERY_TIMEOUT_S} s, expected [$expected]"
}

describe_failure() {
    local copy
    for copy in "$recovery_dir"/*; do
        [ -e "$copy" ] || continue
        log "in the recovery folder: $copy"
    done
}

xvfb_test_main "$@"
