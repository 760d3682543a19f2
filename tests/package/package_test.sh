#!/usr/bin/env bash
# Builds the Debian package from this build tree, installs it into a throw-away root with dpkg (never
# into the system), runs the installed program the way the desktop entry starts it, headless, then
# removes the package and checks that nothing is left behind.
#   package_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/pkg" "$work/root/var/lib/dpkg/info" "$work/root/var/lib/dpkg/updates" "$work/home"
touch "$work/root/var/lib/dpkg/status" "$work/root/var/lib/dpkg/available"

fail() { echo "package test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb="$(ls "$work"/pkg/k9patrol_*.deb 2>/dev/null | head -n1)"
[ -n "$deb" ] || fail "cpack made no k9patrol_*.deb in $work/pkg"
echo "package: $(basename "$deb") ($(du -h "$deb" | cut -f1))"

info="$(dpkg-deb --info "$deb")"
echo "$info" | grep -q "^ Package: k9patrol$" || fail "the package is not named k9patrol"
echo "$info" | grep -q "^ Depends: .*libsdl2" || fail "the package does not depend on SDL: $info"

# Install into the temporary root; the libraries it depends on are the system's, so their
# absence from the empty package database is expected.
root="$work/root"
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless --log="$work/dpkg.log" \
  -i "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "dpkg -i failed"; }

for f in usr/bin/k9patrol usr/share/k9patrol/settings.json usr/share/k9patrol/scenes/01-main-menu.json \
         usr/share/applications/k9patrol.desktop usr/share/metainfo/io.github.k9patrol.K9Patrol.metainfo.xml \
         usr/share/icons/hicolor/48x48/apps/k9patrol.png usr/share/icons/hicolor/256x256/apps/k9patrol.png \
         usr/share/icons/hicolor/scalable/apps/k9patrol.svg; do
  [ -e "$root/$f" ] || fail "the installed package has no /$f"
done
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$root/usr/share/applications/k9patrol.desktop" || fail "the desktop entry is not valid"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net --explain "$root/usr/share/metainfo/io.github.k9patrol.K9Patrol.metainfo.xml" \
    >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "the AppStream metadata is not valid"; }
fi

# The desktop entry's command, from the installed folder, with no content folder named: it must find
# the content installed beside it and reach the main menu.
exec_line="$(sed -n 's/^Exec=//p' "$root/usr/share/applications/k9patrol.desktop")"
[ "$exec_line" = "k9patrol" ] || fail "the desktop entry runs \"$exec_line\", expected k9patrol"
status=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY PATH="$root/usr/bin:$PATH" HOME="$work/home" XDG_DATA_HOME= \
  timeout 60 "$exec_line" --headless --frames 90 --seed 3 >"$work/run.log" 2>&1) || status=$?
[ "$status" -eq 0 ] || { tail -n 40 "$work/run.log" >&2; fail "the installed program ended with status $status"; }
grep -q "content $root/usr/share/k9patrol" "$work/run.log" ||
  { head -n 5 "$work/run.log" >&2; fail "the installed program did not use its installed content"; }
grep -q "scene 1 ready" "$work/run.log" ||
  { tail -n 40 "$work/run.log" >&2; fail "the installed program did not reach the main menu"; }
[ -d "$work/home/.local/share/k9patrol" ] || fail "the player's data folder was not made under HOME"

# A crash of the installed copy still gives a report naming the functions (the symbol table is kept).
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY K9_TEST_CRASH=segv HOME="$work/home" XDG_DATA_HOME= \
  timeout 60 "$root/usr/bin/k9patrol" --headless --frames 5 >"$work/crash.log" 2>&1) && fail "the test crash did not crash"
report="$(ls "$work"/home/.local/share/k9patrol/crashes/crash-*.txt 2>/dev/null | head -n1)"
[ -n "$report" ] || { cat "$work/crash.log" >&2; fail "the installed program wrote no crash report"; }
grep -q "app::CrashReporter::crashIfAsked" "$report" || { cat "$report" >&2; fail "the crash report names no functions"; }

dpkg --root="$root" --force-not-root --force-script-chrootless --log="$work/dpkg.log" -r k9patrol \
  >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; fail "dpkg -r failed"; }
left="$( (find "$root/usr" -type f 2>/dev/null || true) | head -n 5)"
[ -z "$left" ] || fail "files left after removing the package: $left"
echo "package test: built, installed, ran and removed cleanly"
