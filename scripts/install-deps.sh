#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run command need.
# Packages already present are not named to apt, so nothing gets upgraded behind the user's back.
set -euo pipefail

PACKAGES=(cmake g++ ninja-build pkg-config libgtest-dev libgmock-dev libwxgtk3.2-dev libpq-dev
  postgresql-15 libqrencode-dev libsecret-1-dev zbar-tools tesseract-ocr poppler-utils ghostscript
  imagemagick libxml2-utils libx11-dev x11-utils xvfb xauth dbus dbus-x11 gnome-keyring
  libsecret-tools fonts-dejavu-core fonts-liberation2 wx3.2-i18n locales ccache zxing-cpp-tools
  zlib1g-dev libexpat1-dev x11-xkb-utils)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Italian (Swiss) locale is used by the interface and the tests; the tests also use Italian
# as written in Italy, whose numbers have a decimal comma.
for loc in it_CH it_IT; do
  if ! locale -a 2>/dev/null | grep -qi "^$loc\.utf-\?8$"; then
    $SUDO sed -i "s/^# *\($loc.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$loc.UTF-8 UTF-8" /etc/locale.gen || echo "$loc.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
  fi
done
