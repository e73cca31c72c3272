#!/usr/bin/env bash
# render_artwork.sh - draws Pelmora Desktop's own artwork and writes it into assets/.
#
# Everything is drawn from primitives with ImageMagick and encoded with ffmpeg; no outside
# pictures, footage or fonts are used. Re-run this script after changing it and commit the
# results together with it.
#
# Outputs (paths relative to the repository root):
#   assets/images/logo_foreground.png  256x256, transparent: monitor mirroring a phone (splash screen)
#   assets/images/app_icon.png         256x256, the same mark on a rounded blue tile (desktop entry)
#   assets/images/app_icon.ico         app_icon.png at 256, 128, 64, 48, 32, 24 and 16 px (Windows .exe)
#   assets/images/google_play.png      240x240 generic store badge: download arrow into a tray + "Store"
#   assets/images/pelmora_com.png      240x240 product-site badge: globe + "pelmora.example"
#   assets/raw/wifi_connect_tutorial_1_{en,zh}.mp4
#       Method 1, Android 11+ wireless debugging: Settings -> Developer options -> Wireless
#       debugging -> turn on -> read "IP address & Port" -> type both into Pelmora Desktop -> Connect.
#   assets/raw/wifi_connect_tutorial_2_{en,zh}.mp4
#       Method 2, USB first: plug in by USB -> device listed -> click its Wi-Fi button
#       (adb tcpip 5555) -> unplug -> device comes back as 192.168.1.23:5555.
#   The videos are 640x400, 10 fps, H.264 (libx264) yuv420p, +faststart, no audio, 10.5-14 s,
#   made of key frames joined by short cross-fades; the player loops them.
#
# Requirements: bash >= 4, ImageMagick 6 (convert) or 7 (magick), ffmpeg with libx264,
#   fonts: DejaVu Sans (fonts-dejavu-core) and Noto Sans CJK SC (fonts-noto-cjk).
#   Debian/Ubuntu: apt-get install imagemagick ffmpeg fonts-dejavu-core fonts-noto-cjk
#
# Usage:  tools/render_artwork.sh              (works from any directory)
#         KEEP_FRAMES=1 tools/render_artwork.sh  keep the intermediate key frames and print where
#
# Idempotent: outputs are overwritten in place; PNGs are written without timestamps and the MP4s
# without creation metadata, so an unchanged script on the same toolchain gives identical bytes.
# Takes about 15 seconds.

set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
IMG_DIR="$ROOT/assets/images"
RAW_DIR="$ROOT/assets/raw"

die() { echo "render_artwork: $*" >&2; exit 1; }

# --- tools ------------------------------------------------------------------------------------
if command -v magick >/dev/null 2>&1; then
    IM=(magick)
elif command -v convert >/dev/null 2>&1; then
    IM=(convert)
else
    die "ImageMagick not found (apt-get install imagemagick)"
fi
command -v ffmpeg >/dev/null 2>&1 || die "ffmpeg not found (apt-get install ffmpeg)"
ffmpeg -hide_banner -encoders 2>/dev/null | grep libx264 >/dev/null || die "ffmpeg lacks libx264"

# Font names as ImageMagick knows them (from fontconfig). Fall back to the font file if the
# name is unknown to this ImageMagick build.
KNOWN_FONTS=$("${IM[@]}" -list font 2>/dev/null | sed -n 's/^ *Font: //p')
font() { # font NAME "fontconfig pattern"
    if grep -qx "$1" <<<"$KNOWN_FONTS"; then
        echo "$1"
    else
        local f
        f=$(fc-match -f '%{file}' "$2" 2>/dev/null || true)
        [[ -n $f && -f $f ]] || die "font '$1' not found (install fonts-dejavu-core / fonts-noto-cjk)"
        echo "$f"
    fi
}
F_EN=$(font DejaVu-Sans "DejaVu Sans")
F_EN_B=$(font DejaVu-Sans-Bold "DejaVu Sans:bold")
F_EN_CB=$(font DejaVu-Sans-Condensed-Bold "DejaVu Sans:condensed:bold")
F_MONO_B=$(font DejaVu-Sans-Mono-Bold "DejaVu Sans Mono:bold")
F_ZH=$(font Noto-Sans-CJK-SC "Noto Sans CJK SC")
F_ZH_B=$(font Noto-Sans-CJK-SC-Bold "Noto Sans CJK SC:bold")

WORK=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-artwork.XXXXXX")
if [[ -n ${KEEP_FRAMES:-} ]]; then
    echo "render_artwork: keeping frames in $WORK"
else
    trap 'rm -rf "$WORK"' EXIT
fi
mkdir -p "$IMG_DIR" "$RAW_DIR"

# --- palette (matches the app theme) ------------------------------------------------------------
PRIMARY='#0061A4'
PRIMARY_DARK='#004A80'
PRIMARY_LIGHT='#2B86D3'
CONTAINER='#D1E4FF'
ON_CONTAINER='#001D36'
ACCENT='#9ECAFF'
SURFACE='#FAFCFF'
ON_SURFACE='#1A1C1E'
ON_SURFACE_VAR='#44474E'
OUTLINE='#73777F'
OUTLINE_VAR='#C3C7CF'
TITLEBAR='#EEF2F8'
SUCCESS='#1E7B34'
BEZEL='#1A1C1E'

# --- tiny drawing layer -------------------------------------------------------------------------
# A picture is built up in the OPS array (ImageMagick arguments) and written by save().
W=0 H=0
OPS=()
PNG_OUT=(-strip -define "png:exclude-chunks=date,time")

canvas() { W=$1 H=$2; OPS=(-size "${W}x${H}" "xc:$3"); }
save() { "${IM[@]}" "${OPS[@]}" "${PNG_OUT[@]}" "$1"; }

# rr x0 y0 x1 y1 radius fill [stroke] [strokewidth]
rr() {
    local shape="roundrectangle $1,$2 $3,$4 $5,$5"
    (($5 > 0)) || shape="rectangle $1,$2 $3,$4" # roundrectangle draws nothing with radius 0
    OPS+=(-fill "$6" -stroke "${7:-none}" -strokewidth "${8:-1}" -draw "$shape")
}
# circ cx cy r fill [stroke] [strokewidth]
circ() { OPS+=(-fill "$4" -stroke "${5:-none}" -strokewidth "${6:-1}" -draw "ellipse $1,$2 $3,$3 0,360"); }
# stroke_path "svg path" color width
stroke_path() {
    OPS+=(-fill none -stroke "$2" -strokewidth "$3"
        -draw "stroke-linecap round stroke-linejoin round path '$1'")
}
# poly "x,y x,y ..." fill [stroke] [strokewidth]
poly() { OPS+=(-fill "$2" -stroke "${3:-none}" -strokewidth "${4:-1}" -draw "stroke-linejoin round polygon $1"); }

# txt align(l|c|r) x center_y font size color text
#   l: text starts at x, c: text centred on x, r: text ends at x; vertically centred on center_y.
txt() {
    local g dx dy=$(($3 - H / 2))
    case $1 in
        l) g=West dx=$2 ;;
        c) g=Center dx=$(($2 - W / 2)) ;;
        r) g=East dx=$((W - $2)) ;;
    esac
    OPS+=(-stroke none -fill "$6" -font "$4" -pointsize "$5" -gravity "$g"
        -annotate "$(printf '%+d%+d' "$dx" "$dy")" "$7" -gravity NorthWest)
}

# text width in pixels: measure font size text
measure() { "${IM[@]}" -font "$1" -pointsize "$2" "label:$3" -format '%w' info:; }

# wifi cx cy width color strokewidth - dot plus three arcs
wifi() {
    local d
    d=$(awk -v cx="$1" -v cy="$2" -v s="$3" -v sw="$5" 'BEGIN {
        r3 = (s - sw) / 1.4142; dot = sw * 0.85
        by = cy + (r3 + sw / 2 - dot) / 2
        n = split("0.36 0.68 1.0", f, " ")
        for (i = 1; i <= n; i++) {
            r = r3 * f[i]; k = r * 0.7071
            printf "M %.1f,%.1f A %.1f,%.1f 0 0,1 %.1f,%.1f ", cx - k, by - k, r, r, cx + k, by - k
        }
        printf "|%.1f|%.1f", by, dot
    }')
    local p=${d%%|*} rest=${d#*|}
    stroke_path "$p" "$4" "$5"
    circ "$1" "${rest%%|*}" "${rest#*|}" "$4"
}

# mouse pointer with its tip at x,y
pointer() {
    local x=$1 y=$2
    poly "$x,$y $x,$((y + 22)) $((x + 5)),$((y + 17)) $((x + 9)),$((y + 26)) $((x + 13)),$((y + 24)) $((x + 9)),$((y + 16)) $((x + 16)),$((y + 16))" \
        white "$ON_SURFACE" 1.6
}

# touch marker centred on x,y
tap() {
    circ "$1" "$2" 24 '#0061A422' '#0061A499' 2
    circ "$1" "$2" 13 '#0061A466'
}

# toggle switch: toggle x cy on|off
toggle() {
    local x=$1 cy=$2
    if [[ $3 == on ]]; then
        rr "$x" $((cy - 11)) $((x + 40)) $((cy + 11)) 11 "$PRIMARY"
        circ $((x + 29)) "$cy" 7 white
    else
        rr "$x" $((cy - 11)) $((x + 40)) $((cy + 11)) 11 '#E0E2EC' "$OUTLINE" 1.5
        circ $((x + 11)) "$cy" 5 "$OUTLINE"
    fi
}

# check mark inside a box of size s at x,y (top-left)
check() {
    local x=$1 y=$2 s=$3
    stroke_path "M $((x + s * 2 / 10)),$((y + s * 52 / 100)) L $((x + s * 42 / 100)),$((y + s * 74 / 100)) L $((x + s * 80 / 100)),$((y + s * 30 / 100))" "$4" "$5"
}

# =================================================================================================
# 1. Logo, app icon and badges (drawn at 4x, then scaled down)
# =================================================================================================

# The mark: a monitor showing a mirrored phone, with the phone itself in front.
# draw_mark out monitor_bezel monitor_screen phone_body phone_screen accent accent2
draw_mark() {
    local MB=$2 MS=$3 PB=$4 PS=$5 AC=$6 AC2=$7
    canvas 1024 1024 none
    # monitor
    rr 64 168 800 640 64 "$MB"
    rr 108 212 756 596 30 "$MS"
    poly "380,630 484,630 508,736 356,736" "$MB"
    rr 276 718 588 776 29 "$MB"
    # mirrored phone on the monitor
    rr 330 250 510 558 26 "$AC2"
    rr 346 282 494 526 10 "$MS"
    circ 420 360 36 "$AC"
    rr 372 424 468 444 10 "$AC2"
    rr 384 462 456 482 10 "$AC2"
    # clear a gap around the phone so it stands in front of the monitor
    OPS+=(\( -size 1024x1024 xc:none -fill white -stroke none -draw "roundrectangle 584,312 952,924 84,84" \)
        -gravity NorthWest -compose DstOut -composite -compose Over)
    # phone
    rr 616 344 920 892 60 "$PB"
    rr 644 404 892 832 22 "$PS"
    rr 730 368 806 384 8 "$AC2"
    circ 768 530 54 "$AC"
    rr 700 630 836 656 13 "$AC2"
    rr 720 686 816 712 13 "$AC2"
    OPS+=(-trim +repage)
    save "$1"
}

# rounded blue tile (size x size), transparent outside: tile size radius
tile() {
    OPS=(-size "$1x$1" "gradient:$PRIMARY_LIGHT-$PRIMARY_DARK"
        \( -size "$1x$1" xc:none -fill white -draw "roundrectangle $3,$3 $(($1 - 1 - $3)),$(($1 - 1 - $3)) $2,$2" \)
        -compose CopyOpacity -composite -compose Over)
    W=$1 H=$1
}

render_images() {
    # splash logo: blue mark for light backgrounds
    draw_mark "$WORK/mark_light.png" "$ACCENT" "$CONTAINER" "$PRIMARY" "$SURFACE" "$PRIMARY" "$ACCENT"
    "${IM[@]}" "$WORK/mark_light.png" -resize 232x232 -background none -gravity center -extent 256x256 \
        +repage -depth 8 "${PNG_OUT[@]}" "PNG32:$IMG_DIR/logo_foreground.png"

    # app icon: light mark on the blue tile
    draw_mark "$WORK/mark_dark.png" "$CONTAINER" '#3D8BD0' white "$CONTAINER" "$PRIMARY" "$ACCENT"
    tile 1024 224 32
    OPS+=(\( "$WORK/mark_dark.png" -resize 740x740 \) -gravity center -composite -gravity NorthWest
        -resize 256x256 -depth 8)
    save "PNG32:$IMG_DIR/app_icon.png"
    # Windows picks the size it needs for the taskbar, Explorer and the title bar from one file.
    "${IM[@]}" "$IMG_DIR/app_icon.png" -define icon:auto-resize=256,128,64,48,32,24,16 \
        "$IMG_DIR/app_icon.ico"

    # store badge: download arrow into a tray, caption "Store"
    tile 960 192 0
    stroke_path "M 290,400 L 290,560 L 670,560 L 670,400" white 48
    stroke_path "M 480,170 L 480,450 M 370,340 L 480,450 L 590,340" white 48
    txt c 480 732 "$F_EN_B" 150 white "Store"
    OPS+=(-resize 240x240 -depth 8)
    save "PNG32:$IMG_DIR/google_play.png"

    # product-site badge: globe, caption "pelmora.example" fitted to the badge width
    local label=pelmora.example size=110
    while (($(measure "$F_EN_CB" "$size" "$label") > 860)); do size=$((size - 2)); done
    tile 960 192 0
    OPS+=(-fill none -stroke white -strokewidth 36 -draw "ellipse 480,370 200,200 0,360"
        -draw "ellipse 480,370 88,200 0,360" -draw "line 280,370 680,370"
        -draw "line 307,270 653,270" -draw "line 307,470 653,470")
    txt c 480 752 "$F_EN_CB" "$size" white "$label"
    OPS+=(-resize 240x240 -depth 8)
    save "PNG32:$IMG_DIR/pelmora_com.png"
}

# =================================================================================================
# 2. Tutorial videos (640x400 key frames)
# =================================================================================================

declare -A S # localized strings of the current language
set_lang() {
    if [[ $1 == en ]]; then
        FR=$F_EN FB=$F_EN_B CAP_SIZE=20
        S=(
            [m1_c1]="Open Settings → Developer options"
            [m1_c2]="Tap Wireless debugging"
            [m1_c3]="Turn on Use wireless debugging"
            [m1_c4]="Note the IP address & Port"
            [m1_c5]="In Pelmora Desktop, type the IP address"
            [m1_c6]="…and the port"
            [m1_c7]="Click Connect"
            [settings]="Settings"
            [network]="Network & internet"
            [connected]="Connected devices"
            [display]="Display"
            [system]="System"
            [devopts]="Developer options"
            [bugreport]="Bug report"
            [stayawake]="Stay awake"
            [usbdebug]="USB debugging"
            [wireless]="Wireless debugging"
            [debugapp]="Select debug app"
            [usewireless]="Use wireless debugging"
            [wireless_off]="Turn on to see available devices"
            [devname]="Device name"
            [phone]="Android phone"
            [ipport]="IP address & Port"
            [pairqr]="Pair device with QR code"
            [paircode]="Pair device with pairing code"
            [port_hint]="The port changes each time"
            [connect_title]="Connect over Wi-Fi"
            [ip_label]="IP Address"
            [port_label]="Port"
            [connect]="Connect"
            [connected_to]="Connected: 192.168.1.23:37145"
            [m2_c1]="Connect the phone to the PC with a USB cable"
            [m2_c2]="The phone appears in the device list"
            [m2_c3]="Click the Wi-Fi icon next to it"
            [m2_c4]="Unplug the USB cable"
            [m2_c5]="It is back as 192.168.1.23:5555 over Wi-Fi"
            [devices]="Devices"
            [no_devices]="No devices connected"
            [reconnecting]="Reconnecting over Wi-Fi…"
        )
    else
        FR=$F_ZH FB=$F_ZH_B CAP_SIZE=21
        S=(
            [m1_c1]="打开 设置 → 开发者选项"
            [m1_c2]="点击 无线调试"
            [m1_c3]="开启 使用无线调试"
            [m1_c4]="记下 IP 地址和端口"
            [m1_c5]="在 Pelmora Desktop 中输入 IP 地址"
            [m1_c6]="……再输入端口"
            [m1_c7]="点击 连接"
            [settings]="设置"
            [network]="网络和互联网"
            [connected]="已连接的设备"
            [display]="显示"
            [system]="系统"
            [devopts]="开发者选项"
            [bugreport]="错误报告"
            [stayawake]="保持唤醒状态"
            [usbdebug]="USB 调试"
            [wireless]="无线调试"
            [debugapp]="选择调试应用"
            [usewireless]="使用无线调试"
            [wireless_off]="开启后即可查看可用设备"
            [devname]="设备名称"
            [phone]="安卓手机"
            [ipport]="IP 地址和端口"
            [pairqr]="使用二维码配对设备"
            [paircode]="使用配对码配对设备"
            [port_hint]="每次开启后端口都会变化"
            [connect_title]="通过 Wi-Fi 连接"
            [ip_label]="IP 地址"
            [port_label]="端口"
            [connect]="连接"
            [connected_to]="已连接：192.168.1.23:37145"
            [m2_c1]="用 USB 数据线连接手机和电脑"
            [m2_c2]="手机出现在设备列表中"
            [m2_c3]="点击旁边的 Wi-Fi 图标"
            [m2_c4]="拔掉 USB 数据线"
            [m2_c5]="手机以 192.168.1.23:5555 通过 Wi-Fi 重新出现"
            [devices]="设备"
            [no_devices]="未连接设备"
            [reconnecting]="正在通过 Wi-Fi 重新连接…"
        )
    fi
}

# caption bar at the bottom: caption step text
caption() {
    rr 0 328 640 400 0 "$PRIMARY"
    circ 38 364 18 white
    txt c 38 364 "$F_EN_B" 20 "$PRIMARY" "$1"
    txt l 70 364 "$FB" "$CAP_SIZE" white "$2"
}

# ---- method 1: phone screens ----

# phone outline on the left (its lower part runs behind the caption bar) with a status bar
phone_big() {
    rr 24 14 304 440 38 "$BEZEL"
    rr 32 22 296 440 30 white
    txt l 50 40 "$F_EN_B" 12 "$ON_SURFACE" "9:41"
    wifi 252 40 15 "$ON_SURFACE" 2
    rr 264 34 282 46 2 none "$ON_SURFACE" 1.5
    rr 266 36 278 44 1 "$ON_SURFACE"
}

# app bar: appbar title [back]
appbar() {
    if [[ ${2:-} == back ]]; then
        stroke_path "M 58,70 L 48,80 L 58,90 M 49,80 L 68,80" "$ON_SURFACE" 2.5
        txt l 80 80 "$FB" 18 "$ON_SURFACE" "$1"
    else
        txt l 46 80 "$FB" 24 "$ON_SURFACE" "$1"
    fi
}

# one-line list row i (0-based, starting at y=106, 42 px high): row i text [icon] [highlight]
row() {
    local y0=$((106 + $1 * 42)) x=46
    local cy=$((y0 + 21))
    [[ ${4:-} == hl ]] && rr 32 "$y0" 296 $((y0 + 42)) 0 "$CONTAINER"
    if [[ ${3:-} == icon ]]; then
        circ 56 "$cy" 11 "$CONTAINER" "$ACCENT" 1.5
        circ 56 "$cy" 4 "$PRIMARY"
        x=78
    fi
    txt l "$x" "$cy" "$FR" 15 "$ON_SURFACE" "$2"
}

# progress chips on the right: chips current_index(0..2)
chips() {
    local keys=(settings devopts wireless) i cy
    for i in 0 1 2; do
        cy=$((64 + i * 90))
        if ((i < $1)); then
            rr 340 $((cy - 26)) 612 $((cy + 26)) 26 "$CONTAINER"
            check 352 $((cy - 12)) 24 "$PRIMARY" 3
            txt c 486 "$cy" "$FB" 18 "$ON_CONTAINER" "${S[${keys[i]}]}"
        elif ((i == $1)); then
            rr 340 $((cy - 26)) 612 $((cy + 26)) 26 "$PRIMARY"
            txt c 476 "$cy" "$FB" 19 white "${S[${keys[i]}]}"
        else
            rr 340 $((cy - 26)) 612 $((cy + 26)) 26 white "$OUTLINE_VAR" 2
            txt c 476 "$cy" "$FR" 18 "$OUTLINE" "${S[${keys[i]}]}"
        fi
        if ((i < 2)); then
            stroke_path "M 476,$((cy + 32)) L 476,$((cy + 56)) M 468,$((cy + 48)) L 476,$((cy + 57)) L 484,$((cy + 48))" "$OUTLINE" 2.5
        fi
    done
}

m1_settings() {
    canvas 640 400 "$SURFACE"
    phone_big
    appbar "${S[settings]}"
    row 0 "${S[network]}" icon
    row 1 "${S[connected]}" icon
    row 2 "${S[display]}" icon
    row 3 "${S[system]}" icon
    row 4 "${S[devopts]}" icon hl
    tap 254 295
    chips 0
    caption 1 "${S[m1_c1]}"
    save "$1"
}

m1_devopts() {
    canvas 640 400 "$SURFACE"
    phone_big
    appbar "${S[devopts]}" back
    row 0 "${S[bugreport]}"
    row 1 "${S[stayawake]}"
    toggle 244 169 off
    row 2 "${S[usbdebug]}"
    toggle 244 211 on
    row 3 "${S[wireless]}" "" hl
    row 4 "${S[debugapp]}"
    tap 254 253
    chips 1
    caption 2 "${S[m1_c2]}"
    save "$1"
}

# wireless debugging screen: m1_wireless out off|on
m1_wireless() {
    canvas 640 400 "$SURFACE"
    phone_big
    appbar "${S[wireless]}" back
    if [[ $2 == off ]]; then
        rr 40 102 288 146 22 '#E8EAF0'
        txt l 54 124 "$FR" 14 "$ON_SURFACE" "${S[usewireless]}"
        toggle 238 124 off
        txt l 46 174 "$FR" 12 "$OUTLINE" "${S[wireless_off]}"
        tap 258 124
        chips 2
        caption 3 "${S[m1_c3]}"
    else
        rr 40 102 288 146 22 "$CONTAINER"
        txt l 54 124 "$FR" 14 "$ON_CONTAINER" "${S[usewireless]}"
        toggle 238 124 on
        txt l 46 170 "$FR" 15 "$ON_SURFACE" "${S[devname]}"
        txt l 46 190 "$FR" 12 "$ON_SURFACE_VAR" "${S[phone]}"
        rr 32 204 296 252 0 "$CONTAINER"
        txt l 46 219 "$FR" 15 "$ON_SURFACE" "${S[ipport]}"
        txt l 46 239 "$F_EN_B" 13 "$PRIMARY" "192.168.1.23:37145"
        txt l 46 274 "$FR" 15 "$ON_SURFACE" "${S[pairqr]}"
        txt l 46 310 "$FR" 15 "$ON_SURFACE" "${S[paircode]}"
        # call-out card with the address
        stroke_path "M 286,228 L 332,228 M 324,220 L 333,228 L 324,236" "$PRIMARY" 3
        rr 338 120 618 300 20 "$CONTAINER" "$ACCENT" 2
        txt c 478 158 "$FB" 18 "$ON_CONTAINER" "${S[ipport]}"
        rr 354 186 602 234 10 white
        txt c 478 210 "$F_MONO_B" 22 "$PRIMARY" "192.168.1.23:37145"
        txt c 478 268 "$FR" 14 "$ON_SURFACE_VAR" "${S[port_hint]}"
        caption 4 "${S[m1_c4]}"
    fi
    save "$1"
}

# ---- method 1: the PC window ----

# m1_pc out stage(ip|port|connect|connected)
m1_pc() {
    local st=$2
    canvas 640 400 "$SURFACE"
    # window with a soft shadow
    rr 43 20 603 320 12 '#00000014'
    rr 40 16 600 316 12 white "$OUTLINE_VAR" 1
    rr 41 17 599 52 11 "$TITLEBAR"
    rr 41 40 599 52 0 "$TITLEBAR"
    OPS+=(-fill none -stroke "$OUTLINE_VAR" -strokewidth 1 -draw "line 41,52 599,52")
    rr 56 25 68 43 3 "$PRIMARY"
    txt l 78 34 "$F_EN_B" 14 "$ON_SURFACE" "Pelmora Desktop"
    OPS+=(-fill none -stroke "$ON_SURFACE_VAR" -strokewidth 1.5
        -draw "line 532,35 544,35" -draw "rectangle 556,29 567,40"
        -draw "line 580,29 591,40" -draw "line 591,29 580,40")

    txt l 68 84 "$FB" 20 "$ON_SURFACE" "${S[connect_title]}"
    txt l 68 118 "$FR" 15 "$ON_SURFACE_VAR" "${S[ip_label]}"
    txt l 392 118 "$FR" 15 "$ON_SURFACE_VAR" "${S[port_label]}"

    local ip_text="" port_text="" focus=ip
    case $st in
        ip) ip_text="192.168.1.23" ;;
        port) ip_text="192.168.1.23" port_text="37145" focus=port ;;
        connect | connected) ip_text="192.168.1.23" port_text="37145" focus=none ;;
    esac
    if [[ $focus == ip ]]; then rr 68 132 372 176 8 white "$PRIMARY" 2.5; else rr 68 132 372 176 8 white "$OUTLINE" 1.5; fi
    if [[ $focus == port ]]; then rr 392 132 572 176 8 white "$PRIMARY" 2.5; else rr 392 132 572 176 8 white "$OUTLINE" 1.5; fi
    [[ -n $ip_text ]] && txt l 82 154 "$F_EN" 19 "$ON_SURFACE" "$ip_text"
    [[ -n $port_text ]] && txt l 406 154 "$F_EN" 19 "$ON_SURFACE" "$port_text"
    local cx
    if [[ $focus == ip ]]; then
        cx=$((82 + $(measure "$F_EN" 19 "$ip_text") + 2))
        OPS+=(-fill none -stroke "$PRIMARY" -strokewidth 2 -draw "line $cx,142 $cx,166")
    elif [[ $focus == port ]]; then
        cx=$((406 + $(measure "$F_EN" 19 "$port_text") + 2))
        OPS+=(-fill none -stroke "$PRIMARY" -strokewidth 2 -draw "line $cx,142 $cx,166")
    fi

    if [[ $st == connected ]]; then
        rr 64 196 232 250 27 "$ACCENT"
        rr 68 200 228 246 23 "$PRIMARY_DARK"
    else
        rr 68 200 228 246 23 "$PRIMARY"
    fi
    txt c 148 223 "$FB" 18 white "${S[connect]}"

    case $st in
        ip) caption 5 "${S[m1_c5]}" ;;
        port) caption 5 "${S[m1_c6]}" ;;
        connect)
            pointer 180 232
            caption 6 "${S[m1_c7]}"
            ;;
        connected)
            circ 80 284 12 "$SUCCESS"
            check 70 274 20 white 3
            txt l 102 284 "$FB" 16 "$SUCCESS" "${S[connected_to]}"
            pointer 162 228
            caption 6 "${S[m1_c7]}"
            ;;
    esac
    save "$1"
}

# ---- method 2: monitor, phone and cable ----

# m2_scene out stage(plugged|listed|click|unplugged|wifi)
m2_scene() {
    local st=$2
    canvas 640 400 "$SURFACE"
    # monitor
    rr 20 14 436 276 14 '#2B2F36'
    rr 30 24 426 266 6 "$SURFACE"
    poly "210,276 246,276 256,304 200,304" '#44474E'
    rr 168 302 288 314 6 '#44474E'
    # app window filling the screen
    rr 30 24 426 48 6 "$TITLEBAR"
    rr 30 40 426 48 0 "$TITLEBAR"
    rr 38 29 46 43 2 "$PRIMARY"
    txt l 54 36 "$F_EN_B" 12 "$ON_SURFACE" "Pelmora Desktop"
    txt l 44 70 "$FB" 17 "$ON_SURFACE" "${S[devices]}"

    case $st in
        plugged) txt c 228 156 "$FR" 15 "$OUTLINE" "${S[no_devices]}" ;;
        unplugged) txt c 228 156 "$FR" 15 "$OUTLINE" "${S[reconnecting]}" ;;
        *)
            rr 40 90 416 152 12 white "$OUTLINE_VAR" 1.5
            rr 54 104 72 138 4 "$CONTAINER" "$PRIMARY" 2
            local main sub
            if [[ $st == wifi ]]; then
                main="192.168.1.23:5555" sub="${S[phone]} · Wi-Fi"
            else
                main="1a2b3c4d" sub="${S[phone]} · USB"
            fi
            txt l 86 111 "$F_EN_B" 16 "$ON_SURFACE" "$main"
            txt l 86 133 "$FR" 13 "$ON_SURFACE_VAR" "$sub"
            if [[ $st == click ]]; then
                circ 386 121 19 "$PRIMARY"
                wifi 386 121 24 white 2.5
            elif [[ $st == listed ]]; then
                circ 386 121 19 "$CONTAINER"
                wifi 386 121 24 "$PRIMARY" 2.5
            fi
            [[ $st == click ]] && pointer 392 128
            ;;
    esac

    # phone on the right, showing its home screen
    rr 496 84 586 262 14 "$BEZEL"
    rr 502 92 580 254 9 "$CONTAINER"
    txt c 541 122 "$F_EN_B" 18 "$ON_CONTAINER" "9:41"
    local ax ay
    for ay in 160 192 224; do
        for ax in 516 541 566; do rr $((ax - 9)) $((ay - 9)) $((ax + 9)) $((ay + 9)) 5 "$ACCENT"; done
    done
    rr 533 259 549 264 1 '#5E6168' # USB port

    # cable: monitor side plug at x=436..448, y=234..246
    rr 436 232 450 248 3 '#5E6168'
    if [[ $st == unplugged || $st == wifi ]]; then
        stroke_path "M 450,240 C 470,250 476,300 512,306" '#44474E' 5
        rr 508 298 524 316 3 '#5E6168'
        [[ $st == unplugged ]] && stroke_path "M 560,270 L 560,300 M 552,292 L 560,301 L 568,292" "$PRIMARY" 3
    else
        stroke_path "M 450,240 C 478,246 476,312 512,306 C 534,302 541,296 541,282" '#44474E' 5
        rr 533 264 549 284 3 '#5E6168'
    fi
    [[ $st == wifi ]] && wifi 466 140 44 "$PRIMARY" 4.5

    case $st in
        plugged) caption 1 "${S[m2_c1]}" ;;
        listed) caption 2 "${S[m2_c2]}" ;;
        click) caption 3 "${S[m2_c3]}" ;;
        unplugged) caption 4 "${S[m2_c4]}" ;;
        wifi) caption 5 "${S[m2_c5]}" ;;
    esac
    save "$1"
}

# encode out xfade_seconds frame1 hold1 frame2 hold2 ...
encode() {
    local out=$1 fade=$2
    shift 2
    local inputs=() filter="" n=0 total=0 prev label
    while (($#)); do
        inputs+=(-loop 1 -framerate 10 -t "$2" -i "$1")
        filter+="[$n:v]format=yuv420p,setsar=1[s$n];"
        if ((n == 0)); then
            prev="s0"
        else
            label="x$n"
            filter+="[$prev][s$n]xfade=transition=fade:duration=$fade:offset=$(awk -v t="$total" -v f="$fade" -v n="$n" 'BEGIN{printf "%.2f", t - n * f}')[$label];"
            prev=$label
        fi
        total=$(awk -v t="$total" -v d="$2" 'BEGIN{print t + d}')
        n=$((n + 1))
        shift 2
    done
    filter+="[$prev]fps=10,format=yuv420p[out]"
    ffmpeg -hide_banner -loglevel error -y "${inputs[@]}" -filter_complex "$filter" -map "[out]" \
        -an -c:v libx264 -preset slow -crf 24 -tune stillimage -pix_fmt yuv420p -r 10 -g 100 \
        -profile:v high -movflags +faststart -map_metadata -1 -fflags +bitexact -flags:v +bitexact \
        "$out"
}

render_videos() {
    local lang d
    for lang in en zh; do
        set_lang "$lang"
        d="$WORK/$lang"
        mkdir -p "$d"
        m1_settings "$d/m1_1.png"
        m1_devopts "$d/m1_2.png"
        m1_wireless "$d/m1_3.png" off
        m1_wireless "$d/m1_4.png" on
        m1_pc "$d/m1_5.png" ip
        m1_pc "$d/m1_6.png" port
        m1_pc "$d/m1_7.png" connect
        m1_pc "$d/m1_8.png" connected
        encode "$RAW_DIR/wifi_connect_tutorial_1_$lang.mp4" 0.3 \
            "$d/m1_1.png" 2.2 "$d/m1_2.png" 2.0 "$d/m1_3.png" 2.0 "$d/m1_4.png" 2.6 \
            "$d/m1_5.png" 1.6 "$d/m1_6.png" 1.6 "$d/m1_7.png" 1.3 "$d/m1_8.png" 2.6

        m2_scene "$d/m2_1.png" plugged
        m2_scene "$d/m2_2.png" listed
        m2_scene "$d/m2_3.png" click
        m2_scene "$d/m2_4.png" unplugged
        m2_scene "$d/m2_5.png" wifi
        encode "$RAW_DIR/wifi_connect_tutorial_2_$lang.mp4" 0.35 \
            "$d/m2_1.png" 2.4 "$d/m2_2.png" 2.2 "$d/m2_3.png" 2.2 "$d/m2_4.png" 2.2 "$d/m2_5.png" 3.0
    done
}

render_images
render_videos

for f in "$IMG_DIR"/logo_foreground.png "$IMG_DIR"/app_icon.png "$IMG_DIR"/app_icon.ico "$IMG_DIR"/google_play.png \
    "$IMG_DIR"/pelmora_com.png "$RAW_DIR"/wifi_connect_tutorial_*.mp4; do
    printf '%8d  %s\n' "$(stat -c %s "$f")" "${f#"$ROOT"/}"
done
