#!/bin/sh
# validate.sh desktop|metainfo|tree PATH
# Runs a freedesktop validator on an entry, a metainfo file or an installed tree (PATH is the
# destination root; the tree is installed there first). Exit 77 (skipped) without the tool.
kind=$1
path=$2
case $kind in
desktop) tool=desktop-file-validate ;;
metainfo | tree) tool=appstreamcli ;;
*) echo "usage: $0 desktop|metainfo|tree PATH" >&2; exit 2 ;;
esac
if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed (scripts/install-deps installs it)"
    exit 77
fi
case $kind in
desktop)
    # Warnings count as failures; hints (such as two main categories) do not.
    out=$(desktop-file-validate --no-hints "$path" 2>&1)
    rc=$?
    [ -n "$out" ] && echo "$out"
    [ $rc -eq 0 ] && [ -z "$out" ]
    ;;
metainfo)
    appstreamcli validate --no-net --strict "$path"
    ;;
tree)
    # validate-tree also checks that the launchable desktop entry and the icons are installed.
    rm -rf "$path" &&
        DESTDIR="$path" "$3" --install "$4" --prefix /usr >/dev/null &&
        appstreamcli validate-tree --no-net --strict "$path"
    ;;
esac
