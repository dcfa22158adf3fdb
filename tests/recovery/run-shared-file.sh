#!/usr/bin/env bash
# Two windows of the real program on one layout file, in a real X server
# (Xvfb) over one private home folder; bunkers are added with pointer
# clicks, saved with Ctrl+S, and the questions answered with keys:
#   first    window A saves [Br] over the file without a question;
#   cancel   window B, opened on the file before that, saves [Br,Br,Br]:
#            it must ask first; "Отмена" leaves A's file as it is, and B's
#            work stays in its recovery copy;
#   replace  asked again, "Заменить" writes B's layout; A, whose layout the
#            file no longer holds, must now keep a recovery copy of it;
#   save as  A adds a bunker and saves: asked in turn, "Сохранить как…"
#            writes A's layout to the name typed in the save dialog and
#            leaves B's file as it is; both windows close with status 0.
#
# usage: run-shared-file.sh <quorvane executable> <folder for failure screenshots>
#            <qv_layout_maker executable>
set -euo pipefail

readonly TEST_NAME=savingwindows
readonly EXTRA_TOOLS=jq
log() { printf 'savingwindows: %s\n' "$*" >&2; }
# shellcheck source=../support/xvfb-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb-session.sh"
# shellcheck source=recovery-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/recovery-session.sh"

run_inside() {
    local app=$1 maker=$2
    make_home
    local field=$work/field.qvfield elsewhere=$work/elsewhere.qvfield
    "$maker" "$field"

    scenario='first'
    start_window B "$app" "$field"
    wait_for_window find_main_window "main window"
    start_window A "$app" "$field"
    add_brick
    press_save
    wait_for_layout "$field" Br
    expect_no_question
    wait_for_copies ""

    scenario='cancel'
    use_window B
    add_brick
    add_brick
    add_brick
    press_save
    answer_question "$CANCEL_KEYS" "Отмена"
    sleep 1
    [ "$(layout_codes "$field")" = Br ] ||
        fail "after \"Отмена\" the file holds [$(layout_codes "$field")], expected A's [Br]"
    wait_for_copies Br,Br,Br

    scenario='replace'
    press_save
    answer_question "$REPLACE_KEYS" "Заменить"
    wait_for_layout "$field" Br,Br,Br
    wait_for_copies Br

    scenario='save as'
    use_window A
    add_brick
    press_save
    answer_question "$SAVE_AS_KEYS" "Сохранить как…"
    answer_save_dialog "$elsewhere"
    wait_for_layout "$elsewhere" Br,Br
    [ "$(layout_codes "$field")" = Br,Br,Br ] ||
        fail "after \"Сохранить как…\" the file holds [$(layout_codes "$field")], expected B's [Br,Br,Br]"
    wait_for_copies ""
    local name
    for name in A B; do
        use_window "$name"
        close_on_top
        expect_window_exit "$name"
    done
    [ -z "$(copy_codes)" ] || fail "saved windows left copies: [$(copy_codes)]"
    log "passed"
}

xvfb_test_main "$@"
