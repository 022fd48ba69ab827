#!/usr/bin/env bash
# Formats every C++ source of the project; with --check only reports files that need it and fails.
set -euo pipefail
cd "$(dirname "$0")/.."

folders=(src host tests tools bench)

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t sources < <(git ls-files --cached --others --exclude-standard \
        'src/*.cpp' 'src/*.h' 'host/*.cpp' 'host/*.h' 'tests/*.cpp' 'tests/*.h' \
        'tools/*.cpp' 'tools/*.h' 'bench/*.cpp' 'bench/*.h')
else
    # An unpacked source archive: every C++ file below the source folders, build output and
    # downloaded packages left out.
    present=()
    for folder in "${folders[@]}"; do
        [[ -d $folder ]] && present+=("$folder")
    done
    mapfile -t sources < <(((${#present[@]})) && find "${present[@]}" \
        \( -name build -o -name node_modules \) -prune -o \
        -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi

if ((${#sources[@]} == 0)); then
    echo "format.sh: found no C++ sources below ${folders[*]} in $PWD." >&2
    exit 1
fi

if [[ ${1:-} == --check ]]; then
    clang-format --dry-run --Werror "${sources[@]}"
else
    clang-format -i "${sources[@]}"
fi
