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
    start_window crash "$app"
    wait_for_window find_main_window "main window"
    expect_size "$FOUND_WINDOW" "$MAIN_SIZE" "main window"
    [ -z "$(copy_codes)" ] || fail "a recovery copy exists before anything was changed"
    add_brick
    wait_for_copies Br
    app_running || fail "the program ended after the click"
    kill_window crash

    scenario='restore'
    start_window restore "$app"
    wait_for_window find_main_window "main window"
    answer_question Return "Да"
    [ "$(copy_codes)" = Br ] || fail "after restoring, the copies hold [$(copy_codes)], expected [Br]"
    add_brick
    wait_for_copies Br,Br
    close_main_window
    expect_window_exit restore
    [ "$(copy_codes)" = Br,Br ] ||
        fail "after closing with unsaved changes the copies hold [$(copy_codes)], expected [Br,Br]"

    scenario='discard'
    start_window discard "$app"
    wait_for_window find_main_window "main window"
    # The buttons are Да (default) and Нет: Tab moves to Нет, space presses it.
    answer_question "Tab space" "Нет"
    [ -z "$(copy_codes)" ] || fail "the recovery copy is still there after \"Нет\""
    close_main_window
    expect_window_exit discard
    [ -z "$(copy_codes)" ] || fail "closing an untouched layout wrote a recovery copy"
    log "passed"
}

xvfb_test_main "$@"
