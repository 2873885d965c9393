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

# The names a setting's values go by, as the program at hand lists them
# (the fourth column of --list-settings, joined by "|"; a range or "any"
# names none).
_velisto_values() {
  local program=$1 setting=$2 cur=$3 line names=""
  local listed='^([A-Za-z0-9]+) +[a-z]+ +("([^"\\]|\\.)*"|[^ ]+) +([^ ]+) '
  while IFS= read -r line; do
    if [[ $line =~ $listed && ${BASH_REMATCH[1]} == "$setting" ]]; then
      [[ ${BASH_REMATCH[4]} == *"|"* ]] && names=${BASH_REMATCH[4]//|/ }
    fi
  done < <("$program" --list-settings 2>/dev/null)
  COMPREPLY+=($(compgen -W "$names" -- "$cur"))
}

# The names an option takes (-t, -e), as the program's answer to an empty
# one lists them: "... (txt, zip, epub, cbz)".
_velisto_choices() {
  local program=$1 option=$2 cur=$3 said
  said=$("$program" "$option" "" 2>&1 >/dev/null)
  [[ $said == *"("*")"* ]] || return
  said=${said##*(}
  said=${said%%)*}
  COMPREPLY+=($(compgen -W "${said//,/ }" -- "$cur"))
}

# The clean-up presets both programs take by name.
_velisto_presets() {
  COMPREPLY+=($(compgen -W 'tidy compact punctuation' -- "$1"))
}

_velisto_convert() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  COMPREPLY=()
  # Bash splits "--set NAME=VALUE" at "=": a VALUE is one of the setting's
  # value names, or a number or a text of the user's.
  if [[ $prev == = || $cur == = ]]; then
    local name=$prev value=$cur at=$((COMP_CWORD - 3))
    if [[ $cur == = ]]; then
      value=""
      at=$((COMP_CWORD - 2))
    else
      name=${COMP_WORDS[COMP_CWORD-2]}
    fi
    ((at >= 0)) && [[ ${COMP_WORDS[at]} == --set ]] && _velisto_values "$1" "$name" "$value"
    return
  fi
  case $prev in
    -o | --output | --base) _velisto_folders "$cur"; return ;;
    --config | --from | --report | --save-config) _velisto_files "$cur"; return ;;
    --set) _velisto_settings "$1" "$cur"; return ;;
    -t | --to | -e | --encoding) _velisto_choices "$1" "$prev" "$cur"; return ;;
    --fix-preset) _velisto_presets "$cur"; return ;;
    -j | --jobs | --fix) return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '-o --output -t --to -e --encoding -j --jobs --set --fix
      --fix-preset --config --no-config --save-config --list-settings --from --base
      --skip-existing --no-partial --no-jad --report -q --quiet -h --help -V --version' -- "$cur"))
    return
  fi
  _velisto_books "$cur"
}

_velisto_fix() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  COMPREPLY=()
  [[ $prev == --fix-preset ]] && _velisto_presets "$cur" && return
  [[ $prev == -r ]] && return
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '-r --fix-preset --utf8 -i --in-place --list-rules -h --help
      -V --version' -- "$cur"))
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
    COMPREPLY=($(compgen -W '--cover -h --help -V --version' -- "$cur"))
    return
  fi
  _velisto_books "$cur"
}

complete -F _velisto_convert velisto-convert
complete -F _velisto_fix velisto-fix
complete -F _velisto_info velisto-info
