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

readonly TEST_NAME=recoverywindows
readonly EXTRA_TOOLS=jq
log() { printf 'recoverywindows: %s\n' "$*" >&2; }
# shellcheck source=../support/xvfb-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb-session.sh"
# shellcheck source=recovery-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/recovery-session.sh"

run_inside() {
    local app=$1
    make_home

    scenario='live'
    start_window first "$app"
    wait_for_window find_main_window "main window"
    expect_no_question
    read_geometry "$FOUND_WINDOW" || fail "cannot read the geometry of the first window"
    local first_x=$X first_y=$Y
    add_brick
    wait_for_copies "Br"

    scenario='crash'
    start_window crashing "$app"
    wait_for_window find_main_window "main window"
    expect_no_question
    add_brick
    add_brick
    wait_for_copies "Br Br,Br"
    kill_window crashing

    scenario='second'
    start_window second "$app"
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
    use_window first
    app_running || fail "the first window ended"
    [ "$(copy_codes)" = "Br" ] || fail "the first window's copy holds [$(copy_codes)], expected [Br]"
    kill_window first

    scenario='twice'
    start_window one "$app"
    start_window other "$app"
    local asking
    asking=$(wait_for_one_question one other)
    log "[$scenario] the question came from the window \"$asking\""
    use_window "$asking"
    answer_question "Tab space" "Нет"
    sleep "$QUIET_S"
    local name
    for name in one other; do
        use_window "$name"
        ! find_question >/dev/null || fail "the window \"$name\" asks again after \"Нет\""
    done
    [ -z "$(copy_codes)" ] || fail "after \"Нет\" copies remain: [$(copy_codes)]"
    for name in one other; do
        use_window "$name"
        close_on_top
        expect_window_exit "$name"
    done
    log "passed"
}

# Waits for a question from any of the windows named; prints the name.
wait_for_one_question() {
    local deadline=$((SECONDS + WINDOW_TIMEOUT_S)) name
    while [ "$SECONDS" -lt "$deadline" ]; do
        for name in "$@"; do
            use_window "$name"
            if find_question >/dev/null; then
                echo "$name"
                return 0
            fi
        done
        sleep 0.2
    done
    fail "no restore question from any window within ${WINDOW_TIMEOUT_S} s"
}

xvfb_test_main "$@"
