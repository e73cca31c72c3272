import QtQuick

// The home page's small line icons, drawn rather than shipped as images so they follow the
// theme's colours: "link", "linkOff", "wifi", "wifiOff", "gear" and "castStop".
Canvas {
    id: icon

    property string kind: "link"
    property color color: "black"

    implicitWidth: 24
    implicitHeight: 24
    antialiasing: true

    onKindChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const s = Math.min(width, height)
        ctx.translate((width - s) / 2, (height - s) / 2)
        ctx.scale(s / 24, s / 24)
        ctx.strokeStyle = icon.color
        ctx.fillStyle = icon.color
        ctx.lineWidth = 2
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        switch (kind) {
        case "link": drawLink(ctx, false); break
        case "linkOff": drawLink(ctx, true); break
        case "wifi": drawWifi(ctx, false); break
        case "wifiOff": drawWifi(ctx, true); break
        case "gear": drawGear(ctx); break
        case "castStop": drawCastStop(ctx); break
        case "sendFiles": drawSendFiles(ctx); break
        case "sendStop": drawSendStop(ctx); break
        }
    }

    function roundedRect(ctx, x, y, w, h, r) {
        ctx.beginPath()
        ctx.moveTo(x + r, y)
        ctx.lineTo(x + w - r, y)
        ctx.arcTo(x + w, y, x + w, y + r, r)
        ctx.lineTo(x + w, y + h - r)
        ctx.arcTo(x + w, y + h, x + w - r, y + h, r)
        ctx.lineTo(x + r, y + h)
        ctx.arcTo(x, y + h, x, y + h - r, r)
        ctx.lineTo(x, y + r)
        ctx.arcTo(x, y, x + r, y, r)
        ctx.closePath()
        ctx.stroke()
    }

    // A screen with a filled square on it: stop what it shows.
    function drawCastStop(ctx) {
        roundedRect(ctx, 2, 4, 20, 14, 2)
        ctx.beginPath()
        ctx.moveTo(8, 21)
        ctx.lineTo(16, 21)
        ctx.stroke()
        ctx.fillRect(9, 8, 6, 6)
    }

    // An arrow rising out of a tray: files go up to the phone.
    function drawSendFiles(ctx) {
        ctx.beginPath()
        ctx.moveTo(12, 15)
        ctx.lineTo(12, 3)
        ctx.moveTo(7, 8)
        ctx.lineTo(12, 3)
        ctx.lineTo(17, 8)
        ctx.moveTo(4, 14)
        ctx.lineTo(4, 20)
        ctx.lineTo(20, 20)
        ctx.lineTo(20, 14)
        ctx.stroke()
    }

    // A ring round a filled square: stop what goes.
    function drawSendStop(ctx) {
        ctx.beginPath()
        ctx.arc(12, 12, 9, 0, Math.PI * 2)
        ctx.stroke()
        ctx.fillRect(8.5, 8.5, 7, 7)
    }

    function slash(ctx) {
        ctx.beginPath()
        ctx.moveTo(3, 3)
        ctx.lineTo(21, 21)
        ctx.stroke()
    }

    // Two chain links on a diagonal; the broken one pulls them apart and strikes them through.
    function drawLink(ctx, broken) {
        ctx.save()
        ctx.translate(12, 12)
        ctx.rotate(-Math.PI / 4)
        const gap = broken ? 2.5 : 0
        roundedRect(ctx, -10 - gap, -3.5, 11, 7, 3.5)
        roundedRect(ctx, -1 + gap, -3.5, 11, 7, 3.5)
        ctx.restore()
        if (broken)
            slash(ctx)
    }

    function drawWifi(ctx, off) {
        const cx = 12
        const cy = 19
        for (const r of [5.5, 10, 14.5]) {
            ctx.beginPath()
            ctx.arc(cx, cy, r, -Math.PI * 3 / 4, -Math.PI / 4, false)
            ctx.stroke()
        }
        ctx.beginPath()
        ctx.arc(cx, cy, 1.6, 0, Math.PI * 2)
        ctx.fill()
        if (off)
            slash(ctx)
    }

    function drawGear(ctx) {
        ctx.save()
        ctx.translate(12, 12)
        for (let i = 0; i < 8; ++i) {
            ctx.fillRect(-2, -10.5, 4, 5)
            ctx.rotate(Math.PI / 4)
        }
        ctx.beginPath()
        ctx.arc(0, 0, 7, 0, Math.PI * 2)
        ctx.fill()
        // The hub is cut out, so the gear reads on any background.
        ctx.globalCompositeOperation = "destination-out"
        ctx.beginPath()
        ctx.arc(0, 0, 3, 0, Math.PI * 2)
        ctx.fill()
        ctx.restore()
    }
}
