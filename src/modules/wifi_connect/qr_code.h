#pragma once

#include <QImage>
#include <QList>
#include <QString>

class QPainter;
class QRect;

// A QR code as a square of modules, row by row; empty when the text could not be encoded.
struct QrMatrix {
    int size = 0;
    QList<bool> dark;

    bool isEmpty() const { return size == 0; }
    bool at(int x, int y) const { return dark.at(y * size + x); }
};

// Encodes UTF-8 text as a QR code (error correction level M, byte mode where needed).
QrMatrix encodeQr(const QString &text);

// Modules of white space every reader wants around the code.
inline constexpr int qrQuietZone = 4;

// Draws the code dark on light, centred in `area`, quiet zone included, each module a whole
// number of pixels of the painter's device so no edge is blurred. Painted light all over.
void drawQr(QPainter &painter, const QRect &area, const QrMatrix &matrix);

// The code as an image, `modulePixels` pixels a module, quiet zone included.
QImage renderQr(const QString &text, int modulePixels);
