/*
 * Puts the jukebox on the session bus as an MPRIS2 player. The constructor registers a bus object
 * with a root and a player adaptor, then claims the service name, or a name with the process id
 * added. The player adaptor reads its properties from playerProperties or straight from the
 * MediaControlsTarget, and passes commands on to the target only while controlsRefused is false.
 * refresh rebuilds the property snapshot, compares it with the one last announced and sends a
 * PropertiesChanged signal holding only the keys that differ. Nothing here polls: the owner must
 * call refresh whenever what the controls show may have changed.
 */
#include "mpris_service.h"

#include "mpris_adaptors.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace platterix {
namespace {

const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

}  // namespace

// bus_ is the parent bus object, kept so that a refused call can be answered on it with an error.
MprisPlayerAdaptor::MprisPlayerAdaptor(MprisBusObject* parent, MprisService& service)
    : QDBusAbstractAdaptor(parent), bus_(*parent), service_(service) {}

QString MprisPlayerAdaptor::playbackStatus() const {
    return service_.playerProperties().value(QStringLiteral("PlaybackStatus")).toString();
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return service_.playerProperties().value(QStringLiteral("Metadata")).toMap();
}

double MprisPlayerAdaptor::volume() const {
    return service_.target().volume();
}

// Read live from the target in microseconds, as MPRIS counts them; it is not part of the snapshot,
// so it never appears in PropertiesChanged.
qlonglong MprisPlayerAdaptor::position() const {
    return service_.target().positionUs();
}

bool MprisPlayerAdaptor::canControlNow() const {
    return !service_.target().controlsRefused();
}

// Every command checks this first: a refused command makes the bus object reply with
// kRefusedError, so the caller gets an error and not silence.
bool MprisPlayerAdaptor::allowed() {
    if (!service_.target().controlsRefused()) return true;
    bus_.refuse(QString::fromLatin1(MprisService::kRefusedError),
                QStringLiteral("The jukebox is locked"));
    return false;
}

void MprisPlayerAdaptor::setVolume(double volume) {
    // A property write has no reply to carry an error: while locked it is ignored.
    if (service_.target().controlsRefused() || !std::isfinite(volume)) return;
    // Out-of-range values are clamped, so 1.7 becomes 1.0 and -0.2 becomes 0.0; refresh then
    // announces the new Volume.
    service_.target().setVolume(std::clamp(volume, 0.0, 1.0));
    service_.refresh();
}

void MprisPlayerAdaptor::Next() {
    if (allowed()) service_.target().next();
}

void MprisPlayerAdaptor::Previous() {}

void MprisPlayerAdaptor::Pause() {
    if (allowed()) service_.target().setPaused(true);
}

void MprisPlayerAdaptor::PlayPause() {
    // Toggles from whatever paused() reports at the time of the call.
    if (allowed()) service_.target().setPaused(!service_.target().paused());
}

// A jukebox is never stopped from outside: Stop pauses.
void MprisPlayerAdaptor::Stop() {
    if (allowed()) service_.target().setPaused(true);
}

void MprisPlayerAdaptor::Play() {
    if (allowed()) service_.target().setPaused(false);
}

void MprisPlayerAdaptor::Seek(qlonglong) {}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath&, qlonglong) {}

void MprisPlayerAdaptor::OpenUri(const QString&) {
    // Refused whether or not the target is locked.
    bus_.refuse(QDBusError::NotSupported, QStringLiteral("Songs are chosen on the jukebox"));
}

MprisService::MprisService(MediaControlsTarget& target, QObject* parent)
    : QObject(parent), target_(target) {
    // The bus object is a child of the service and the adaptors are children of the bus object, so
    // all of them are deleted with the service.
    busObject_ = new MprisBusObject(this);
    new MprisRootAdaptor(busObject_);
    new MprisPlayerAdaptor(busObject_, *this);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // On any failure problem_ says why and registered_ stays false, so refresh and the destructor
    // do nothing.
    if (!bus.isConnected()) {
        problem_ = QStringLiteral("no session bus");
        return;
    }
    if (!bus.registerObject(QString::fromLatin1(kObjectPath), busObject_)) {
        problem_ = QStringLiteral("the object path is taken");
        return;
    }
    // A second jukebox of the same user takes a name of its own, as the convention asks.
    serviceName_ = QString::fromLatin1(kServiceName);
    if (!bus.registerService(serviceName_)) {
        // With a pid of 4242, for example, the name tried becomes
        // "org.mpris.MediaPlayer2.platterix.instance4242".
        serviceName_ += QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
        if (!bus.registerService(serviceName_)) {
            problem_ = bus.lastError().message();
            // The object path is released so that a failed registration leaves nothing behind on
            // the bus.
            bus.unregisterObject(QString::fromLatin1(kObjectPath));
            return;
        }
    }
    registered_ = true;
    // Seeded so that the first refresh sends only what changed after registration.
    announced_ = playerProperties();
}

MprisService::~MprisService() {
    if (!registered_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(serviceName_);
    bus.unregisterObject(QString::fromLatin1(kObjectPath));
}

QVariantMap MprisService::playerProperties() const {
    const NowPlayingInfo now = target_.nowPlaying();
    QVariantMap metadata;
    // With no song the status stays "Stopped" and the track id is the MPRIS NoTrack path.
    QString status = QStringLiteral("Stopped");
    if (now.hasSong) {
        status = target_.paused() ? QStringLiteral("Paused") : QStringLiteral("Playing");
        metadata.insert(QStringLiteral("mpris:trackid"),
                        QVariant::fromValue(QDBusObjectPath(
                            QStringLiteral("/org/platterix/play/%1").arg(now.play))));
        // Titles keep what the Album gave them, less the blank the queue puts before them.
        metadata.insert(QStringLiteral("xesam:title"), now.title.trimmed());
        metadata.insert(QStringLiteral("xesam:album"), now.album);
        // A length that is unknown or zero is left out rather than sent as 0.
        if (now.lengthUs > 0) {
            metadata.insert(QStringLiteral("mpris:length"), qlonglong(now.lengthUs));
        }
        if (!now.artFile.isEmpty()) {
            metadata.insert(QStringLiteral("mpris:artUrl"),
                            QUrl::fromLocalFile(now.artFile).toString(QUrl::FullyEncoded));
        }
    } else {
        metadata.insert(QStringLiteral("mpris:trackid"),
                        QVariant::fromValue(
                            QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"))));
    }
    // CanGoNext and CanPause follow the lock, so a lock shows in PropertiesChanged once refresh
    // runs.
    const bool canControl = !target_.controlsRefused();
    return {
        {QStringLiteral("PlaybackStatus"), status},
        {QStringLiteral("Metadata"), metadata},
        {QStringLiteral("Volume"), target_.volume()},
        {QStringLiteral("CanGoNext"), canControl},
        {QStringLiteral("CanPause"), canControl},
    };
}

void MprisService::refresh() {
    if (!registered_) return;
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
        // A key missing from announced_ yields an invalid QVariant, which compares unequal, so new
        // keys are always sent.
        if (announced_.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
    }
    // Replaced even when nothing differs, so the next comparison starts from this snapshot.
    announced_ = now;
    if (changed.isEmpty()) return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The empty list is the invalidated properties: every changed value travels inline.
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

}  // namespace platterix
