#pragma once

#include "jukebox_screen/invite_share.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

namespace platterix {

// The invitation to ask for songs from a phone, at the foot of the queue panel: the QR code
// of the page's address and, beside it, the address and the code in words, in the queue's
// green. Hidden while requests are off.
class PhoneInvite : public QWidget {
    Q_OBJECT
public:
    explicit PhoneInvite(QWidget* parent);

    // A null picture hides the invitation.
    void show(const QImage& qr, const QString& words);
    // Fits itself into the foot of `panel` (the queue panel's rectangle on the screen).
    void place(const QRect& panel);
    // Shown with the queue panel (while it has a code), hidden while a song list is open.
    void setPanelVisible(bool visible);
    bool hasCode() const { return !qr_.isNull(); }

    // The QR code's side on the screen, a whole number of pixels per module.
    int qrSide() const { return qrSide_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage qr_;
    QStringList lines_;
    QRect panel_;
    int qrSide_ = 0;
};

}  // namespace platterix
