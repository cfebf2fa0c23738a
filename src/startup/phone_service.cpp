/*
 * Wires phone requests into the jukebox: a PhoneDesk holds the settings and the code, a
 * PhoneServer hands calls to that desk, and this object serves as the desk's PhoneJukebox,
 * answering from the catalogue, the search index and the screen's play queue. apply() is the one
 * path that starts, moves or stops the server, and it ends in showInvite(), which keeps shownCode_
 * and the screen's invitation in step with whether the server runs. A one-minute timer redraws the
 * invitation when the desk's code differs from the one shown. Notices under PhoneRequests and
 * PhoneCodes report a failed start and a bar on new phones.
 */
#include "startup/phone_service.h"

#include "collection_window/phone_requests_dialog.h"
#include "collection_window/player_window.h"
#include "context/jukebox_context.h"
#include "jukebox_screen/jukebox_window.h"
#include "phone/phone_server.h"
#include "phone/qr_picture.h"

#include <QDateTime>

namespace platterix {

// The desk is made before the server that receives it, an order the header's member order keeps.
// The server starts only through apply(), here only when the remembered settings have it enabled.
PhoneService::PhoneService(JukeboxContext& context, JukeboxWindow& screen, PlayerWindow& player,
                           QObject* parent)
    : QObject(parent), context_(context), screen_(screen), player_(player),
      desk_(std::make_unique<PhoneDesk>(*this, ReadPhoneSettings(context.config))),
      server_(std::make_unique<PhoneServer>(*desk_, context.fs)) {
    connect(&player_, &PlayerWindow::phoneRequestsWanted, this, &PhoneService::showDialog);
    // untilMs is the bar's end in milliseconds since the epoch, shown as hours and minutes; the
    // count in the text comes from kWrongCodesInAll, not from the alarm.
    desk_->setCodesBarredAlarm([this](qint64 untilMs) {
        context_.notices.raise(
            NoticeTopic::PhoneCodes,
            QStringLiteral("Phones: %1 wrong codes were typed within 10 minutes; no new phone is "
                           "let in until %2. Renew the code if someone is guessing it.")
                .arg(kWrongCodesInAll)
                .arg(QDateTime::fromMSecsSinceEpoch(untilMs).toString(QStringLiteral("HH:mm"))));
    });
    dayWatch_.setInterval(60 * 1000);
    connect(&dayWatch_, &QTimer::timeout, this, [this] {
        // A code that changed while the server runs reaches the screen within a minute; while
        // stopped, nothing is redrawn.
        if (running() && currentCode() != shownCode_) showInvite();
    });
    if (desk_->settings().enabled) apply(desk_->settings());
}

PhoneService::~PhoneService() {
    server_->stop();  // before the desk it hands calls to
}

bool PhoneService::apply(const PhoneSettings& wanted) {
    // The bounded copy, not the wanted one, is what gets remembered, handed to the desk and used
    // for the server.
    const PhoneSettings settings = wanted.bounded();
    RememberPhoneSettings(context_.config, settings);
    desk_->setSettings(settings);
    // True only for a running server whose address or port differs, e.g. running on 8080 with 8081
    // wanted: it is stopped here and started again below on the new port.
    const bool moved = server_->running() &&
                       (server_->address() != settings.address || server_->port() != settings.port);
    if (!settings.enabled || moved) {
        server_->stop();
        dayWatch_.stop();
    }
    bool ok = true;
    // Reached for a first start and for a restart after a move; a running server that did not move
    // is left alone and ok stays true. On failure the reason becomes the notice's text and
    // showInvite() then clears the invitation.
    if (settings.enabled && !server_->running()) {
        QString why;
        ok = server_->start(settings.address, settings.port, &why);
        if (ok) {
            context_.notices.clear(NoticeTopic::PhoneRequests);
            dayWatch_.start();
        } else {
            context_.notices.raise(NoticeTopic::PhoneRequests, why);
        }
    }
    // Turning the service off also drops a standing code-bar notice, which otherwise only
    // renewCode() clears.
    if (!settings.enabled) {
        context_.notices.clear(NoticeTopic::PhoneRequests);
        context_.notices.clear(NoticeTopic::PhoneCodes);
    }
    showInvite();
    return ok;
}

bool PhoneService::running() const {
    return server_->running();
}

int PhoneService::port() const {
    return server_->port();
}

QString PhoneService::currentCode() {
    return desk_->currentCode();
}

void PhoneService::renewCode() {
    desk_->renewCode();  // which lifts a bar on new phones
    context_.notices.clear(NoticeTopic::PhoneCodes);
    showInvite();
}

void PhoneService::showInvite() {
    // With no server the shown code is forgotten and the screen gets an empty picture and text, so
    // the invitation disappears.
    if (!server_->running()) {
        shownCode_.clear();
        screen_.showPhoneInvite(QImage(), QString());
        return;
    }
    // Records what the screen now shows, for the timer's comparison.
    shownCode_ = currentCode();
    const QString address = PhoneAddressText(server_->address(), server_->port());
    screen_.showPhoneInvite(QrPicture(address),
                            QStringLiteral("Choose songs from your phone\n%1\nCode %2")
                                .arg(address, shownCode_));
}

// The dialog is modal and lives in this stack frame; the applied handler captures it by reference,
// which relies on exec() not returning until the dialog closes. The renew callback also clears the
// code notice and redraws the invitation before handing back the new code.
void PhoneService::showDialog() {
    PhoneRequestsDialog dialog(
        desk_->settings(), [this] { return currentCode(); },
        [this] {
            renewCode();
            return currentCode();
        },
        &player_);
    connect(&dialog, &PhoneRequestsDialog::applied, this, [this, &dialog](const PhoneSettings& s) {
        const bool ok = apply(s);
        dialog.showOutcome(ok, running() ? PhoneAddressText(server_->address(), server_->port())
                                         : QString());
    });
    dialog.exec();
}

const Catalogue& PhoneService::catalogue() const {
    return context_.catalogue;
}

const SearchIndex& PhoneService::searchIndex() const {
    return context_.search;
}

// Position 0 is the song playing; positions 1 to QueueLast() wait, each adding an album and path
// pair and a title in the same order. An empty queue gives an empty view.
PhoneQueueView PhoneService::queueView() const {
    const PlayQueue& queue = screen_.playQueue();
    PhoneQueueView view;
    if (queue.isEmpty()) return view;
    view.playing = queue.QueueTitles(0);
    view.playingAlbum = queue.QueueAlbums(0);
    for (int i = 1; i <= queue.QueueLast(); ++i) {
        view.waitingSongs.push_back({queue.QueueAlbums(i), queue.QueuePaths(i)});
        view.waitingTitles.append(queue.QueueTitles(i));
    }
    return view;
}

bool PhoneService::creditsOn() const {
    return context_.venue.credits.enabled();
}

PhoneRefusal PhoneService::queueSong(int album, int song) {
    // Each screen outcome maps to a refusal; the return after the switch covers any value outside
    // the three cases, treated as no such song.
    switch (screen_.requestSong(album, song)) {
    case RequestOutcome::Queued: return PhoneRefusal::None;
    case RequestOutcome::QueueFull: return PhoneRefusal::QueueFull;
    case RequestOutcome::NoSuchSong: return PhoneRefusal::NoSuchSong;
    }
    return PhoneRefusal::NoSuchSong;
}

}  // namespace platterix
