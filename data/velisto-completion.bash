# Bash completion for velisto-convert, velisto-fix and velisto-info. The same
# file is installed under each name, so that bash-completion loads it the
# first time any is completed. It needs nothing from bash-completion itself.

# UMD and JAR e-books (in any case) and folders, below the word $1.
_velisto_books() {
  local IFS=$'\n'
  compopt -o filenames
  COMPREPLY+=($(compgen -d -- "$1"))
  COMPREPLY+=($(compgen -f -X '!*.[uU][mM][dD]' -- "$1"))
  COMPREPLY+=($(compgen -f -X '!*.[jJ][aA][rR]' -- "$1"))
}

_velisto_files() {
  local IFS=$'\n'
  compopt -o filenames
  COMPREPLY+=($(compgen -f -- "$1"))
}

_velisto_folders() {
  local IFS=$'\n'
  compopt -o filenames
  COMPREPLY+=($(compgen -d -- "$1"))
}

# The setting names --set takes, each with "=" after it, as the program at
# hand lists them (the first column of --list-settings).
_velisto_settings() {
  local program=$1 cur=$2 name rest names=()
  while read -r name rest; do
    [[ -n $name ]] && names+=("$name=")
  done < <("$program" --list-settings 2>/dev/null)
  compopt -o nospace
  COMPREPLY+=($(compgen -W "${names[*]}" -- "$cur"))
}

_velisto_convert() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  COMPREPLY=()
  # Bash splits "--set NAME=VALUE" at "=": a VALUE is a number or a text of
  # the user's, nothing to complete.
  if [[ $prev == = || $cur == = ]]; then
    return
  fi
  case $prev in
    -o | --output) _velisto_folders "$cur"; return ;;
    --config | --from | --report) _velisto_files "$cur"; return ;;
    --set) _velisto_settings "$1" "$cur"; return ;;
    -j | --jobs | --fix | --fix-preset) return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '-o --output -j --jobs --set --fix --fix-preset
      --config --no-config --list-settings --from --skip-existing --no-partial --no-jad
      --report -q --quiet -h --help --version' -- "$cur"))
    return
  fi
  _velisto_books "$cur"
}

_velisto_fix() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  COMPREPLY=()
  [[ $prev == -r ]] && return
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '-r --utf8 --list-rules -h --help --version' -- "$cur"))
    return
  fi
  _velisto_files "$cur"
}

_velisto_info() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  COMPREPLY=()
  if [[ $prev == --cover ]]; then
    _velisto_files "$cur"
    return
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--cover -h --help --version' -- "$cur"))
    return
  fi
  _velisto_books "$cur"
}

complete -F _velisto_convert velisto-convert
complete -F _velisto_fix velisto-fix
complete -F _velisto_info velisto-info
