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

# The toolbar's first button (it adds a brick, "Br"): the tools row starts
# under the 61-pixel caption bar, 2 pixels in from the window's left edge,
# and its 65 x 65 buttons start at (0, 2) in it.
readonly BRICK_BUTTON_CENTRE_X=$((2 + 65 / 2))
readonly BRICK_BUTTON_CENTRE_Y=$((61 + 2 + 65 / 2))
# The program's data folder, named after its title (XDG_DATA_HOME is set
# below), and the folder of the copies in it: one copy per window, under a
# name of its own.
readonly DATA_FOLDER_NAME=Quorvane
readonly RECOVERY_FOLDER_NAME=recovery
# The copy is written about a second after the last change.
readonly RECOVERY_TIMEOUT_S=10

readonly TEST_NAME=recovery
readonly EXTRA_TOOLS=jq
log() { printf 'recovery: %s\n' "$*" >&2; }
# shellcheck source=../support/xvfb-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb-session.sh"

home=
recovery_dir=

run_inside() {
    local app=$1
    make_home
    recovery_dir=$home/data/$DATA_FOLDER_NAME/$RECOVERY_FOLDER_NAME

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

make_home() {
    home="$work/home"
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
    app_log="$home/$scenario.log"
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
        QT_QPA_PLATFORM=xcb "$1" >"$app_log" 2>&1 &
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

add_brick() {
    read_geometry "$1" || fail "cannot read the geometry of the main window"
    click_at $((X + BRICK_BUTTON_CENTRE_X)) $((Y + BRICK_BUTTON_CENTRE_Y))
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
