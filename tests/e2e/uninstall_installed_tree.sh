#!/usr/bin/env bash
# Installs the build into a temporary prefix (with a blank in its path, as the restore quotes the log's
# path), then runs the installed uninstaller as the restore starts it: "-n" and the log's path. Every file
# the log lists must go; a file the installation did not put there stays, and so does its folder.
set -euo pipefail
cmake=$1 build=$2 uninstaller=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/a prefix"
fail() { echo "$1"; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.out" || { cat "$work/install.out"; fail "install failed"; }
folder="$prefix/lib/zephlane"
log="$folder/install.log"
[ -f "$log" ] || fail "no install log in $folder"

# The log lists every file and link the installation made, and nothing else.
find "$prefix" ! -type d | sort >"$work/installed"
sort "$log" >"$work/listed"
diff -u "$work/installed" "$work/listed" || fail "the log does not list exactly the installed files"
grep -qx "$prefix/bin/zephlane" "$work/listed" || fail "the link in bin is not in the log"
# Only the package marks its copy as one the package manager removes.
[ ! -e "$folder/installed-from-package" ] || fail "a copy installed from the tree says it came from the package"

# The polkit action for the kernel settings helper is well-formed, names the helper where it was installed (pkexec
# matches it by that path) and speaks the program's six languages.
/usr/bin/python3 - "$prefix/share/polkit-1/actions/example.zephlane.sysctl.policy" "$folder/zephlane-sysctl" <<'PYTHON' ||
import sys, xml.etree.ElementTree as tree
action = tree.parse(sys.argv[1]).getroot().find("action")
path = action.find("annotate[@key='org.freedesktop.policykit.exec.path']").text
assert path == sys.argv[2], f"exec.path is {path}"
assert action.find("defaults/allow_active").text == "auth_admin_keep"
lang = "{http://www.w3.org/XML/1998/namespace}lang"
for element in ("description", "message"):
    languages = {e.get(lang) for e in action.findall(element)}
    assert languages == {None, "pt_BR", "pt", "sv", "fr", "es"}, f"{element}: {languages}"
PYTHON
    fail "the polkit action is not as it should be"
[ -x "$folder/zephlane-sysctl" ] || fail "no kernel settings helper in $folder"

# A refused log changes nothing.
printf '%s\nrelative/path\n' "$folder/zephlane" >"$work/bad.log"
status=0
"$folder/zephlane-uninstall" -n "$work/bad.log" 2>"$work/bad.err" || status=$?
[ "$status" -eq 2 ] || fail "a log with a relative entry gave $status, not 2"
grep -q "line 2" "$work/bad.err" || fail "no line number in: $(cat "$work/bad.err")"
[ -x "$folder/zephlane" ] || fail "a refused log removed a file"

# Without "-n" it asks first; any answer but yes keeps everything.
echo n | "$folder/zephlane-uninstall" "$log" >"$work/asked.out" || fail "declining gave an error"
grep -q "\[y/N\]" "$work/asked.out" || fail "no question in: $(cat "$work/asked.out")"
find "$prefix" ! -type d | sort | diff -u "$work/installed" - || fail "declining removed files"

echo "not ours" >"$folder/foreign.txt"
# The translators' copy that the program makes beside its language files goes with the program.
cp "$folder/English.lng" "$folder/English.txt"
# Started as the restore starts it: the log's path with a backslash before its name.
"$folder/zephlane-uninstall" -n "$folder\\install.log" >"$work/uninstall.out" ||
    { cat "$work/uninstall.out"; fail "uninstall failed"; }

while IFS= read -r file; do
    [ ! -e "$file" ] && [ ! -L "$file" ] || fail "still there: $file"
done <"$work/listed"
[ "$(cat "$folder/foreign.txt")" = "not ours" ] || fail "the foreign file was touched"
[ "$(find "$folder" -mindepth 1)" = "$folder/foreign.txt" ] || fail "unexpected leftovers: $(find "$folder")"

# A second run finds every file gone, which is no error.
cp "$work/listed" "$work/again.log"
"$uninstaller" -n "$work/again.log" >/dev/null || fail "files already gone gave an error"
echo "ok"
