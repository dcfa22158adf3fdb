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
#            one, kept in the new run's own copy), and the close button must
#            end the program with status 0 and leave the copy for the next
#            start (the work is unsaved);
#   discard  the question is answered "Нет": the copy must be gone, and the
#            program closes with status 0.
#
# usage: run-recovery.sh <quorvane executable> [folder for failure screenshots]
set -euo pipefail

readonly TEST_NAME=recovery
readonly EXTRA_TOOLS=jq
log() { printf 'recovery: %s\n' "$*" >&2; }
# shellcheck source=../support/xvfb-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb-session.sh"
# shellcheck source=recovery-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/recovery-session.sh"

run_inside() {
    local app=$1
    make_home

    scenario='crash'
    start_app "$app"
    wait_for_window find_main_window "main window"
    expect_size "$FOUND_WINDOW" "$MAIN_SIZE" "main window"
    [ -z "$(recovery_copies)" ] || fail "a recovery copy exists before anything was changed"
    add_brick "$FOUND_WINDOW"
    wait_for_figures Br
    app_running || fail "the program ended after the click"
    kill_app

    scenario='restore'
    start_app "$app"
    wait_for_window find_main_window "main window"
    answer_question Return "Да"
    [ "$(figure_codes)" = Br ] || fail "after restoring, the copies hold [$(figure_codes)], expected [Br]"
    wait_for_window find_main_window "main window"
    add_brick "$FOUND_WINDOW"
    wait_for_figures Br,Br
    close_main_window
    expect_clean_exit
    [ "$(figure_codes)" = Br,Br ] ||
        fail "after closing with unsaved changes the copies hold [$(figure_codes)], expected [Br,Br]"

    scenario='discard'
    start_app "$app"
    wait_for_window find_main_window "main window"
    # The buttons are Да (default) and Нет: Tab moves to Нет, space presses it.
    answer_question "Tab space" "Нет"
    [ -z "$(recovery_copies)" ] || fail "the recovery copy is still there after \"Нет\""
    close_main_window
    expect_clean_exit
    [ -z "$(recovery_copies)" ] || fail "closing an untouched layout wrote a recovery copy"
    log "passed"
}

start_app() {
    log "[$scenario] starting $1"
    launch_in_home "$1" "$home/$scenario.log"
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

recovery_copies() {
    find "$recovery_dir" -maxdepth 1 -name '*.qvfield' 2>/dev/null || true
}

# The codes of the figures in the one recovery copy, comma-separated, in list
# order; empty when there is none or it is not a layout, and a note when
# there are several.
figure_codes() {
    local copies
    mapfile -t copies < <(recovery_copies)
    if [ ${#copies[@]} -gt 1 ]; then
        echo "${#copies[@]} copies"
        return 0
    fi
    [ ${#copies[@]} -eq 1 ] || return 0
    jq -r 'select(.format == "quorvane-field-layout") | [.figures[].code] | join(",")' \
        "${copies[0]}" 2>/dev/null || true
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
    if [ -n "$(recovery_copies)" ]; then
        fail "the recovery copies hold [$codes] after ${RECOVERY_TIMEOUT_S} s, expected [$expected]"
    fi
    fail "no recovery copy in $recovery_dir within ${RECOVERY_TIMEOUT_S} s"
}

# A failure's report shows the copies as they are.
describe_failure() {
    local copy
    for copy in $(recovery_copies); do
        log "recovery copy $copy:"
        sed 's/^/    /' "$copy" >&2
        echo >&2
    done
}

xvfb_test_main "$@"
