#!/bin/sh
# The man pages format without a single groff warning, and plakarto-cli's page
# names every command, option and settings key that plakarto-cli --help names,
# with each command's options (one spelling of each) in that command's synopsis.
# Usage: check-man-pages.sh PLAKARTO_CLI CLI_PAGE [OTHER_PAGE]...
set -eu
cli=$1
cliPage=$2
shift 1
status=0
for page in "$@"; do
    warnings=$(groff -man -ww -z "$page" 2>&1) || status=1
    if [ -n "$warnings" ]; then
        echo "$page:"
        echo "$warnings"
        status=1
    fi
done

# A macro run into the line before it shows as text (".RB [--page-rows").
for page in "$@"; do
    if groff -man -Tutf8 -P-cbou "$page" 2>/dev/null | grep -n -E '\.(RB|IR|BI|BR|RI|IB)\b'; then
        echo "$page: a macro is shown as text"
        status=1
    fi
done

help=$("$cli" --help)
page=$(sed 's/\\-/-/g' "$cliPage")
for command in $(printf '%s\n' "$help" | sed -n 's/^ *plakarto-cli \([a-z][a-z]*\).*/\1/p' | sort -u); do
    if ! printf '%s\n' "$page" | grep -q "plakarto-cli $command"; then
        echo "$cliPage does not show the command $command"
        status=1
    fi
done
options() {
    grep -o -E -e '(^|[^A-Za-z0-9-])--?[a-z][a-z0-9-]*' | sed 's/^[^-]*//' | sort -u
}
for option in $(printf '%s\n' "$help" | options); do
    if ! printf '%s\n' "$page" | options | grep -qx -e "$option"; then
        echo "$cliPage does not name the option $option"
        status=1
    fi
done
for command in $(printf '%s\n' "$help" | sed -n 's/^ *plakarto-cli \([a-z][a-z]*\).*/\1/p' | sort -u); do
    synopsis=$(printf '%s\n' "$page" | sed -n "/^\.SY \"plakarto-cli $command\"/,/^\.YS/p" | options)
    # Each line of the command's "Options:" block that starts with an option,
    # but -h/--help, which every command takes.
    "$cli" "$command" --help | sed -n '/^Options:$/,/^$/p' | grep -E '^  -' | grep -v '^  -h, --help' |
        sed 's/^  //; s/  .*//; s/,//g' | while read -r spellings; do
            found=no
            for spelling in $spellings; do
                case $spelling in -*) printf '%s\n' "$synopsis" | grep -qx -e "$spelling" && found=yes ;; esac
            done
            if [ $found = no ]; then
                echo "$cliPage: the synopsis of $command does not show $spellings"
                exit 1
            fi
        done || status=1
done
# Every key of the key table has its line under SETTINGS KEYS.
keysSection=$(printf '%s\n' "$page" | sed -n '/^\.SH SETTINGS KEYS/,/^\.SH /p')
for key in $(printf '%s\n' "$help" | sed -n '/^Settings keys:$/,/^$/p; /^Text keys/,/^$/p' | grep '^  ' | tr ' ' '\n' | grep .); do
    if ! printf '%s\n' "$keysSection" | grep -qx -e ".B $key"; then
        echo "$cliPage does not say what the key $key fills"
        status=1
    fi
done
exit $status
