#!/usr/bin/env bash
# Fetches a Debian source package into DEST through an apt state of its own in WORK, so that the
# machine's own apt state is left as it is. The sources are the machine's own (a machine behind
# a local mirror or a proxy reaches nothing else), each turned into its deb-src twin.
# Usage: scripts/debian-source.sh PACKAGE[=VERSION] DEST WORK
set -euo pipefail
export LC_ALL=C
package=$1
dest=$2
work=$3

apt_dir="$work/apt"
rm -rf "$apt_dir/sources"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources" "$work/fetch"
# One-line lists: each "deb" line gains a "deb-src" line with the same options and address.
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] || continue
  sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$list" >>"$apt_dir/sources/machine.list"
done
# deb822 files: a stanza of type "deb" is asked for its sources too.
for list in /etc/apt/sources.list.d/*.sources; do
  [ -f "$list" ] || continue
  sed 's/^\([Tt]ypes:\)[[:space:]]*deb[[:space:]]*$/\1 deb deb-src/' "$list" \
    >"$apt_dir/sources/$(basename "$list")"
done
if ! grep -qs . "$apt_dir/sources/"*; then
  echo "debian-source.sh: this machine's apt sources name no Debian archive" >&2
  exit 1
fi
: >"$apt_dir/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=$(id -un)")
apt-get "${apt_options[@]}" update -qq
# dpkg-source's warnings about Debian's own patches are kept out of sight unless it fails.
(cd "$work/fetch" && apt-get "${apt_options[@]}" source -qq "$package" >"$work/source.log" 2>&1) ||
  { cat "$work/source.log" >&2; exit 1; }
rm -rf "$dest"
mv "$(find "$work/fetch" -mindepth 1 -maxdepth 1 -type d | head -n 1)" "$dest"
rm -rf "$work/fetch"
