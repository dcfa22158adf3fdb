#!/usr/bin/env bash
# Installs the build into a fresh folder with "cmake --install" and checks
# what lands there: the program, the menu entry, the icon in every size and
# the .qvfield file type. The desktop's own tools check the menu entry and
# the file type when they are installed; update-mime-database must then
# actually register the type for *.qvfield.
#
# usage: check-install.sh <build folder> <built quorvane executable>
set -euo pipefail

log() { printf 'install: %s\n' "$*" >&2; }

failures=0
fail() {
    log "FAILED: $*"
    failures=$((failures + 1))
}

# The width and height of a PNG file, read from its IHDR chunk.
png_size() {
    local bytes
    bytes=$(od -An -v -tu1 -j16 -N8 "$1" | tr -s ' \n' ' ')
    read -r w1 w2 w3 w4 h1 h2 h3 h4 <<<"$bytes"
    echo "$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))x$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))"
}

check_program() {
    local installed=$prefix/bin/quorvane
    [ -x "$installed" ] || { fail "no executable program at bin/quorvane"; return; }
    # Not byte for byte the built one: installing drops the build tree's
    # library search path.
    [ "$(head -c 4 "$installed" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] ||
        fail "bin/quorvane is not a program (no ELF header)"
    [ "$(stat -c %s "$installed")" -gt $(($(stat -c %s "$built") / 2)) ] ||
        fail "bin/quorvane is much smaller than the built program"
    local missing
    missing=$(ldd "$installed" 2>&1 | grep 'not found' || true)
    [ -z "$missing" ] || fail "bin/quorvane misses libraries: $missing"
}

check_icons() {
    local size icon
    for size in 16 32 48 256; do
        icon=$prefix/share/icons/hicolor/${size}x${size}/apps/quorvane.png
        if [ ! -f "$icon" ]; then
            fail "no icon at ${icon#"$prefix"/}"
        elif [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
            fail "${icon#"$prefix"/} is not a PNG file"
        elif [ "$(png_size "$icon")" != "${size}x${size}" ]; then
            fail "${icon#"$prefix"/} is $(png_size "$icon"), expected ${size}x${size}"
        fi
    done
}

# The value of a key in the [Desktop Entry] group.
desktop_value() {
    sed -n '/^\[Desktop Entry\]/,/^\[/p' "$entry" | sed -n "s/^$1=//p"
}

check_desktop_entry() {
    entry=$prefix/share/applications/quorvane.desktop
    [ -f "$entry" ] || { fail "no menu entry at share/applications/quorvane.desktop"; return; }
    local key expected
    for key in 'Exec=quorvane %f' 'Icon=quorvane' 'Type=Application' \
        'MimeType=application/x-quorvane-field;' 'Categories=Graphics;'; do
        expected=${key#*=}
        [ "$(desktop_value "${key%%=*}")" = "$expected" ] ||
            fail "menu entry: ${key%%=*} is '$(desktop_value "${key%%=*}")', expected '$expected'"
    done
    for key in 'Name' 'Name\[ru\]' 'GenericName' 'GenericName\[ru\]'; do
        [ -n "$(desktop_value "$key")" ] || fail "menu entry: no ${key//\\/}"
    done
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || fail "desktop-file-validate refuses the menu entry"
    else
        log "desktop-file-validate is not installed: menu entry not validated"
    fi
}

check_file_type() {
    local types=$prefix/share/mime/packages/quorvane.xml
    [ -f "$types" ] || { fail "no file type at share/mime/packages/quorvane.xml"; return; }
    if command -v xmllint >/dev/null; then
        xmllint --noout "$types" || fail "xmllint refuses share/mime/packages/quorvane.xml"
    else
        log "xmllint is not installed: file type XML not checked"
    fi
    if ! command -v update-mime-database >/dev/null; then
        log "update-mime-database is not installed: file type registration not checked"
        return
    fi
    # Into a copy: the installed tree stays as cmake --install left it.
    local database=$work/mime
    mkdir -p "$database/packages"
    cp "$types" "$database/packages/"
    if ! update-mime-database "$database" >"$work/mime.log" 2>&1; then
        cat "$work/mime.log" >&2
        fail "update-mime-database refuses the file type"
        return
    fi
    grep -qx '[0-9]*:application/x-quorvane-field:\*\.qvfield' "$database/globs2" ||
        fail "the database maps no *.qvfield to application/x-quorvane-field"
    grep -qx 'application/x-quorvane-field application/json' "$database/subclasses" ||
        fail "the file type is not a kind of application/json"
    grep -q 'Схема поля Quorvane' "$database/application/x-quorvane-field.xml" ||
        fail "the file type has no Russian description"
}

if [ $# -ne 2 ]; then
    echo "usage: $0 <build folder> <built quorvane executable>" >&2
    exit 2
fi
build=$1
built=$2
work=$(mktemp -d -t quorvane-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

log "cmake --install $build --prefix $prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    fail "cmake --install failed"
    exit 1
}
check_program
check_icons
check_desktop_entry
check_file_type
# Nothing beyond what the checks above know about.
unexpected=$(cd "$prefix" && find . -type f | sort | { grep -vxE \
    '\./bin/quorvane|\./share/applications/quorvane\.desktop|\./share/mime/packages/quorvane\.xml|\./share/icons/hicolor/(16x16|32x32|48x48|256x256)/apps/quorvane\.png' ||
    true; })
[ -z "$unexpected" ] || fail "unexpected installed files: $unexpected"

if [ "$failures" -gt 0 ]; then
    log "$failures check(s) failed; installed files:"
    (cd "$prefix" && find . -type f | sort | sed 's/^/    /') >&2
    exit 1
fi
log "passed"
