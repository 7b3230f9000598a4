#!/usr/bin/env bash
# The check of third-party sources (scripts/third-party.sh): a release passes as a folder, a
# checkout with more files than the build compiles, or an archive under any top folder, and the
# build gets exactly the listed files; a copy with one changed or missing file, or a list naming a
# path outside the sources, is refused with the file named; a source that is nowhere is asked for
# in one line. Then the real lists against the copies in ../shared/third-party/ where they are,
# and scripts/build-sdl-deps.sh building SDL_gfx from a checkout and refusing a tampered one.
#   third_party_test.sh SOURCE_DIR
set -u
src=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
. "$src/scripts/third-party.sh"
fail=0
check() { # what, then a command that must succeed
  local what=$1
  shift
  "$@" || { echo "FAIL: $what"; fail=1; }
}
refused() { # what, the message's part that must appear, then the command that must fail
  local what=$1 says=$2
  shift 2
  if "$@" >out.txt 2>err.txt; then
    echo "FAIL: $what was taken"
    fail=1
  elif ! grep -qF -- "$says" err.txt; then
    echo "FAIL: $what: the message does not say '$says': $(cat err.txt)"
    fail=1
  fi
}

# A release of two compiled files, its list, and the same release in the forms it comes in.
mkdir -p release/sub
printf 'int f(void) { return 1; }\n' >release/f.c
printf '#define G 2\n' >release/sub/g.h
(cd release && bash "$src/scripts/third-party.sh" list . f.c sub) >list.sha256
check "the list names both files: $(cat list.sha256)" [ "$(wc -l <list.sha256)" -eq 2 ]
mkdir -p checkout/.git checkout/tests
cp -r release/. checkout/
printf 'extra\n' >checkout/tests/t.c
printf 'ref\n' >checkout/.git/HEAD
mkdir -p archive/proj-1.0
cp -r checkout/. archive/proj-1.0/
tar -czf proj-1.0.tar.gz -C archive proj-1.0
tar -cJf proj-release-1.0.tar.xz -C archive --transform 's|^proj-1.0|proj-release-1.0|' proj-1.0
tar -cf flat.tar -C release f.c sub

for source in release checkout proj-1.0.tar.gz proj-release-1.0.tar.xz flat.tar; do
  rm -rf built
  if third_party_copy test list.sha256 "$source" built 2>err.txt; then
    check "$source gives exactly the listed files: $(cd built && find . -type f | sort | tr '\n' ' ')" \
      [ "$(cd built && find . -type f | sort | tr '\n' ' ')" = "./f.c ./sub/g.h " ]
    check "$source's files are the release's" cmp -s built/sub/g.h release/sub/g.h
  else
    echo "FAIL: $source, the release itself, was refused: $(cat err.txt)"
    fail=1
  fi
done
check "no unpacked copy is left beside the build: $(ls)" [ -z "$(ls -d built.unpack.* 2>/dev/null)" ]

# Tampered: one byte of a compiled file, in a folder and in an archive; a file gone. The earlier
# build is left as it was.
cp -r checkout tampered
printf 'int f(void) { return 2; }\n' >tampered/f.c
refused "a changed file in a folder" "./f.c: FAILED" third_party_copy test list.sha256 tampered built
check "the refused copy left the earlier build alone" cmp -s built/f.c release/f.c
mkdir -p archive2/proj-1.0 && cp -r tampered/. archive2/proj-1.0/
tar -czf tampered.tar.gz -C archive2 proj-1.0
refused "a changed file in an archive" "./f.c: FAILED" third_party_copy test list.sha256 tampered.tar.gz built
rm -rf missing && cp -r release missing && rm missing/sub/g.h
refused "a missing file" "./sub/g.h: FAILED open or read" third_party_copy test list.sha256 missing built
refused "something that is no source" "neither a folder nor an archive" third_party_copy test list.sha256 nothing-here built
printf 'not an archive\n' >bogus.tar.gz
refused "a file that is no archive" "no archive tar can read" third_party_copy test list.sha256 bogus.tar.gz built
# A list is read as paths under the sources, never beside them.
printf '%s  ./../outside\n' "$(sha256sum release/f.c | cut -d' ' -f1)" >escape.sha256
refused "a list leaving the sources" "no checksum of a file under the sources" third_party_copy test escape.sha256 release built

# Where the sources come from: the variable, the default copy, or one line saying what to get.
default=$work/release
check "the default copy when the variable is unset" [ "$(TEST_SOURCE='' third_party_pick test TEST_SOURCE "$default" "x")" = "$default" ]
check "the variable over the default" [ "$(TEST_SOURCE=$work/checkout third_party_pick test TEST_SOURCE "$default" "x")" = "$work/checkout" ]
refused "a variable naming nothing" "TEST_SOURCE names $work/gone" env TEST_SOURCE="$work/gone" \
  bash -c ". '$src/scripts/third-party.sh'; third_party_pick test TEST_SOURCE '$default' x"
refused "no source anywhere" "download proj 1.0 (https://example.org/proj-1.0.tar.gz) and name the archive or folder in TEST_SOURCE" \
  env TEST_SOURCE= bash -c ". '$src/scripts/third-party.sh'; third_party_pick test TEST_SOURCE '$work/nowhere' 'proj 1.0 (https://example.org/proj-1.0.tar.gz)'"
check "that is one line: $(cat err.txt)" [ "$(wc -l <err.txt)" -eq 1 ]

# The real lists: the shared copies pass, and a build refuses a tampered SDL_gfx before building.
shared=$src/../shared/third-party
lists=$src/scripts/third-party
if [ -d "$shared" ]; then
  for pair in SDL_gfx-2.0.27 sdl12-compat-1.2.76; do
    check "the shared $pair passes its list ($(cat err.txt 2>/dev/null))" \
      third_party_copy test "$lists/$pair.sha256" "$shared/$pair.tar.gz" "real-$pair" 2>err.txt
  done
  if command -v pkg-config >/dev/null && pkg-config --exists sdl; then
    mkdir -p gfx-checkout/.git && tar -xzf "$shared/SDL_gfx-2.0.27.tar.gz" -C gfx-checkout --strip-components=1
    printf 'autogen\n' >gfx-checkout/autogen.sh
    deps() {
      HOST=x86_64-linux-gnu CC=cc PARTS=gfx SDL_CFLAGS="$(pkg-config --cflags sdl)" SDL_LIBS="$(pkg-config --libs sdl)" \
        SDL_GFX_SOURCE=$1 bash "$src/scripts/build-sdl-deps.sh" "$2"
    }
    if deps "$work/gfx-checkout" prefix-ok >out.txt 2>err.txt; then
      check "SDL_gfx from a checkout builds its library" [ -f prefix-ok/lib/libSDL_gfx.so.15 ]
    else
      echo "FAIL: build-sdl-deps refused or failed SDL_gfx from a checkout: $(tail -n 5 err.txt)"
      fail=1
    fi
    cp -r gfx-checkout gfx-tampered
    printf '/* changed */\n' >>gfx-tampered/SDL_rotozoom.c
    refused "build-sdl-deps with a tampered SDL_gfx" "./SDL_rotozoom.c: FAILED" deps "$work/gfx-tampered" prefix-bad
    check "nothing built from it" [ ! -e prefix-bad/lib/libSDL_gfx.so.15 ]
  fi
else
  echo "SKIP: no ../shared/third-party/ beside the tree: the real lists are not checked against it"
fi

[ $fail -eq 0 ] && echo "PASS"
exit $fail
