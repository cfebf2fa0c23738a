#pragma once

#include <QImage>
#include <QString>

namespace platterix {

// `text` as a QR code (error correction M), one pixel per module with a quiet zone of four
// modules, black on white; a null image when the text does not fit a QR code.
QImage QrPicture(const QString& text);

// The address a phone opens, as the QR code carries it.
QString PhoneAddressText(const QString& address, int port);

}  // namespace platterix
