#!/bin/sh
# Unpacks Debian's own sources of the C libraries that the page compiles to
# WebAssembly (Debian's emscripten has no ports of them), each at the version of
# the installed library, so that the page writes the bytes the desktop programs
# write:
#
#   FOLDER/zlib  FOLDER/libpng  FOLDER/libvterm
#
# FOLDER is $PLAKARTO_WEB_SOURCES, by default /usr/local/src/plakarto-web (the
# build's PLAKARTO_WEB_SOURCES). The machine's apt configuration is left as it
# is: the source lists are those of its Debian archives, read into a folder of
# our own. Needs apt and dpkg-dev, and the -dev packages installed first.
set -eu
folder=${PLAKARTO_WEB_SOURCES:-/usr/local/src/plakarto-web}
apt="$folder/apt"

# source package, folder, the installed binary package whose version it must be
wanted="zlib zlib zlib1g-dev
libpng1.6 libpng libpng-dev
libvterm libvterm libvterm-dev"

versions=$(echo "$wanted" | while read -r source name binary; do
    echo "$source=$(dpkg-query -W -f='${source:Version}' "$binary")"
done)
if [ -f "$folder/versions" ] && [ "$(cat "$folder/versions")" = "$versions" ]; then
    exit 0
fi

rm -rf "$apt"
mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/download"
# The machine's Debian archives, as source archives.
[ -f /etc/apt/sources.list ] && sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt/parts/debian-src.list"
for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] && grep -q 'debian-archive-keyring' "$list" && sed 's/^Types:.*/Types: deb-src/' "$list" \
        >"$apt/parts/$(basename "$list")"
done
options="-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$apt/parts -o Dir::State::Lists=$apt/lists"
# shellcheck disable=SC2086
apt-get $options update
# shellcheck disable=SC2086
(cd "$apt/download" && apt-get $options source --download-only $versions)

echo "$wanted" | while read -r source name binary; do
    version=$(dpkg-query -W -f='${source:Version}' "$binary")
    rm -rf "${folder:?}/$name"
    dpkg-source -x "$apt/download/${source}_${version#*:}.dsc" "$folder/$name"
done
# dpkg-source leaves the upstream tarballs beside what it unpacked.
rm -rf "$apt" "$folder"/*.orig.tar.*
echo "$versions" >"$folder/versions"
