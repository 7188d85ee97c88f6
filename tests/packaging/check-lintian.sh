#!/bin/sh
# lintian finds no error in the package that packaging.deb built.
# Usage: check-lintian.sh DEB_FOLDER
set -eu
for deb in "$1"/plakarto_*.deb; do
    lintian --fail-on error --allow-root "$deb"
done
