#!/usr/bin/env bash
# The port builds' compiler: Debian 11's (bullseye) GCC 10 cross compiler for arm64 or armhf with
# its own C library (glibc 2.31) and C++ runtime, unpacked with dpkg -x into DIR/toolchain, and
# SDL2's headers of the same release beside them for building sdl12-compat. Debian 12's cross g++
# links its own C library and libstdc++ even against an older sysroot, and a program built so needs
# GLIBC_2.34 and later; this one runs on the firmware of the last five years. The assembler and
# linker are the build machine's own (binutils of the same target, through -B).
#
#   scripts/bullseye-toolchain.sh ARCH DIR     ARCH: arm64 or armhf
#       DIR/toolchain is made, kept while the package list holds. DIR/apt/apt.conf is the private
#       apt configuration (bullseye, and bookworm for the target only; the machine's own Debian
#       mirror), DIR/apt/bookworm.conf the same preferring bookworm: scripts/debian-sysroot.sh
#       takes either (APT_CONFIG) for a run-time sysroot without touching the machine's dpkg.
#
# The downloaded packages stay in DIR/apt/archives, so that a second run needs no network.
set -euo pipefail
usage="usage: bullseye-toolchain.sh arm64|armhf DIR"
arch=${1:?$usage}
case $arch in
  arm64) triplet=aarch64-linux-gnu ;;
  armhf) triplet=arm-linux-gnueabihf ;;
  *) echo "bullseye-toolchain: '$arch' is not arm64 or armhf" >&2; exit 2 ;;
esac
dir=$(mkdir -p "${2:?$usage}" && cd "$2" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-missing.sh" "binutils-$triplet"

# The private configuration: bullseye's lists of the machine's and the target's architectures
# (and bookworm's of the target, for SDL2's headers; bullseye is the default release), nothing of
# the machine's own apt state. The mirror is the one the machine's Debian sources name.
apt="$dir/apt"
mkdir -p "$apt/etc/apt.conf.d" "$apt/etc/preferences.d" "$apt/etc/sources.list.d" \
  "$apt/state/lists/partial" "$apt/archives/partial"
touch "$apt/state/status"
mirror=$( (cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true) |
  awk '/^URIs:/ && $2 ~ /\/debian\/?$/ { print $2; exit }')
[ -n "$mirror" ] || mirror=$( (cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true) |
  awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /\/debian\/?$/) { print $i; exit } }')
[ -n "$mirror" ] || { echo "bullseye-toolchain: the machine's apt sources name no Debian mirror" >&2; exit 1; }
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
{
  echo "deb [signed-by=$keyring] $mirror bullseye main"
  echo "deb [arch=$arch signed-by=$keyring] $mirror bookworm main"
} >"$apt/etc/sources.list.new"
cat >"$apt/apt.conf" <<EOF
Dir::Etc "$apt/etc";
Dir::Etc::SourceList "$apt/etc/sources.list";
Dir::Etc::SourceParts "$apt/etc/sources.list.d";
Dir::State "$apt/state";
Dir::State::status "$apt/state/status";
Dir::Cache "$apt/cache";
Dir::Cache::archives "$apt/archives";
APT::Architecture "amd64";
APT::Architectures { "amd64"; "$arch"; };
APT::Default-Release "bullseye";
Acquire::Languages "none";
Acquire::GzipIndexes "true";
APT::Sandbox::User "root";
EOF
# The same lists with bookworm preferred: the target's run-time libraries of Debian 12 (SDL2 2.26).
sed 's/^APT::Default-Release .*/APT::Default-Release "bookworm";/' "$apt/apt.conf" >"$apt/bookworm.conf"
export APT_CONFIG="$apt/apt.conf"
if ! cmp -s "$apt/etc/sources.list.new" "$apt/etc/sources.list" ||
  [ -z "$(find "$apt/state/lists" -maxdepth 1 -name '*_Packages' -mtime -7 -print -quit)" ]; then
  mv "$apt/etc/sources.list.new" "$apt/etc/sources.list"
  apt-get update -q >/dev/null
fi
rm -f "$apt/etc/sources.list.new"

# The compiler and everything of its own it names: the packages for this target
# (...-ARCH-cross, ...-TRIPLET, gcc-10-cross-base), not the build machine's libraries nor
# bullseye's binutils. The sanitizers', OpenMP's and transactional memory's run-time libraries are
# named too, but nothing here uses them.
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances "g++-10-$triplet" |
  awk -v a="-$arch-cross" -v t="-$triplet" '
    function ours(p) {
      if (p ~ /^binutils-/ || p ~ /^lib(asan|lsan|tsan|ubsan|hwasan|gomp|itm)[0-9]/) return 0
      return p ~ (a "$") || p ~ (t "(-base)?$") || p == "gcc-10-cross-base"
    }
    /^[^ ]/ { if (ours($1)) print $1 }' | sort -u >"$dir/toolchain-packages.txt"
# SDL2's headers and the X11 ones they include, not their closure: sdl12-compat loads SDL2
# itself at run time. SDL2's are Debian 12's (2.26): sdl12-compat 1.2.76 names hints that
# bullseye's 2.0.14 lacks, and runs on any SDL2 from 2.0.7 on all the same.
printf '%s\n' "libsdl2-dev:$arch/bookworm" "libx11-dev:$arch" x11proto-dev >>"$dir/toolchain-packages.txt"
for p in "g++-10-$triplet" "libc6-dev-$arch-cross" "libstdc++-10-dev-$arch-cross"; do
  grep -qx "$p" "$dir/toolchain-packages.txt" ||
    { echo "bullseye-toolchain: bullseye lists no $p" >&2; exit 1; }
done

prefix="$dir/toolchain"
if [ -f "$prefix/.packages" ] && cmp -s "$prefix/.packages" "$dir/toolchain-packages.txt"; then
  echo "bullseye-toolchain: $prefix is up to date"
  exit 0
fi
rm -rf "$prefix"
mkdir -p "$prefix"
(cd "$apt/archives" && xargs apt-get download -q <"$dir/toolchain-packages.txt" >/dev/null)
while read -r p; do
  p=${p%/*} name=${p%:*} debarch='*'
  [ "$name" = "$p" ] || debarch=${p#*:}
  # shellcheck disable=SC2086 # the architecture may be a pattern
  deb=$(ls "$apt/archives/${name}_"*_$debarch.deb | sort -V | tail -1)
  dpkg -x "$deb" "$prefix"
done <"$dir/toolchain-packages.txt"
# Absolute links point into the toolchain, not at the machine's own files.
find "$prefix" -type l -lname '/*' | while read -r link; do
  ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$prefix$(readlink "$link")")" "$link"
done
"$prefix/usr/bin/$triplet-g++-10" --version | head -1 >/dev/null
cp "$dir/toolchain-packages.txt" "$prefix/.packages"
echo "bullseye-toolchain: $prefix ($arch, $(wc -l <"$dir/toolchain-packages.txt") packages)"
