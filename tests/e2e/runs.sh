# Sourced by the end-to-end shell scripts, which play one or more runs of the game on one data
# folder:  . "$(dirname "$0")/runs.sh"  with the caller's arguments LUMIVAR WORK_DIR [...].
# It stops the caller at the first command that fails (set -eu), gives this process a folder of
# its own, "$work" (WORK_DIR-PID, so two suites at once never share one; removed on exit), with
# the game's data folder "$data" in it, and defines
#   run SCRIPT [OPTIONS...]  play tests/e2e/SCRIPT ("-": the script on standard input) on "$data"
#                            with the caller's $options and OPTIONS; a failed run fails the caller.
set -eu
lumivar=$1
work=$2-$$
data=$work/data
here=$(dirname "$0")
options=${options:-}
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
run() {
  script=$1
  shift
  [ "$script" = - ] || script=$here/$script
  # $options is a list of words.
  # shellcheck disable=SC2086
  "$lumivar" --script "$script" --data-dir "$data" $options "$@"
}
