#!/usr/bin/env bash
# Fetches the third-party inputs of the bundle into a cache directory:
#   <cache>/photos/   real photographs (public domain / CC0) from a Debian package
#   <cache>/fonts/    font files and their licences from pinned npm font packages
# Never fails the build: whatever cannot be fetched is left out, the generator
# then draws a procedural stand-in (photos) or leaves the font to the system's
# fallback (fonts) and says so. Writes <cache>/complete when everything came.
# Usage: fetch-sources.sh <cache-dir> <fonts.tsv>
set -uo pipefail
CACHE="$1"
FONTS_TSV="$2"
mkdir -p "$CACHE/photos" "$CACHE/fonts/licenses" "$CACHE/downloads"
ok=1

# --- photos: the sample data of Debian's python3-skimage (public domain / CC0).
PHOTO_PKG=python3-skimage
PHOTOS=(astronaut.png coffee.png chelsea.png rocket.jpg hubble_deep_field.jpg camera.png)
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
if command -v npm >/dev/null 2>&1; then
  mapfile -t pkgs < <(grep -v '^#' "$FONTS_TSV" | cut -f2 | grep '^npm:' | sed 's/^npm://' | sort -u)
  fetch_one() {
    local spec="$1" cache="$2" tsv="$3"
    local name="${spec%@*}" short
    short="${name#@}"; short="${short//\//-}"
    local stamp="$cache/fonts/.$short-${spec##*@}"
    [ -f "$stamp" ] && return 0
    local work; work=$(mktemp -d "$cache/downloads/npm.XXXXXX")
    ( cd "$work" && timeout 180 npm pack --silent "$spec" >/dev/null 2>&1 ) || { rm -rf "$work"; return 1; }
    local tgz; tgz=$(ls "$work"/*.tgz 2>/dev/null | head -1)
    [ -n "$tgz" ] || { rm -rf "$work"; return 1; }
    local files; files=$(awk -F'\t' -v s="npm:$spec" '$2==s {print "package/" $3}' "$tsv" | sort -u)
    tar xzf "$tgz" -C "$work" package/LICENSE $files 2>/dev/null || { rm -rf "$work"; return 1; }
    for f in $files; do cp "$work/$f" "$cache/fonts/" || { rm -rf "$work"; return 1; }; done
    cp "$work/package/LICENSE" "$cache/fonts/licenses/$short.txt"
    rm -rf "$work"
    touch "$stamp"
  }
  export -f fetch_one
  failed=$(printf '%s\n' "${pkgs[@]}" | xargs -P 8 -I{} bash -c 'fetch_one "$1" "$2" "$3" || echo "$1"' _ {} "$CACHE" "$FONTS_TSV")
  if [ -n "$failed" ]; then
    echo "fetch-sources: font packages unavailable (offline?): $(echo $failed); those names fall back to a system font" >&2
    ok=0
  fi
else
  echo "fetch-sources: npm not found; the npm font names fall back to a system font" >&2
  ok=0
fi

rm -rf "$CACHE/downloads"/npm.*
if [ "$ok" = 1 ]; then touch "$CACHE/complete"; else rm -f "$CACHE/complete"; fi
exit 0
