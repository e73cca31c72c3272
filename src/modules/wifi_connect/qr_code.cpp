/*
 * Encodes text with libqrencode and paints the result in whole-pixel modules; renderQr() chains
 * both steps into an image sized to fit exactly.
 */
#include "qr_code.h"

#include <QPainter>
#include <QRect>

#include <qrencode.h>

#include <memory>

QrMatrix encodeQr(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library choose the smallest size that fits, and the last argument keeps
    // upper and lower case apart. The pointer frees the result on each return path.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code || code->width <= 0)
        return {};
    QrMatrix matrix;
    matrix.size = code->width;
    matrix.dark.reserve(matrix.size * matrix.size);
    // Bit 0 of each byte is the module's colour; the other bits describe its role.
    for (int i = 0; i < matrix.size * matrix.size; ++i)
        matrix.dark << bool(code->data[i] & 1);
    return matrix;
}

void drawQr(QPainter &painter, const QRect &area, const QrMatrix &matrix)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.fillRect(area, Qt::white);
    if (!matrix.isEmpty()) {
        const int modules = matrix.size + 2 * qrQuietZone;
        // Rounded down to whole pixels. A 25-module code is 33 wide with its quiet zone, so a
        // 200-pixel square gives 6 pixels a module, 198 in all, and a 1-pixel margin. An area
        // under 33 pixels still gets 1 per module and is overrun.
        const int module = std::max(1, std::min(area.width(), area.height()) / modules);
        const int side = module * modules;
        const int left = area.x() + (area.width() - side) / 2 + qrQuietZone * module;
        const int top = area.y() + (area.height() - side) / 2 + qrQuietZone * module;
        for (int y = 0; y < matrix.size; ++y) {
            for (int x = 0; x < matrix.size; ++x) {
                if (matrix.at(x, y))
                    painter.fillRect(QRect(left + x * module, top + y * module, module, module),
                                     Qt::black);
            }
        }
    }
    painter.restore();
}

QImage renderQr(const QString &text, int modulePixels)
{
    const QrMatrix matrix = encodeQr(text);
    const int side = (matrix.size + 2 * qrQuietZone) * modulePixels;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawQr(painter, image.rect(), matrix);
    return image;
}
