#!/usr/bin/env bash
# Completes halftone-cli command lines as bash would, through the installed
# completion file, and checks what is offered.
# Usage: check-completion.sh COMPLETION-FILE
set -uo pipefail
source /usr/share/bash-completion/bash_completion
source "$1"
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

complete_line "halftone-cli " "--help --version compare convert help inspect matrix pixel sample spectrum steps tone-map tone-response wraps "
complete_line "halftone-cli tone-" "tone-map tone-response "
complete_line "halftone-cli matrix --format " "bmp pbm pgm png ppm "
complete_line "halftone-cli matrix --format p" "pbm pgm png ppm "
complete_line "halftone-cli compare --" "--format --help --json --output-dir "
complete_line "halftone-cli matrix --" "--format --help --output-dir "
complete_line "halftone-cli wraps --" "--format --help --json --output-dir "
complete_line "halftone-cli tone-response --" "--format --help --json "
complete_line "halftone-cli inspect --" "--help --json "
complete_line "halftone-cli spectrum --" "--all --format --help --json "
complete_line "halftone-cli help m" "matrix "
complete_line "halftone-cli steps --" "--count --help --json "
complete_line "halftone-cli sample --" "--format --help "
complete_line "halftone-cli sample " "bands chart grey-ramp light-field red-ramp "
complete_line "halftone-cli sample b" "bands "
exit $status
