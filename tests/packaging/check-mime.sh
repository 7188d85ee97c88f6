#!/bin/sh
# The MIME package is accepted by update-mime-database and declares the
# settings type as a case-insensitive *.vrlp glob over text/plain; every type
# the desktop entry opens is declared, here or by shared-mime-info.
# Usage: check-mime.sh MIME_PACKAGE DESKTOP_ENTRY
set -eu
package=$1 entry=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "$*"
    exit 1
}

xmllint --noout "$package"
mkdir -p "$tmp/mime/packages"
cp "$package" "$tmp/mime/packages/"
XDG_DATA_HOME=$tmp update-mime-database "$tmp/mime" >"$tmp/log" 2>&1 || fail "update-mime-database failed: $(cat "$tmp/log")"
if grep -q . "$tmp/log"; then
    fail "update-mime-database complained: $(cat "$tmp/log")"
fi
# A ":cs" flag would make the glob case-sensitive: "RELEASE.VRLP" and "release.vrlp" must both match.
grep -qx '[0-9]*:application/x-vorlane-plakarto:\*\.vrlp' "$tmp/mime/globs2" ||
    fail "no case-insensitive *.vrlp glob in: $(cat "$tmp/mime/globs2")"
grep -qx 'application/x-vorlane-plakarto text/plain' "$tmp/mime/subclasses" ||
    fail "the settings type is not a sub-class of text/plain"

system=/usr/share/mime/packages/freedesktop.org.xml
[ -f "$system" ] || fail "$system is missing: install shared-mime-info"
types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' ')
[ -n "$types" ] || fail "no MimeType in $entry"
for type in $types; do
    grep -q "<mime-type type=\"$type\"" "$package" "$system" || fail "$entry opens $type, which nothing declares"
done
