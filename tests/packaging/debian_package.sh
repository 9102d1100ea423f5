#!/usr/bin/env bash
# Builds the Debian package from the built tree with scripts/package.sh, checks its control fields and its files,
# has lintian judge it, installs it with dpkg into a scratch root of its own, runs the installed programs, and
# removes it again: nothing of the package may be left, while the user's data stays. The maintainer scripts run
# without a chroot, with DPKG_ROOT naming the scratch root, so that nothing outside it changes.
set -euo pipefail
source=$1 build=$2 version=$3
[ "$(id -u)" -eq 0 ] || { echo "skipped: dpkg installs as root only"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; exit 1; }

deb=$(ZEPHLANE_BUILD_DIR=$build "$source/scripts/package.sh" "$work/out") || fail "scripts/package.sh failed"
architecture=$(dpkg --print-architecture)
[ "$deb" = "$work/out/zephlane_${version}_$architecture.deb" ] || fail "unexpected package: $deb"

# The control fields: Depends computed from the programs' libraries, with the versions their symbols need, and
# the libraries Qt loads at run time.
dpkg-deb -I "$deb" >"$work/info" || fail "dpkg-deb -I failed"
field() { sed -n "s/^ $1: //p" "$work/info"; }
[ "$(field Package)" = zephlane ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture: $(field Architecture)"
[ "$(field Recommends)" = "pkexec, xdg-utils" ] || fail "Recommends: $(field Recommends)"
[ "$(field Suggests)" = "chromium | firefox-esr" ] || fail "Suggests: $(field Suggests)"
depends=$(field Depends)
for needed in 'libc6 (>= ' 'libqt6widgets6 (>= ' 'libsqlite3-0 (>= ' 'libudev1 (>= ' \
    libqt6svg6 qt6-qpa-plugins; do
    [[ ", $depends," == *", $needed"* ]] || fail "Depends lacks $needed: $depends"
done
grep -Eq '^ +[0-9]+ bytes, +[0-9]+ lines +\* +postrm ' "$work/info" || fail "no executable postrm: $(cat "$work/info")"

# The files: the programs and their data under /usr, the launcher and the link on the PATH, no uninstaller and
# no installation log (the package manager removes a packaged copy), the marker that says so instead.
dpkg-deb -c "$deb" >"$work/contents" || fail "dpkg-deb -c failed"
awk '$1 !~ /^d/ { path = $6; for (i = 7; i <= NF; ++i) path = path " " $i; print path }' "$work/contents" |
    sort >"$work/files"
{
    program=./usr/lib/zephlane
    echo "./usr/bin/zephlane -> ../lib/zephlane/zephlane"
    for file in zephlane zephlane-popup-host zephlane-regedit zephlane-sysctl installed-from-package; do
        echo "$program/$file"
    done
    for file in "$source"/data/lang/*.lng "$source"/data/config/CONFCFG.*; do echo "$program/${file##*/}"; done
    echo ./usr/share/applications/zephlane.desktop
    for file in "$source"/browser/extension/*; do
        echo "./usr/share/chromium/extensions/zephlane-popup-blocker/${file##*/}"
        echo "./usr/share/mozilla/extensions/{ec8030f7-c20a-464f-9b0e-13a3a9e97384}/popup-blocker@zephlane.example/${file##*/}"
    done
    echo ./etc/chromium/native-messaging-hosts/zephlane_popup_host.json
    echo ./usr/lib/mozilla/native-messaging-hosts/zephlane_popup_host.json
    echo ./usr/share/icons/hicolor/scalable/apps/zephlane.svg
    echo ./usr/share/polkit-1/actions/example.zephlane.sysctl.policy
    for file in README.md changelog.gz copyright; do echo "./usr/share/doc/zephlane/$file"; done
    echo ./usr/share/man/man1/zephlane.1.gz
} | sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package does not hold the expected files"
awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$work/contents" || fail "files not owned by root"
grep -E ' \./usr/lib/zephlane/zephlane(-popup-host|-regedit|-sysctl)?$' "$work/contents" |
    awk '$1 != "-rwxr-xr-x" { print; bad = 1 } END { exit bad || NR != 4 }' || fail "programs not 0755"

lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || { cat "$work/lintian"; fail "lintian found errors"; }
cat "$work/lintian"

# A scratch root with an empty package database; the libraries come from this machine.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
in_root() {
    dpkg --root="$root" --log="$work/dpkg.log" --force-script-chrootless --force-depends "$@" >>"$work/dpkg.out" 2>&1 ||
        { cat "$work/dpkg.out"; fail "dpkg $* failed"; }
}
in_root --install "$deb"
[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' zephlane)" = "install ok installed" ] ||
    fail "not installed: $(cat "$work/dpkg.out")"

home=$work/home
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
# Within a minute: a program that took the switch for something else would show its window and stay.
run() {
    timeout 60 env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
        XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen "$@"
}
version_text=$(run "$root/usr/bin/zephlane" --version) || fail "zephlane --version failed"
[[ $version_text == *"$version"* ]] || fail "zephlane --version says: $version_text"
help_text=$(run "$root/usr/lib/zephlane/zephlane-regedit" --help) || fail "zephlane-regedit --help failed"
[[ $help_text == *"/E"* ]] || fail "zephlane-regedit --help says: $help_text"
grep -q '>/usr/lib/zephlane/zephlane-sysctl<' "$root/usr/share/polkit-1/actions/example.zephlane.sysctl.policy" ||
    fail "the polkit action does not name the installed helper"

# What the program made meanwhile: the helper's lasting kernel settings and the kernel's originals, and the
# user's own data in their home folder.
mkdir -p "$root/etc/sysctl.d" "$root/var/lib/zephlane" "$root/home/user/.local/share/zephlane"
echo "net.ipv4.ip_default_ttl = 128" >"$root/etc/sysctl.d/90-zephlane.conf"
echo "net.ipv4.ip_default_ttl = 64" >"$root/var/lib/zephlane/kernel-originals.conf"
echo "the user's settings" >"$root/home/user/.local/share/zephlane/registry.db"
leftovers() {
    find "$root" -mindepth 1 ! -path "$root/var/lib/dpkg*" ! -path "$root/home*" "$@" | sort
}

# Removed: every file and folder of the package goes, and so do the lasting kernel settings, which would go on
# tuning the kernel at each start; the kernel's originals stay for a later installation until the purge, and so
# does the browsers' host manifest in /etc, a configuration file.
conffile=./etc/chromium/native-messaging-hosts/zephlane_popup_host.json
in_root --remove zephlane
while read -r path; do
    path=${path%% -> *}
    [ "$path" = "$conffile" ] && continue
    [ ! -e "$root/${path#./}" ] && [ ! -L "$root/${path#./}" ] || fail "left by the removal: $path"
done <"$work/files"
expected_left=$(printf '%s\n' "$root/etc" "$root/etc/chromium" "$root/etc/chromium/native-messaging-hosts" \
    "$root/${conffile#./}" "$root/etc/sysctl.d" "$root/var" "$root/var/lib" "$root/var/lib/zephlane" \
    "$root/var/lib/zephlane/kernel-originals.conf")
[ "$(leftovers)" = "$expected_left" ] || fail "left after the removal: $(leftovers)"

in_root --purge zephlane
[ -z "$(leftovers ! -type d)" ] || fail "left after the purge: $(leftovers ! -type d)"
! dpkg-query --admindir="$root/var/lib/dpkg" -W zephlane >/dev/null 2>&1 || fail "the package database still knows it"
grep -qx "the user's settings" "$root/home/user/.local/share/zephlane/registry.db" || fail "the user's data went"
echo "ok"
