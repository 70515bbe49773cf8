#!/usr/bin/env bash
# Draws the main window's pictures with ImageMagick and writes them as XPM sources:
#   kobsql/art/toolbar.xpm  xpm_toolbar  672 x 32, 21 tool images of 32 x 32 (index 12 unused)
#   kobsql/art/tabbar.xpm   xpm_tabbar   288 x 32, 9 page images of 32 x 32
#   kobsql/art/kob.xpm      xpm_kob      128 x 128, the program icon
# Run once after changing a picture; the XPM files are committed, the build does not need
# ImageMagick.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT="$ROOT/kobsql/art"
FONTS=/usr/share/fonts/truetype/dejavu
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"

INK='#404040'
PAGE=(-fill white -stroke "$INK" -strokewidth 1 -draw "polygon 6,2 20,2 26,8 26,29 6,29"
      -fill '#d8d8d8' -draw "polygon 20,2 20,8 26,8")
LINES=(-stroke '#7088b0' -strokewidth 1 -draw "line 9,12 22,12" -draw "line 9,16 22,16"
       -draw "line 9,20 22,20" -draw "line 9,24 18,24")
PERSON=(-stroke none -fill '#2f6db5' -draw "circle 13,9 13,4" -draw "ellipse 13,24 9,8 180,360"
        -fill '#f1c27d' -draw "circle 13,9 13,5")
PLUS=(-stroke none -fill '#2e9b33' -draw "circle 24,24 24,16.5" -fill white
      -draw "rectangle 20,23 28,25" -draw "rectangle 23,20 25,28")
CROSS=(-stroke '#d22' -strokewidth 4 -draw "line 18,18 28,28" -draw "line 28,18 18,28")
PENCIL=(-stroke none -fill '#e8a33c' -draw "polygon 16,26 27,15 30,18 19,29"
        -fill '#444' -draw "polygon 16,26 19,29 14,31" -fill '#d66' -draw "polygon 27,15 29,13 32,16 30,18")
LENS=(-stroke '#303030' -strokewidth 3 -draw "line 23,23 29,29" -fill '#cfe6ff' -strokewidth 2
      -draw "circle 18,18 18,11")

icon() {  # icon NAME SIZE DRAW-ARGS...
    local name=$1 size=$2
    shift 2
    convert -size "${size}x${size}" xc:none "$@" "$WORK/$name.png"
}

# Tool images, in index order.
icon t00 32 "${PAGE[@]}" "${LINES[@]}" "${PLUS[@]}"
icon t01 32 -fill white -stroke "$INK" -draw "rectangle 2,2 14,18" -draw "rectangle 9,8 21,24" \
    -draw "rectangle 16,14 28,30" -stroke '#2e9b33' -strokewidth 2 -draw "line 4,26 12,26" \
    -fill '#2e9b33' -stroke none -draw "polygon 12,22 16,26 12,30"
icon t02 32 -stroke '#8a6a1a' -fill '#e8b84a' -draw "polygon 2,8 11,8 14,11 28,11 28,27 2,27" \
    -fill '#f6d77e' -draw "polygon 2,27 6,15 31,15 27,27"
icon t03 32 -stroke '#6b4a1e' -fill '#c99a5b' -draw "polygon 4,12 16,6 28,12 16,18" \
    -fill '#b3844a' -draw "polygon 4,12 16,18 16,30 4,24" -fill '#a07038' \
    -draw "polygon 16,18 28,12 28,24 16,30" -stroke none -fill '#2e9b33' \
    -draw "polygon 20,2 26,2 26,6 29,6 23,11 17,6 20,6"
icon t04 32 -stroke '#1b2f57' -fill '#2f4f8f' -draw "polygon 3,3 26,3 29,6 29,29 3,29" \
    -fill white -stroke none -draw "rectangle 8,4 23,13" -fill '#c0c0c0' \
    -draw "rectangle 9,19 23,29" -fill '#2f4f8f' -draw "rectangle 18,21 21,27"
icon t05 32 "${PAGE[@]}" "${LINES[@]}" -stroke '#d22' -strokewidth 5 -draw "line 8,8 24,24" \
    -draw "line 24,8 8,24"
icon t06 32 "${PERSON[@]}" "${PLUS[@]}"
icon t07 32 "${PERSON[@]}" "${PENCIL[@]}"
icon t08 32 "${PERSON[@]}" "${CROSS[@]}"
icon t09 32 "${PAGE[@]}" "${LINES[@]}" "${LENS[@]}"
icon t10 32 -stroke "$INK" -fill white -draw "rectangle 8,3 24,14" -fill '#9a9a9a' \
    -draw "roundrectangle 2,12 30,25 3,3" -fill white -draw "rectangle 8,20 24,30" \
    -stroke '#7088b0' -draw "line 11,24 21,24" -draw "line 11,27 21,27" -stroke none \
    -fill '#3c3' -draw "circle 26,16 26,14.5"
icon t11 32 -stroke '#1b3f7a' -fill '#2f6db5' -draw "circle 16,16 16,2" -stroke none -fill white \
    -font "$FONTS/DejaVuSerif-Bold.ttf" -pointsize 22 -gravity center -annotate +0+1 "i"
icon t12 32
icon t13 32 -stroke '#1f6b22' -fill '#7bc47f' -draw "rectangle 2,7 26,22" -fill '#a9dcab' \
    -draw "circle 14,14.5 14,10" -stroke '#8a6a1a' -fill '#f0c419' -draw "circle 23,22 23,14" \
    -stroke none -fill '#8a6a1a' -font "$FONTS/DejaVuSans-Bold.ttf" -pointsize 10 \
    -annotate +19+26 "Fr"
icon t14 32 "${PAGE[@]}" -stroke '#2e9b33' -strokewidth 2 -fill none \
    -draw "polyline 9,12 11,14 14,10" -draw "polyline 9,19 11,21 14,17" \
    -draw "polyline 9,26 11,28 14,24" -stroke '#7088b0' -strokewidth 1 \
    -draw "line 16,12 23,12" -draw "line 16,19 23,19" -draw "line 16,26 23,26"
icon t15 32 -fill black -font "$FONTS/DejaVuSans-Bold.ttf" -pointsize 26 -gravity center \
    -annotate +0+0 "G"
icon t16 32 -fill black -font "$FONTS/DejaVuSerif-Italic.ttf" -pointsize 26 -gravity center \
    -annotate +0+0 "C"
icon t17 32 -fill black -font "$FONTS/DejaVuSans.ttf" -pointsize 24 -gravity center \
    -annotate +0-2 "S" -draw "rectangle 7,27 25,28"
icon t18 32 -stroke '#1b3f7a' -fill '#5b95d6' -draw "polygon 3,4 29,4 19,16 19,27 13,30 13,16"
icon t19 32 "${PERSON[@]}" "${LENS[@]}"
icon t20 32 "${PAGE[@]}" -fill none -stroke '#5a5a5a' -strokewidth 2.5 \
    -draw "path 'M 13,25 L 13,9 A 4,4 0 0 1 21,9 L 21,24 A 6,6 0 0 1 9,24 L 9,13'"

# Page images, in index order.
icon p0 32 "${PAGE[@]}" "${LINES[@]}" "${PENCIL[@]}"
icon p1 32 -stroke '#a25a00' -fill '#ffb347' -draw "rectangle 1,6 31,26" -fill white -stroke none \
    -draw "rectangle 4,9 14,23" -draw "rectangle 17,9 28,16" -fill black \
    -draw "rectangle 19,18 21,20" -draw "rectangle 23,18 25,20" -draw "rectangle 19,22 21,24" \
    -draw "rectangle 25,22 27,24" -stroke '#a25a00' -draw "line 6,13 12,13" -draw "line 6,17 12,17"
icon p2 32 -fill white -stroke "$INK" -draw "rectangle 10,2 28,24" -draw "rectangle 7,5 25,27" \
    -draw "rectangle 4,8 22,30" -stroke '#7088b0' \
    -draw "line 7,14 19,14" -draw "line 7,18 19,18" -draw "line 7,22 19,22" -draw "line 7,26 15,26"
icon p3 32 "${PAGE[@]}" -stroke none -fill '#2f6db5' -draw "circle 16,18 16,9" -fill '#f0c419' \
    -draw "path 'M 16,18 L 16,9 A 9,9 0 0 1 25,18 Z'" -fill '#d22' \
    -draw "path 'M 16,18 L 25,18 A 9,9 0 0 1 16,27 Z'"
icon p4 32 -stroke '#6b4a1e' -fill '#c99a5b' -draw "rectangle 2,17 15,30" -draw "rectangle 16,17 29,30" \
    -draw "rectangle 9,3 22,16" -stroke '#8a6a1a' -draw "line 8,17 8,21" -draw "line 22,17 22,21" \
    -draw "line 15,3 15,7"
icon p5 32 -fill white -stroke "$INK" -draw "rectangle 5,2 27,30" -stroke none -fill '#2f6db5' \
    -draw "rectangle 6,3 26,9" -fill white -draw "rectangle 8,5 14,7" "${LINES[@]}"
icon p6 32 -stroke "$INK" -draw "line 3,29 30,29" -draw "line 3,29 3,3" -stroke none \
    -fill '#2f6db5' -draw "rectangle 6,17 11,28" -fill '#2e9b33' -draw "rectangle 14,8 19,28" \
    -fill '#e8a33c' -draw "rectangle 22,13 27,28"
icon p7 32 "${PAGE[@]}" "${LINES[@]}" -stroke '#8a1010' -fill '#e53935' \
    -draw "polygon 20,12 31,30 9,30" -stroke none -fill white -draw "rectangle 19,17 21,25" \
    -draw "rectangle 19,27 21,28"
icon p8 32 -stroke '#555' -fill '#d0d0d0' -draw "polygon 2,11 16,3 30,11" \
    -draw "rectangle 3,26 29,29" -fill '#e8e8e8' -draw "rectangle 6,13 9,25" \
    -draw "rectangle 14,13 17,25" -draw "rectangle 22,13 25,25"

# The program icon: a document with the initial on a blue tile.
convert -size 128x128 xc:none -fill '#1f5fa8' -stroke '#163f70' -strokewidth 3 \
    -draw "roundrectangle 4,4 123,123 22,22" -fill white -stroke '#c8d6ea' -strokewidth 2 \
    -draw "polygon 30,16 80,16 100,36 100,112 30,112" -fill '#c8d6ea' \
    -draw "polygon 80,16 80,36 100,36" -stroke none -fill '#1f5fa8' \
    -font "$FONTS/DejaVuSans-Bold.ttf" -pointsize 64 -annotate +40+92 "B" \
    -fill '#d52b1e' -draw "rectangle 84,88 112,116" -fill white \
    -draw "rectangle 95,92 101,112" -draw "rectangle 88,99 108,105" "$WORK/kob.png"

# PNG strip -> XPM source with the given array name. Alpha becomes a plain mask.
toxpm() {  # toxpm PNG NAME COMMENT
    local png=$1 name=$2 comment=$3
    {
        echo "// $comment"
        convert "$png" -channel A -threshold 50% +channel -colors 96 xpm:- |
            sed -e "s/^static \(const \)\?char \*.*\[\] = {/static const char* const $name[] = {/"
    } >"$OUT/$name.xpm.tmp"
    mv "$OUT/$name.xpm.tmp" "$OUT/${name#xpm_}.xpm"
}

convert "$WORK"/t{00,01,02,03,04,05,06,07,08,09,10,11,12,13,14,15,16,17,18,19,20}.png +append \
    +repage "$WORK/toolbar.png"
convert "$WORK"/p{0,1,2,3,4,5,6,7,8}.png +append +repage "$WORK/tabbar.png"

toxpm "$WORK/toolbar.png" xpm_toolbar "Tool images of the main window: 21 pictures of 32 x 32 side by side."
toxpm "$WORK/tabbar.png" xpm_tabbar "Page images of the main window's book: 9 pictures of 32 x 32 side by side."
toxpm "$WORK/kob.png" xpm_kob "The program icon, 128 x 128."
if [ -n "${KOB_ART_PREVIEW:-}" ]; then cp "$WORK"/*.png "$KOB_ART_PREVIEW"/; fi
ls -l "$OUT"
