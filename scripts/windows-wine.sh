# What the Windows scripts share, sourced by scripts/windows, windows-check-shipped and windows-try-setup:
# the packages they run on, an X display of their own, and a Wine prefix set up as the tests expect it.

# wine_install_packages: installs what is missing of Wine, Xvfb, the tools that drive and photograph windows,
# MinGW's objdump, NSIS and Qt's translation tools.
wine_install_packages() {
  local need=() p sudo=""
  [[ $(id -u) -ne 0 ]] && sudo=sudo
  for p in wine wine64 xvfb xauth xdotool python3 python3-xlib fonts-dejavu-core binutils-mingw-w64-x86-64 \
           nsis qt6-l10n-tools locales; do
    [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" == "install ok installed" ]] || need+=("$p")
  done
  if ((${#need[@]})); then
    echo "== Installing ${need[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
    $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${need[@]}"
  fi
}

# wine_start_display: an Xvfb of our own on a free display, as DISPLAY; wine_stop ends it and Wine.
wine_xvfb_pid=""
wine_start_display() {
  local n
  for n in $(shuf -i 90-189 -n 20); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    wine_xvfb_pid=$!
    sleep 1
    if kill -0 "$wine_xvfb_pid" 2>/dev/null; then
      export DISPLAY=:$n
      return 0
    fi
  done
  echo "no X display could be started" >&2
  return 1
}
wine_stop() {
  wineserver -k 2>/dev/null || true
  [[ -n "$wine_xvfb_pid" ]] && kill "$wine_xvfb_pid" 2>/dev/null || true
  wine_xvfb_pid=""
}

# wine_prepare_prefix: makes $WINEPREFIX when it is new (with the display already up: a prefix first started
# without one draws black windows) and gives it fonts whose widths are known: Qt asks Windows for "MS Shell Dlg"
# (the dialog font) and our windows for Verdana and Tahoma, none of which a bare prefix has; it would then fall
# back to the first family it finds (a serif). On Linux fontconfig answers DejaVu Sans, with which the caption
# checks were made; Wine is told the same.
wine_prepare_prefix() {
  export WINEDEBUG=${WINEDEBUG:--all}
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    echo "== Wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  local family
  for family in "MS Shell Dlg" "MS Shell Dlg 2" Tahoma "Segoe UI" Verdana; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$family" /d 'DejaVu Sans' /f >/dev/null 2>&1
  done
}

# wine_locale LANG: makes the system locale LANG (de_DE.UTF-8) when it is missing; Wine takes a program's
# language from it, and ignores one the system does not have.
wine_locale() {
  local want=$1 short
  short=$(sed 's/\.UTF-8$/.utf8/' <<<"$want")
  locale -a 2>/dev/null | grep -qx "$short" && return 0
  local sudo=""
  [[ $(id -u) -ne 0 ]] && sudo=sudo
  $sudo localedef -i "${want%%.*}" -f UTF-8 "$want"
}

# wine_unix PATH: the Unix path of a Windows path of the prefix.
wine_unix() {
  winepath -u "$1" 2>/dev/null | tr -d '\r'
}

# wine_env NAME: a Windows environment variable as the prefix sets it (APPDATA, LOCALAPPDATA, ProgramData).
wine_env() {
  wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'
}
