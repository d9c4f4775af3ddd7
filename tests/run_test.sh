#!/bin/sh
# Runs one test program with its own HOME, settings, temporary and runtime folders, on the offscreen platform.
set -u
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orbalin-test.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir -p "$scratch/home" "$scratch/config" "$scratch/tmp" "$scratch/runtime" "$scratch/data" "$scratch/cache"
chmod 700 "$scratch/runtime"
HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp" \
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$@"
