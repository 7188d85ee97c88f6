#!/bin/bash
# The bash completion of plakarto-cli completes commands, options, formats,
# keys and file names, all taken from the --help of the tool it completes for:
# a stub here, whose commands, formats and keys the completion cannot know
# otherwise, and which hands each command's --help to the real program.
# Usage: completion-test.sh COMPLETION_FILE PLAKARTO_CLI
set -u
export LC_ALL=C
completion=$(realpath "$1")
real=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

stub() {
    mkdir -p "$1"
    cat >"$1/plakarto-cli" <<STUB
#!/bin/sh
[ "\$1" = --help ] || exec "$real" "\$@"
cat <<'HELP'
Usage:
  plakarto-cli compose [SETTINGS] [--set KEY=VALUE]...
  plakarto-cli settings [SETTINGS] -o OUT.VRLP
  plakarto-cli render -o OUT
  plakarto-cli fonts [FONT]...
  plakarto-cli [COMMAND] --help | --version

Formats (--format):
  $4

Settings keys:
  $2

Text keys (--text):
  $3

Exit status: 0 done
HELP
STUB
    chmod +x "$1/plakarto-cli"
}
stub "$tmp/bin" "Title-Title Release-Version   Release-Tools
  OA Stub-Only-Key" "Information-Text Install-Text" "nfo png stub-format"
stub "$tmp/other" "Other-Key" "Other-Text" "other-format"
export PATH=$tmp/bin:$PATH

mkdir "$tmp/work" && cd "$tmp/work" || exit 1
touch release.VRLP description.txt
mkdir examples

# shellcheck source=/dev/null
source "$completion" || exit 1

# Each case: the words as bash splits the line ("=" is a word break), the
# last being the word under the cursor | the completions expected, sorted.
cases=(
    "plakarto-cli ''|--help --version compose fonts render settings"
    "plakarto-cli se|settings"
    "plakarto-cli compose --set ''|OA= Release-Tools= Release-Version= Stub-Only-Key= Title-Title="
    "plakarto-cli compose --set rel|Release-Tools= Release-Version="
    "plakarto-cli settings --text In|Information-Text= Install-Text="
    "plakarto-cli compose --set Exit|"
    "plakarto-cli compose --set Release-Version = ''|"
    "plakarto-cli compose --text Information-Text = desc|description.txt"
    "plakarto-cli compose --text Information-Text = ''|description.txt examples release.VRLP"
    "plakarto-cli compose re|release.VRLP"
    "plakarto-cli compose -o ''|description.txt examples release.VRLP"
    "plakarto-cli compose --|--format --help --page-rows --png --scale --set --text --utf8"
    "plakarto-cli compose -|--format --help --page-rows --png --scale --set --text --utf8 -f -h -o"
    "plakarto-cli settings --|--help --set --text"
    "plakarto-cli render --|--format --help --page-rows --scale"
    "plakarto-cli render --scale ''|1 2 3 4"
    "plakarto-cli render -f ''|nfo png stub-format"
    "plakarto-cli compose --format st|stub-format"
    "plakarto-cli compose --png ''|description.txt examples release.VRLP"
    "plakarto-cli compose -- ''|description.txt examples release.VRLP"
    "plakarto-cli fonts --|--fit --help --sample"
    "plakarto-cli fonts ''|"
    "plakarto-cli fonts --sample ''|"
    "plakarto-cli frobnicate ''|"
    "$tmp/other/plakarto-cli compose --set ''|Other-Key="
    "$tmp/other/plakarto-cli compose --text ''|Other-Text="
    "$tmp/other/plakarto-cli compose -f ''|other-format"
)

failures=0
for case in "${cases[@]}"; do
    line=${case%%|*}
    expected=${case#*|}
    eval "COMP_WORDS=($line)"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _plakarto_cli 2>/dev/null
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
    if [[ $got != "$expected" ]]; then
        echo "FAIL: $line"
        echo "  expected: $expected"
        echo "  got:      $got"
        failures=$((failures + 1))
    fi
done
complete -p plakarto-cli >/dev/null || { echo "FAIL: no completion registered for plakarto-cli"; failures=$((failures + 1)); }
((failures == 0))
