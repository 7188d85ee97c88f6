#!/bin/sh
# Installs everything the build, the tests and the benchmarks need, from Debian 12's packages.
set -e
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
    ca-certificates cmake g++ make pkg-config \
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev \
    libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libfreetype-dev \
    python3 time \
    libcaca-dev figlet toilet-fonts \
    libvterm-dev \
    fonts-terminus-otb fonts-liberation fonts-dejavu-core fontconfig \
    librsvg2-bin opentype-sanitizer dpkg-dev desktop-file-utils appstream libxml2-utils shared-mime-info groff-base lintian \
    clang libclang-rt-14-dev \
    libcsv-dev nlohmann-json3-dev \
    libcairo2-dev poppler-utils qpdf chromium \
    emscripten libjs-codemirror terser
# Machines whose Node.js is not Debian's have its npm already.
command -v npm >/dev/null || apt-get install -y --no-install-recommends npm
# The browser edition compiles Debian's own zlib, libpng and libvterm sources;
# its tests drive Chromium with the npm packages of their lock file.
sh "$(dirname "$0")/../web/debian-sources.sh"
npm ci --prefix "$(dirname "$0")/../tests/web" --no-audit --no-fund
