# shellcheck shell=bash
# Shared by the run command's scripts: what was typed at the terminal while a script ran and was
# not read is discarded when the script ends (a failed build or install, a refused check, a stop),
# so that the shell neither shows it at its prompt nor runs it as a command. Each hand-over (an
# exec, which runs no EXIT trap) discards too: a stop from elsewhere in the next program's first
# moment, before it can discard for itself, then leaves at most the keys of that moment. Only
# while the script is the terminal's foreground job: in the background the typing is another
# job's. perl is part of every Debian system (perl-base, with its POSIX module); the shell has no
# way to flush input.
qv_discard_typed() {
  [ -t 0 ] || return 0
  perl -MPOSIX -e 'POSIX::tcflush(0, POSIX::TCIFLUSH) if POSIX::tcgetpgrp(0) == getpgrp()' \
    2>/dev/null || true
}
