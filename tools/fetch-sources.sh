#!/usr/bin/env bash
# Fetches the third-party inputs of the bundle into a cache directory:
#   <cache>/photos/   real photographs (public domain / CC0) from a Debian package
#   <cache>/fonts/    font files and their licences from pinned npm font packages
# Never fails by itself: whatever cannot be fetched is left out and said so;
# the generator then draws a stand-in for a missing photo, and fails the build
# for a missing font, naming it. Writes <cache>/complete when everything came.
# Usage: fetch-sources.sh <cache-dir> <fonts.tsv>
set -uo pipefail
CACHE="$1"
FONTS_TSV="$2"
mkdir -p "$CACHE/photos" "$CACHE/fonts/licenses" "$CACHE/downloads"
ok=1

# --- photos: the sample data of Debian's python3-skimage (public domain / CC0).
PHOTO_PKG=python3-skimage
PHOTOS=(astronaut.png coffee.png chelsea.png hubble_deep_field.jpg)
have_photos=1
for p in "${PHOTOS[@]}"; do [ -s "$CACHE/photos/$p" ] || have_photos=0; done
if [ "$have_photos" = 0 ]; then
  (
    cd "$CACHE/downloads" || exit 1
    ls ${PHOTO_PKG}_*.deb >/dev/null 2>&1 || timeout 300 apt-get download -q "$PHOTO_PKG" >/dev/null 2>&1
    deb=$(ls ${PHOTO_PKG}_*.deb 2>/dev/null | head -1)
    [ -n "$deb" ] || exit 1
    rm -rf extract && mkdir extract && dpkg-deb -x "$deb" extract || exit 1
    data=$(find extract -type d -path '*skimage/data' | head -1)
    [ -n "$data" ] || exit 1
    for p in "${PHOTOS[@]}"; do cp "$data/$p" "$CACHE/photos/$p" || exit 1; done
    cp "$(find extract -path '*doc/python3-skimage/copyright' | head -1)" "$CACHE/photos/copyright" 2>/dev/null
    rm -rf extract
  ) || { echo "fetch-sources: photos unavailable ($PHOTO_PKG could not be downloaded); the bundle uses drawn stand-ins" >&2; ok=0; }
fi

# --- fonts: npm packages pinned in fonts.tsv (column 2 "npm:<pkg>@<ver>").
# Each listed Latin file is joined with the package's Latin Extended file of
# the same weight and style (where there is one) into <name>.ttf.
if command -v npm >/dev/null 2>&1; then
  mapfile -t pkgs < <(grep -v '^#' "$FONTS_TSV" | cut -f2 | grep '^npm:' | sed 's/^npm://' | sort -u)
  fetch_one() {
    local spec="$1" cache="$2" tsv="$3"
    local name="${spec%@*}" short
    short="${name#@}"; short="${short//\//-}"
    local stamp="$cache/fonts/.$short-${spec##*@}-v2"
    [ -f "$stamp" ] && return 0
    local work; work=$(mktemp -d "$cache/downloads/npm.XXXXXX")
    ( cd "$work" && timeout 180 npm pack --silent "$spec" >/dev/null 2>&1 ) || { rm -rf "$work"; return 1; }
    local tgz; tgz=$(ls "$work"/*.tgz 2>/dev/null | head -1)
    [ -n "$tgz" ] || { rm -rf "$work"; return 1; }
    tar xzf "$tgz" -C "$work" package/LICENSE package/files 2>/dev/null || { rm -rf "$work"; return 1; }
    local files; files=$(awk -F'\t' -v s="npm:$spec" '$2==s {print $3}' "$tsv" | sort -u)
    local jobs=""
    for f in $files; do
      [ -f "$work/package/$f" ] || { rm -rf "$work"; return 1; }
      cp "$work/package/$f" "$cache/fonts/" || { rm -rf "$work"; return 1; }
      local ext="$work/package/${f/-latin-/-latin-ext-}"
      local base; base=$(basename "$f" .woff)
      if [ -f "$ext" ]; then jobs+="$cache/fonts/$base.ttf $work/package/$f $ext"$'\n'; fi
    done
    if [ -n "$jobs" ]; then
      printf '%s' "$jobs" | /usr/bin/python3 "$MERGE_TOOL" || { rm -rf "$work"; return 1; }
    fi
    cp "$work/package/LICENSE" "$cache/fonts/licenses/$short.txt"
    rm -rf "$work"
    touch "$stamp"
  }
  export -f fetch_one
  MERGE_TOOL="$(cd "$(dirname "$0")" && pwd)/merge-font-subsets.py"
  export MERGE_TOOL
  failed=$(printf '%s\n' "${pkgs[@]}" | xargs -P 8 -I{} bash -c 'fetch_one "$1" "$2" "$3" || echo "$1"' _ {} "$CACHE" "$FONTS_TSV")
  if [ -n "$failed" ]; then
    echo "fetch-sources: font packages could not be fetched: $(echo $failed)" >&2
    echo "fetch-sources: run scripts/deps (it installs npm and python3-fonttools), check that npm's registry is reachable, then build again" >&2
    ok=0
  fi
else
  echo "fetch-sources: npm not found: run scripts/deps (it installs npm), then build again" >&2
  ok=0
fi

rm -rf "$CACHE/downloads"/npm.*
if [ "$ok" = 1 ]; then touch "$CACHE/complete"; else rm -f "$CACHE/complete"; fi
exit 0
