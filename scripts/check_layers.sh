#!/usr/bin/env bash
# Fails on any #include that goes against the levels written in scripts/levels: an engine folder
# including a higher one or the editor, a host including another host, a tool including the
# editor, the engine's tests including the editor, and so on. Every folder that holds sources must
# have a level there. Includes are paths from the top of the tree; .cpp and .h files are checked,
# the build folders are not.
# Usage: check_layers.sh [TREE]   (TREE defaults to this checkout; the self-test gives a copy)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
levels="$here/levels"
tree="$(cd "${1:-$here/..}" && pwd)"
cd "$tree"

files=()
while IFS= read -r -d '' f; do files+=("${f#./}"); done < <(
    find . \( -path './build*' -o -path ./.git \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) \
        -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "no sources under $tree" >&2; exit 1; }

awk -v levels="$levels" '
function dir_of(path) { return path ~ /\// ? substr(path, 1, match(path, /\/[^\/]*$/) - 1) : "." }
function part_of(level) { return level ~ /\// ? substr(level, 1, index(level, "/") - 1) : level }
# The level a folder belongs to: its own line, or the nearest "P/**" line above it.
function level_of(dir, d) {
    if (dir in rank) return dir
    for (d = dir; d ~ /\//;) {
        d = dir_of(d)
        if ((d in rank) && subtree[d]) return d
    }
    return ""
}
# Whether the level `from` may include a file of the level `to`.
function allowed(from, to, n, i, item, list) {
    if (from == to) return 1
    n = split(may[from], list, " ")
    for (i = 1; i <= n; i++) {
        item = list[i]
        if (item == "**") return 1
        if (item == "below" && part_of(to) == part_of(from) && rank[to] < rank[from]) return 1
        if (item ~ /\/\*\*$/) {
            item = substr(item, 1, length(item) - 3)
            if (to == item || index(to, item "/") == 1) return 1
        } else if (item == to) return 1
    }
    return 0
}
# Whether `from` may include the shared file `file` of a "via:" level: every include of that
# file must be one `from` may make itself. When not, `blocked` is the include that may not be made.
function through(from, file, depth, n, i, list, to) {
    if (depth > 8) return 0
    n = split(includes[file], list, SUBSEP)
    for (i = 2; i <= n; i++) {
        to = level_of(dir_of(list[i]))
        if (allowed(from, to) || (via[from, to] && through(from, list[i], depth + 1))) continue
        if (blocked == "") blocked = list[i]
        return 0
    }
    return 1
}
# Why an include is wrong, in the words of the levels.
function why(from, to) {
    if (part_of(from) == "hosts" && part_of(to) == "hosts") return "one host includes another"
    if (part_of(from) == part_of(to) && rank[to] > rank[from]) return "it goes up a level"
    return from " may not include " to
}
BEGIN {
    count = 0
    while ((getline line < levels) > 0) {
        sub(/#.*/, "", line)
        if (split(line, word, " ") == 0 || word[1] ~ /:$/) continue
        name = word[1]
        tree_wide = name ~ /\/\*\*$/
        if (tree_wide) name = substr(name, 1, length(name) - 3)
        rank[name] = ++count
        subtree[name] = tree_wide
        rest = ""
        for (i = 2; i in word; i++) {
            if (word[i] ~ /^via:/) via[name, substr(word[i], 5)] = 1
            else rest = rest " " word[i]
        }
        may[name] = rest
        delete word
    }
    close(levels)
    if (count == 0) { print "no levels in " levels > "/dev/stderr"; exit 2 }
    for (i = 1; i < ARGC; i++) source[ARGV[i]] = 1
}
/^[ \t]*#[ \t]*include[ \t]*["<]/ {
    path = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", path)
    quoted = substr(path, 1, 1) == "\""
    path = substr(path, 2)
    sub(/[">].*/, "", path)
    # A bracketed include is the tree'\''s own only when it names one of its files.
    if (!quoted && !(path in source)) next
    includes[FILENAME] = includes[FILENAME] SUBSEP path
    where[FILENAME, path] = FNR
}
END {
    if (count == 0) exit 2
    status = 0
    for (k = 1; k < ARGC; k++) {
        file = ARGV[k]
        from = level_of(dir_of(file))
        if (from == "") {
            if (!(dir_of(file) in reported)) {
                printf "%s: the folder %s has no level in scripts/levels\n", file, dir_of(file)
                reported[dir_of(file)] = 1
            }
            status = 1
            continue
        }
        n = split(includes[file], list, SUBSEP)
        for (i = 2; i <= n; i++) {
            inc = list[i]
            at = file ":" where[file, inc]
            if (!(inc in source) && (getline probe < inc) < 0) {
                printf "%s: includes %s, which is no file from the top of the tree\n", at, inc
                status = 1
                continue
            }
            close(inc)
            to = level_of(dir_of(inc))
            if (to == "" || allowed(from, to)) continue
            if (via[from, to]) {
                blocked = ""
                if (through(from, inc, 0)) continue
                printf "%s: includes %s, which includes %s (%s)\n", at, inc, blocked,
                    why(from, level_of(dir_of(blocked)))
            } else
                printf "%s: includes %s (%s)\n", at, inc, why(from, to)
            status = 1
        }
    }
    if (status == 0)
        printf "%d files checked against %d levels: every include keeps to them\n", ARGC - 1, count
    exit status
}
' "${files[@]}"
