# shellcheck shell=bash
# Shared by the recovery and saving tests, sourced after
# ../support/xvfb-session.sh: a private home folder (the user's own settings
# and data are never read or written; the start help is off and the update
# check is pointed at a closed local port), windows of the program started
# in it by name, the recovery copies they keep, layout files and what they
# hold, keys and the questions and file dialogs they bring up, and the
# toolbar's brick button. Keeps home and recovery_dir, the folder of the
# recovery copies in it; app_pid and app_log are the window talked to.

# The toolbar's first button (it adds a brick, "Br"): the tools row starts
# under the 61-pixel caption bar, 2 pixels in from the window's left edge,
# and its 65 x 65 buttons start at (0, 2) in it.
readonly BRICK_BUTTON_CENTRE_X=$((2 + 65 / 2))
readonly BRICK_BUTTON_CENTRE_Y=$((61 + 2 + 65 / 2))
# The program's data folder is named after its title; every window keeps its
# copy in its recovery folder, under a name of its own.
readonly RECOVERY_FOLDER=Quorvane/recovery
# A copy is written at most about a second after a change.
readonly RECOVERY_TIMEOUT_S=10
# How long a file takes to be written once asked for.
readonly FILE_TIMEOUT_S=15
# Long enough for a question to show if one were coming.
readonly QUIET_S=3
# The question before replacing a file another window or program wrote has
# the buttons Заменить, Сохранить как… and Отмена, the default; Tab goes
# round from Отмена to Заменить.
readonly CANCEL_KEYS=Return
readonly REPLACE_KEYS="Tab space"
readonly SAVE_AS_KEYS="Tab Tab space"
# The dialog that asks where to save a layout.
readonly SAVE_DIALOG_TITLE='^Сохранить схему$'

home=
recovery_dir=
# The windows' programs, by name.
declare -A pids=()
declare -A logs=()

make_home() {
    home="$work/home"
    recovery_dir=$home/data/$RECOVERY_FOLDER
    mkdir -p "$home/config/Velmark" "$home/data" "$home/cache" "$home/runtime"
    chmod 700 "$home/runtime"
    {
        echo '[General]'
        echo 'ShowStartHelp=dword:00000001'
        echo "UpdateServer=$DEAD_SERVER"
        echo "ProbeUrl=$DEAD_SERVER"
    } >"$home/config/Velmark/Quorvane.conf"
    trap stop_all EXIT
}

# Starts the program $2 in the private home as the window $1, with the
# arguments after, and talks to it from now on.
start_window() {
    local name=$1 program=$2
    shift 2
    log "[$scenario] starting the window \"$name\"${1:+ with $*}"
    app_log="$home/$scenario-$name.log"
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
        QT_QPA_PLATFORM=xcb "$program" "$@" >"$app_log" 2>&1 &
    app_pid=$!
    pids[$name]=$app_pid
    logs[$name]=$app_log
}

use_window() {
    app_pid=${pids[$1]}
    app_log=${logs[$1]}
}

stop_all() {
    local name
    for name in "${!pids[@]}"; do
        use_window "$name"
        stop_app
    done
}

# The crash: SIGKILL gives the program no chance to save or clean up.
kill_window() {
    use_window "$1"
    log "[$scenario] kill -9 the window \"$1\""
    kill -KILL "$app_pid"
    local status=0
    # The shell's own "Killed" notice would only clutter the log.
    { wait "$app_pid"; } 2>/dev/null || status=$?
    unset "pids[$1]"
    app_pid=
    [ "$status" -eq $((128 + 9)) ] || fail "the killed window \"$1\" ended with status $status"
}

# The window $1 must end with status 0.
expect_window_exit() {
    use_window "$1"
    expect_clean_exit
    unset "pids[$1]"
}

# Windows started at the same moment may open at the same place: the one
# to click is raised first, so that the click reaches it, and given the
# keyboard (no window manager does). Leaves its id in FOUND_WINDOW.
bring_forward() {
    wait_for_window find_main_window "main window"
    xdotool windowraise "$FOUND_WINDOW"
    timeout 5 xdotool windowfocus --sync "$FOUND_WINDOW" ||
        fail "cannot give the main window the keyboard"
    sleep 0.3
}

close_on_top() {
    bring_forward
    close_main_window
}

# The question or message of the window talked to: a dialog titled with the
# program's title.
find_question() {
    local w
    for w in $(visible_windows "$MAIN_TITLE"); do
        case "$(window_type "$w")" in
            *_NET_WM_WINDOW_TYPE_DIALOG*) echo "$w"; return 0 ;;
        esac
    done
    return 1
}

find_save_dialog() {
    local w
    for w in $(visible_windows "$SAVE_DIALOG_TITLE"); do
        echo "$w"
        return 0
    done
    return 1
}

expect_no_question() {
    sleep "$QUIET_S"
    ! find_question >/dev/null || fail "a question came where none was due"
}

# Waits for the window's question and answers it with the keys $1 (xdotool
# key names, separated by spaces); $2 names the answer for the log.
answer_question() {
    local keys=$1 answer=$2
    wait_for_window find_question "question"
    local question=$FOUND_WINDOW
    read_geometry "$question" || fail "cannot read the geometry of the question"
    log "[$scenario] question ${WIDTH}x${HEIGHT} at ($X, $Y)"
    [ "${WIDTH}x${HEIGHT}" != "$MAIN_SIZE" ] || fail "the question has the main window's size"
    # No window manager gives it the keyboard: the test does.
    timeout 5 xdotool windowfocus --sync "$question" || fail "cannot give the question the keyboard"
    log "[$scenario] answering \"$answer\" ($keys)"
    # shellcheck disable=SC2086 # one key name per word
    xdotool key --delay 100 $keys
    wait_until_gone find_question "question"
}

# Waits for the dialog that asks where to save and gives it the path $1.
answer_save_dialog() {
    wait_for_window find_save_dialog "save dialog"
    local dialog=$FOUND_WINDOW attempt
    for attempt in 1 2; do
        timeout 5 xdotool windowfocus --sync "$dialog" ||
            fail "cannot give the save dialog the keyboard"
        log "[$scenario] saving as $1"
        # The name field has the keyboard, holding the name suggested.
        xdotool key --delay 50 ctrl+a
        xdotool type --delay 20 "$1"
        sleep 0.3
        xdotool key --delay 100 Return
        # A completion list still open as the name was typed may take the
        # first Return for itself.
        local deadline=$((SECONDS + 3))
        while [ "$SECONDS" -lt "$deadline" ]; do
            find_save_dialog >/dev/null || return 0
            sleep 0.2
        done
    done
    wait_until_gone find_save_dialog "save dialog"
}

add_brick() {
    bring_forward
    click_brick "$FOUND_WINDOW"
}

# A click on the brick button of the window $1, wherever the pointer is.
click_brick() {
    read_geometry "$1" || fail "cannot read the geometry of the main window"
    click_at $((X + BRICK_BUTTON_CENTRE_X)) $((Y + BRICK_BUTTON_CENTRE_Y))
}

# Ctrl+S in the window talked to.
press_save() {
    bring_forward
    log "[$scenario] Ctrl+S"
    xdotool key ctrl+s
}

# The figure codes of a layout file, comma-separated in list order; "?"
# when it is no layout.
layout_codes() {
    jq -r 'select(.format == "quorvane-field-layout") | [.figures[].code] | join(",")' \
        "$1" 2>/dev/null || echo "?"
}

# The figure codes of every recovery copy, each copy's comma-separated, the
# copies sorted and separated by spaces; empty when there is none.
copy_codes() {
    local copy
    for copy in "$recovery_dir"/*.qvfield; do
        [ -e "$copy" ] || continue
        layout_codes "$copy"
    done | sort | paste -sd' ' -
}

# Waits until the recovery copies hold exactly $1 (as copy_codes gives it).
wait_for_copies() {
    local expected=$1 deadline=$((SECONDS + RECOVERY_TIMEOUT_S)) codes=
    while [ "$SECONDS" -lt "$deadline" ]; do
        codes=$(copy_codes)
        if [ "$codes" = "$expected" ]; then
            log "[$scenario] the copies hold [$codes]"
            return 0
        fi
        [ -z "$app_pid" ] || app_running || fail "the program ended while waiting for its recovery copy"
        sleep 0.2
    done
    fail "the copies hold [$codes] after ${RECOVERY_TIMEOUT_S} s, expected [$expected]"
}

# Waits until the layout file $1 holds the figures $2.
wait_for_layout() {
    local file=$1 expected=$2 deadline=$((SECONDS + FILE_TIMEOUT_S)) codes=
    while [ "$SECONDS" -lt "$deadline" ]; do
        codes=$(layout_codes "$file")
        if [ "$codes" = "$expected" ]; then
            log "[$scenario] $(basename "$file") holds [$codes]"
            return 0
        fi
        sleep 0.2
    done
    fail "$file holds [$codes] after ${FILE_TIMEOUT_S} s, expected [$expected]"
}

# $1 bricks, comma-separated.
bricks() {
    local codes=() i
    for ((i = 0; i < $1; ++i)); do
        codes+=(Br)
    done
    (IFS=,; echo "${codes[*]}")
}

# A failure's report lists the recovery folder and shows small copies.
describe_failure() {
    local copy
    for copy in "$recovery_dir"/*; do
        [ -e "$copy" ] || continue
        log "in the recovery folder: $copy ($(stat -c %s "$copy") bytes)"
        if [ "$(stat -c %s "$copy")" -lt 65536 ]; then
            sed 's/^/    /' "$copy" >&2
            echo >&2
        fi
    done
}
