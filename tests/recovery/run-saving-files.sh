#!/usr/bin/env bash
# Saving awkward files with the real program in a real X server (Xvfb) over
# one private home folder; bunkers are added with pointer clicks, layouts
# saved with Ctrl+S:
#   links       opened through link1 -> link2 -> the real file: the save
#               writes the real file, and both links stay as they were;
#   read-only   a layout of mode 0444: Ctrl+S must say so, then offer the
#               save dialog; the layout is saved under the name typed there,
#               and the read-only file stays as it was, bytes and mode;
#   killed      a layout of about 25 MB is saved and the program killed with
#               SIGKILL while the new file is written: the half-written
#               hidden file is left beside the layout, which is unharmed;
#   restored    the next start restores the layout from its recovery copy
#               and saves it over its file ("Заменить": the file was not
#               opened by this window): the save writes it and the hidden
#               file is gone;
#   opened      killed again while saving, the next start that opens the
#               layout must remove what that save left.
#
# usage: run-saving-files.sh <quorvane executable> <folder for failure screenshots>
#            <qv_layout_maker executable>
set -euo pipefail

# Large enough that writing it takes a while, well under the largest
# layout the program can save back.
readonly LARGE_LAYOUT_MB=25

readonly TEST_NAME=savingfiles
readonly EXTRA_TOOLS=jq
log() { printf 'savingfiles: %s\n' "$*" >&2; }
# shellcheck source=../support/xvfb-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb-session.sh"
# shellcheck source=recovery-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/recovery-session.sh"

run_inside() {
    local app=$1 maker=$2
    make_home
    save_through_links "$app" "$maker"
    save_read_only "$app" "$maker"
    kill_while_saving "$app" "$maker"
    log "passed"
}

save_through_links() {
    local app=$1 maker=$2
    scenario='links'
    mkdir -p "$work/files" "$work/links"
    local real=$work/files/real.qvfield link2=$work/files/link2.qvfield
    local link1=$work/links/link1.qvfield
    "$maker" "$real"
    ln -s real.qvfield "$link2"
    ln -s ../files/link2.qvfield "$link1"
    start_window links "$app" "$link1"
    add_brick
    press_save
    wait_for_layout "$real" Br
    [ "$(readlink "$link2")" = real.qvfield ] || fail "link2 is now $(stat -c %F "$link2")"
    [ "$(readlink "$link1")" = ../files/link2.qvfield ] || fail "link1 is now $(stat -c %F "$link1")"
    close_on_top
    expect_window_exit links
    [ -z "$(copy_codes)" ] || fail "the saved layout left a copy: [$(copy_codes)]"
}

save_read_only() {
    local app=$1 maker=$2
    scenario='read-only'
    mkdir -p "$work/read-only"
    local kept=$work/read-only/kept.qvfield elsewhere=$work/read-only/elsewhere.qvfield
    "$maker" "$kept"
    chmod 0444 "$kept"
    cp -p "$kept" "$work/kept-before"
    start_window read-only "$app" "$kept"
    add_brick
    press_save
    # The message that the file is protected, then the save dialog.
    answer_question Return "OK"
    answer_save_dialog "$elsewhere"
    wait_for_layout "$elsewhere" Br
    cmp -s "$kept" "$work/kept-before" || fail "the read-only file was changed"
    [ "$(stat -c %a "$kept")" = 444 ] || fail "the read-only file is now of mode $(stat -c %a "$kept")"
    close_on_top
    expect_window_exit read-only
}

kill_while_saving() {
    local app=$1 maker=$2
    mkdir -p "$work/large"
    local large=$work/large/large.qvfield
    "$maker" "$large" "$LARGE_LAYOUT_MB"
    cp "$large" "$work/large-before"

    scenario='killed'
    start_window killed "$app" "$large"
    kill_during_save killed "$large" Br
    cmp -s "$large" "$work/large-before" || fail "the layout was changed by the killed save"

    scenario='restored'
    start_window restored "$app"
    answer_question Return "Да"
    press_save
    answer_question "$REPLACE_KEYS" "Заменить"
    wait_for_layout "$large" Br
    [ -z "$(leftovers "$large")" ] || fail "the save left [$(leftovers "$large")]"
    kill_during_save restored "$large" Br,Br

    scenario='opened'
    start_window opened "$app" "$large"
    # The copy the killed window left is not wanted here.
    answer_question "Tab space" "Нет"
    [ -z "$(leftovers "$large")" ] || fail "opening the layout left [$(leftovers "$large")]"
    [ "$(layout_codes "$large")" = Br ] || fail "the layout holds [$(layout_codes "$large")], expected [Br]"
    close_on_top
    expect_window_exit opened
}

# The hidden files a save of $1 writes before they take its name.
leftovers() {
    local name
    for name in "$(dirname "$1")/.$(basename "$1")".*; do
        if [ -e "$name" ]; then
            basename "$name"
        fi
    done | paste -sd' ' -
}

# In the window $1, adds a bunker, waits for the copy to hold $3, saves the
# layout $2 and kills the window while the save's hidden file is there.
kill_during_save() {
    local name=$1 layout=$2 codes=$3
    add_brick
    wait_for_copies "$codes"
    press_save
    local pattern
    pattern="$(dirname "$layout")/.$(basename "$layout")."
    local found=() deadline=$((SECONDS + FILE_TIMEOUT_S))
    # No sleep and no process started: the file lives for only as long as
    # the layout takes to be written.
    while [ "$SECONDS" -lt "$deadline" ]; do
        found=("$pattern"*)
        [ -e "${found[0]}" ] && break
    done
    [ -e "${found[0]}" ] || fail "no hidden file came within ${FILE_TIMEOUT_S} s of Ctrl+S"
    kill_window "$name"
    [ -n "$(leftovers "$layout")" ] ||
        fail "the save ended before it could be killed: nothing was left to clean up"
    log "[$scenario] the killed save left $(leftovers "$layout") ($(stat -c %s "${found[0]}") bytes)"
}

xvfb_test_main "$@"
