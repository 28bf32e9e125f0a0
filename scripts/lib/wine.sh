# shellcheck shell=bash
# The Wine set-up of the tests and scripts that run Windows programs,
# sourced by them from the source folder (and by start_wine_server.sh,
# ctest's first Windows test). Why each step is as it is: the services
# that a prefix's first `wine` run starts (wineserver, winedevice.exe),
# and a server started with `wineserver -p`, live on after the call with
# that call's standard streams; were those a test's pipe, the test would
# wait for ever for it to close. So they are started here with all three
# on /dev/null, before any test reads a program's output.

# wine_quiet: Wine's own messages off, for this script and the programs it
# starts; only the programs' output is left.
wine_quiet() {
  export WINEDEBUG=-all
}

# wine_use_prefix PREFIX: the Wine prefix for this script and the
# programs it starts (a prefix of the script's own), quiet.
wine_use_prefix() {
  export WINEPREFIX=$1
  wine_quiet
}

# wine_use_build_prefix: the same with the caller's WINEPREFIX, or else
# the build's own build/wine (created on first use, about ten seconds).
wine_use_build_prefix() {
  wine_use_prefix "${WINEPREFIX:-$PWD/build/wine}"
}

# wine_without_engines: a new prefix offers to install the .NET and HTML
# engines in a dialog that nobody answers; no Windows program here needs
# them.
wine_without_engines() {
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

# wine_warm_up: runs a Windows program that does nothing, with its streams
# on /dev/null: it creates a prefix that is not there, and the prefix's
# services start away from the caller's streams.
wine_warm_up() {
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

# wine_start_server: one Wine server and its services for all the Windows
# programs that follow, kept until ten seconds after the last of them has
# ended (so that each program need not start them anew); started away
# from the caller's streams. A server that already runs for the prefix is
# kept; fails when the prefix cannot be warmed up.
wine_start_server() {
  wineserver -p10 </dev/null >/dev/null 2>&1 || true
  wine_warm_up
}

# wine_fresh_prefix: WINEPREFIX removed and made anew, as on a machine
# where Wine has never run; returns once every process of it has ended.
wine_fresh_prefix() {
  rm -rf "${WINEPREFIX:?}"
  wineboot -i </dev/null >/dev/null 2>&1
  wine_wait
}

# wine_wait: waits until the prefix's server has ended, and with it every
# Windows program of the prefix (an uninstaller, say, that goes on in a
# copy of itself after it returns).
wine_wait() {
  wineserver -w
}

# wine_end: ends the prefix's server and every Windows program of it, if
# any runs.
wine_end() {
  wineserver -k 2>/dev/null || true
}
