#!/usr/bin/env bash
# Usage: scripts/package.sh
# Builds the release velmora.exe (preset `package`: Release, stripped, no tests) and writes
# dist/velmora-<version>-win64.zip (velmora.exe, README.txt, LICENSE, THIRD-PARTY-NOTICES in a
# folder velmora-<version>/) and dist/SHA256SUMS. The same commit gives the same zip: the
# executable carries no time stamp and the zip's entries have fixed times, order and modes.
#
#   PACKAGE_BUILD_DIR  build directory (default build/package, the preset's)
#   SOURCE_DATE_EPOCH  time of the zip's entries, in seconds since 1970 (default: the time of
#                      the last commit; 1980-01-01 outside a git checkout)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PACKAGE_BUILD_DIR:-$root/build/package}
cd "$root"

bash scripts/install-deps.sh
cmake --preset package -B "$build" >/dev/null
cmake --build "$build" --target velmora

version=$(sed -n 's/^#define VELMORA_VERSION_TEXT "\(.*\)"$/\1/p' "$build/version/version.h")
if [[ -z $version ]]; then
  echo "package: no version in $build/version/version.h" >&2
  exit 1
fi
exe=$build/velmora.exe

# The executable must be what a bare 64-bit Windows runs: PE32+, GUI subsystem, no runtime DLL
# of the compiler beside it, no symbols, and no link time in its header.
headers=$(TZ=UTC x86_64-w64-mingw32-objdump -p "$exe")
expect_header() {
  if ! grep -Eq "$1" <<<"$headers"; then
    echo "package: $exe: $2" >&2
    exit 1
  fi
}
expect_header '^Magic[[:space:]]+020b' "not a PE32+ executable"
expect_header '^Subsystem[[:space:]]+00000002' "not a GUI program"
expect_header '^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970' "has a link time stamp"
if grep -Eiq 'DLL Name: (libstdc|libgcc|libwinpthread)' <<<"$headers"; then
  echo "package: $exe needs a compiler runtime DLL; it must be linked statically" >&2
  exit 1
fi
if x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.debug'; then
  echo "package: $exe still carries debug information" >&2
  exit 1
fi

if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)
fi
staging=$build/staging
rm -rf "$staging"
mkdir -p "$staging" dist
sed "s/@VERSION@/$version/" resources/package/README.txt >"$staging/README.txt"

name=velmora-$version-win64
python3 scripts/package_zip.py "dist/$name.zip" "velmora-$version" "$SOURCE_DATE_EPOCH" \
  "velmora.exe=$exe" "README.txt=$staging/README.txt" \
  "LICENSE=LICENSE" "THIRD-PARTY-NOTICES=THIRD-PARTY-NOTICES"
(cd dist && sha256sum "$name.zip" >SHA256SUMS)

echo "package: velmora.exe $(stat -c %s "$exe") bytes"
echo "package: $root/dist/$name.zip $(stat -c %s "dist/$name.zip") bytes"
cat dist/SHA256SUMS
