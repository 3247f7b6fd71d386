#!/usr/bin/env bash
# Completes halftone-cli command lines as bash would, through the installed
# completion file and the built tool, and checks what is offered: every
# command of the tool's table (read from its help, as a person would), each
# command's own options, and a few lines worked out by hand.
# Usage: check-completion.sh COMPLETION-FILE HALFTONE-CLI
set -uo pipefail
source /usr/share/bash-completion/bash_completion
source "$1"
tool=$2
PATH="$(dirname "$tool"):$PATH"
status=0

# complete LINE EXPECTED: the words offered for the last word of LINE.
complete_line() {
  local line=$1 expected=$2
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _halftone_cli
  local offered
  offered=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  if [[ $offered != "$expected" ]]; then
    echo "'$line': offered '$offered', expected '$expected'" >&2
    status=1
  fi
}

sorted() { tr ' ' '\n' | grep -v '^$' | sort | tr '\n' ' '; }

# The commands, from the table's list in the help: "  NAME  summary" after
# "Commands:".
commands=$("$tool" --help | awk '/^Commands:$/ {on = 1; next} on && /^$/ {exit} on {print $1}' | tr '\n' ' ')
[[ -n $commands ]] || { echo "no commands in $tool --help" >&2; exit 1; }
complete_line "halftone-cli " "$(echo "$commands help --help --version" | sorted)"

# Each command's options, from its own help's Options section.
for command in $commands; do
  options=$("$tool" "$command" --help | awk '/^Options:$/ {on = 1; next} on && /^  -/ {
      for (i = 1; i <= NF; ++i) if ($i ~ /^--/) { print $i; break } }' | tr '\n' ' ')
  complete_line "halftone-cli $command --" "$(echo "$options" | sorted)"
done

# By hand.
complete_line "halftone-cli tone-" "tone-map tone-response "
complete_line "halftone-cli matrix --format " "bmp pbm pgm png ppm "
complete_line "halftone-cli matrix --format p" "pbm pgm png ppm "
complete_line "halftone-cli compare --" "--format --help --json --output-dir "
complete_line "halftone-cli matrix --" "--format --help --output-dir "
complete_line "halftone-cli inspect --" "--help --json "
complete_line "halftone-cli spectrum --" "--all --format --help --json "
complete_line "halftone-cli steps --" "--count --help --json "
complete_line "halftone-cli sample --" "--format --help "
complete_line "halftone-cli help m" "matrix "
complete_line "halftone-cli sample " "bands chart grey-ramp light-field red-ramp "
complete_line "halftone-cli sample b" "bands "
exit $status
