#!/usr/bin/env bash
# Assembles a sysroot of another Debian architecture (armel, armhf, arm64, i386, ...) from Debian's
# own packages: SDL 1.2, SDL_mixer, SDL_gfx, GoogleTest and everything they need at run time,
# unpacked side by side, for a cross build and for running its programs (qemu-arm -L, or the
# sysroot's own loader). Installing them through multiarch apt-get is no option (it fails whenever
# the two architectures' versions drift apart), so the packages are downloaded and unpacked with
# dpkg -x. With APT_CONFIG naming a private apt configuration (another Debian release, as
# scripts/bullseye-toolchain.sh makes), its lists are used and the machine's dpkg is left alone.
#
#   scripts/debian-sysroot.sh ARCH DIR [PACKAGE...]
#       DIR/sysroot is made, and kept while the package list holds. The packages (names without
#       the architecture) replace the default roots.
#
# The closure keeps only the first of alternative dependencies, as apt itself would choose: taking
# all of them would unpack sdl12-compat over classic SDL. Absolute symbolic links are made
# relative, so that they point into the sysroot rather than at the build machine's own files.
set -euo pipefail
usage="usage: debian-sysroot.sh ARCH DIR [PACKAGE...]"
arch=${1:?$usage}
[[ $arch =~ ^[a-z0-9]+$ ]] || { echo "debian-sysroot: '$arch' is no Debian architecture" >&2; exit 2; }
dir=$(mkdir -p "${2:?$usage}" && cd "$2" && pwd)
shift 2
sysroot="$dir/sysroot"
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(libsdl1.2-dev libsdl-mixer1.2-dev libsdl-gfx1.2-dev libgtest-dev)
roots=("${names[@]/%/:$arch}")

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ -n "${APT_CONFIG:-}" ]; then
  # A private apt configuration brings its own lists and architectures: the machine's dpkg is left
  # alone.
  apt-cache show "${roots[0]}" >/dev/null 2>&1 || apt-get update
elif ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
  $sudo dpkg --add-architecture "$arch"
  $sudo apt-get update
elif ! apt-cache show "${roots[0]}" >/dev/null 2>&1; then
  $sudo apt-get update
fi

# One call for the whole recursive listing; the walk below reads it.
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances "${roots[@]}" >"$dir/depends.txt"

# Lines: "pkg" heads a package; "  Depends: x" and "  PreDepends: x" name a dependency; " |Depends:"
# says the next line is an alternative to this one; "    y" under "<virtual>" lists its providers.
# Build-tool dependencies (name:any) are for running on the build machine and are not followed, nor
# are those of architecture-independent packages (headers, data), which apt resolves to the build
# machine's own architecture.
awk -v roots="${roots[*]}" -v arch="$arch" '
  /^[^ ]/ { pkg = $1; next }
  /^ [ |](Pre)?Depends: / {
    alternative = skipnext; skipnext = ($0 ~ /^ \|/)
    name = $2; virtual = 0
    if (alternative || name ~ /:any>?$/) { want = 0; next }
    want = 1
    if (name ~ /^</) { virtual = 1; next }
    deps[pkg] = deps[pkg] " " name; want = 0; next
  }
  /^    / { if (want && virtual) { deps[pkg] = deps[pkg] " " $1; want = 0 } next }
  END {
    n = split(roots, queue, " ")
    for (i = 1; i <= n; i++) seen[queue[i]] = 1
    for (i = 1; i <= n; i++) {
      if (substr(queue[i], length(queue[i]) - length(arch)) != ":" arch) continue
      m = split(deps[queue[i]], d, " ")
      for (j = 1; j <= m; j++) if (!(d[j] in seen)) { seen[d[j]] = 1; queue[++n] = d[j] }
    }
    for (i = 1; i <= n; i++) print queue[i]
  }' "$dir/depends.txt" | sort >"$dir/packages.txt"

if [ -f "$sysroot/.packages" ] && cmp -s "$sysroot/.packages" "$dir/packages.txt"; then
  echo "debian-sysroot: $sysroot is up to date ($(wc -l <"$dir/packages.txt") packages)"
  exit 0
fi

rm -rf "$sysroot" "$dir/debs"
mkdir -p "$sysroot" "$dir/debs"
(cd "$dir/debs" && xargs apt-get download -q <"$dir/packages.txt" >/dev/null)
for deb in "$dir/debs"/*.deb; do
  dpkg -x "$deb" "$sysroot"
done

find "$sysroot" -type l -lname '/*' | while read -r link; do
  target=$(readlink "$link")
  ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link"
done
cp "$dir/packages.txt" "$sysroot/.packages"
rm -rf "$dir/debs"
echo "debian-sysroot: $sysroot ($arch) assembled from $(wc -l <"$dir/packages.txt") packages"
