/*
 * Turns a short text into a black-on-white QR picture through libqrencode, and builds the address
 * text that a phone opens. QrPicture copies the encoder's module grid into a white grayscale image
 * with a four-module margin on each side.
 */
#include "phone/qr_picture.h"

#include <qrencode.h>

#include <memory>

namespace platterix {

namespace {

constexpr int kQuietModules = 4;
constexpr qsizetype kMaxQrText = 256;  // an address is far shorter

}  // namespace

QImage QrPicture(const QString& text) {
    if (text.isEmpty() || text.size() > kMaxQrText) return {};
    const QByteArray bytes = text.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) return {};
    // A 21-module code gives a 29 x 29 picture: the 21 modules plus four quiet modules on each
    // side.
    const int modules = code->width;
    const int side = modules + 2 * kQuietModules;
    QImage picture(side, side, QImage::Format_Grayscale8);
    picture.fill(255);
    for (int y = 0; y < modules; ++y) {
        uchar* row = picture.scanLine(y + kQuietModules);
        for (int x = 0; x < modules; ++x) {
            if (code->data[y * modules + x] & 1) row[x + kQuietModules] = 0;
        }
    }
    return picture;
}

QString PhoneAddressText(const QString& address, int port) {
    return QStringLiteral("http://%1:%2/").arg(address).arg(port);
}

}  // namespace platterix
