# Sourced by the packaging tests: checks lexiweave-cli's bash completion as a
# bash started with the installed script offers it.
#   check_completion COMPLETION_FILE SAMPLE_FOLDER [COMMAND PREFIX...]
# SAMPLE_FOLDER holds Sample.txt, for file names; the prefix runs that bash
# elsewhere (chroot ROOT).
check_completion() {
  local completion=$1 sample_folder=$2
  shift 2
  local run=("$@")
  # complete_in FOLDER WORD...: what completing the last word offers there.
  complete_in() {
    local folder=$1
    shift
    "${run[@]}" bash --norc -c 'cd "$1" && source "$2" && complete -p lexiweave-cli >/dev/null || exit 1
      shift 2; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _lexiweave_cli; echo "${COMPREPLY[*]}"' _ \
      "$folder" "$completion" "$@"
  }
  [[ $(complete_in / lexiweave-cli col) == column ]] || fail "tool names: $(complete_in / lexiweave-cli col)"
  [[ $(complete_in / lexiweave-cli column --del) == --delimiter ]] || fail "a tool's options"
  [[ $(complete_in / lexiweave-cli case --to u) == upper ]] || fail "an option's values"
  [[ $(complete_in / lexiweave-cli -o x sort --prefix) == "" ]] || fail "another tool's option"
  [[ $(complete_in "$sample_folder" lexiweave-cli sort Samp) == Sample.txt ]] || fail "file names"
}
