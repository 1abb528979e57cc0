# Prints, joined by |, the candidates zsh's own completion system offers
# for a command line typed into an interactive zsh and completed with Tab:
#   zsh -f zsh_completion.zsh COMPLETION_FOLDER 'lexiweave-cli col'
# The shell runs in a pseudo-terminal (zpty); compadd is wrapped to print
# what it is given between markers, which the echo of the input never holds.
zmodload zsh/zpty
zpty z zsh -f -i
zpty -w z "fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w z 'PROMPT=; RPROMPT=; unsetopt zle_bracketed_paste'
zpty -w z 'compadd () { local -a hits; builtin compadd -O hits "$@"; (( $#hits )) && print -r -- "<""<${(j:|:)hits}>"">"; builtin compadd "$@" }'
zpty -w z 'zstyle ":completion:*" menu no'
zpty -w z "$2"$'\t'
# Read until the shell has said nothing for three seconds: a loaded
# machine may take a while to start the completion system.
local line
local -a got
local -i quiet=0
while (( quiet < 15 )); do
  if zpty -r -t z line 2>/dev/null; then
    quiet=0
    [[ $line == *'<<'*'>>'* ]] && got+=("${${line#*<<}%%>>*}")
  else
    (( quiet++ ))
    sleep 0.2
  fi
done
print -r -- "${(j:|:)got}"
zpty -d z
