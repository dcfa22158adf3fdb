#!/usr/bin/env bash
# The recovery copy of a user who never pauses, and of a program that is
# ended rather than killed, with the real program in a real X server (Xvfb)
# over one private home folder:
#   steady     sixteen bunkers are added 0.6 s apart with pointer clicks and
#              the program is killed with SIGKILL right after the last: the
#              copy left must hold every bunker added more than a moment
#              (MOST_BEHIND_S) before the kill;
#   offered    the next start must offer that layout; "Да" restores it, a
#              bunker is added and SIGTERM (logout, shutdown) comes 0.3 s
#              later: the program must end with status 0 and its copy hold
#              that bunker too;
#   closed     restored again, a bunker is added and the window closed at
#              once: status 0, and the copy holds it;
#   cut short  SIGTERM while the restore question is asked: status 0, and
#              the copy must still be there (the question was not answered
#              "Нет").
#
# usage: run-steady-editing.sh <quorvane executable> [folder for failure screenshots]
set -euo pipefail

readonly BUNKERS=16
readonly BUNKER_GAP_S=0.6
readonly SIGNAL_AFTER_S=0.3
# A copy follows the first change not yet in it within a second; what the
# window and the disk take on top of that, on a busy machine.
readonly MOST_BEHIND_S=1.6

readonly TEST_NAME=recoverysteady
readonly EXTRA_TOOLS=jq
log() { printf 'recoverysteady: %s\n' "$*" >&2; }
# shellcheck source=../support/xvfb-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb-session.sh"
# shellcheck source=recovery-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/recovery-session.sh"

run_inside() {
    local app=$1
    make_home

    scenario='steady'
    start_window steady "$app"
    bring_forward
    local clicked=() i
    for ((i = 0; i < BUNKERS; ++i)); do
        [ "$i" -eq 0 ] || sleep "$BUNKER_GAP_S"
        click_brick "$FOUND_WINDOW"
        clicked+=("$EPOCHREALTIME")
    done
    local killed=$EPOCHREALTIME
    kill_window steady
    local due=0 click
    for click in "${clicked[@]}"; do
        if seconds_between "$click" "$killed" "$MOST_BEHIND_S"; then
            due=$((due + 1))
        fi
    done
    local kept
    kept=$(copy_codes)
    log "[$scenario] $due of $BUNKERS bunkers were added over ${MOST_BEHIND_S} s before the kill;" \
        "the copy holds [$kept]"
    local held=${kept//[^,]/}
    [ -n "$kept" ] || fail "steady editing left no recovery copy"
    [[ "$kept" =~ ^Br(,Br)*$ ]] || fail "the copies hold [$kept], expected bricks of one copy"
    held=$((${#held} + 1))
    [ "$held" -ge "$due" ] && [ "$held" -le "$BUNKERS" ] ||
        fail "the copy holds $held bunkers, expected $due to $BUNKERS"

    scenario='offered'
    start_window offered "$app"
    answer_question Return "Да"
    wait_for_copies "$kept"
    add_brick
    sleep "$SIGNAL_AFTER_S"
    log "[$scenario] SIGTERM ${SIGNAL_AFTER_S} s after the click"
    kill -TERM "$app_pid"
    expect_window_exit offered
    kept=$(bricks $((held + 1)))
    [ "$(copy_codes)" = "$kept" ] || fail "after SIGTERM the copies hold [$(copy_codes)], expected [$kept]"

    scenario='closed'
    start_window closed "$app"
    answer_question Return "Да"
    wait_for_copies "$kept"
    add_brick
    close_main_window
    expect_window_exit closed
    kept=$(bricks $((held + 2)))
    [ "$(copy_codes)" = "$kept" ] || fail "after closing the copies hold [$(copy_codes)], expected [$kept]"

    scenario='cut short'
    start_window cut "$app"
    wait_for_window find_question "restore question"
    log "[$scenario] SIGTERM while the question is asked"
    kill -TERM "$app_pid"
    expect_window_exit cut
    [ "$(copy_codes)" = "$kept" ] ||
        fail "after SIGTERM at the question the copies hold [$(copy_codes)], expected [$kept]"
    log "passed"
}

# Whether the time $2 is more than $3 seconds after $1 (times as
# EPOCHREALTIME gives them).
seconds_between() {
    awk -v from="$1" -v to="$2" -v gap="$3" 'BEGIN { exit !(to - from > gap) }'
}

xvfb_test_main "$@"
