#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

namespace platterix {

class MprisService;

// The object on the bus that the two interfaces below belong to. Qt gives the D-Bus context
// of a call to this object, not to its adaptors: they reply through it.
class MprisBusObject : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    using QObject::QObject;
    // Answers the call being handled with an error; false when there is none (a call from
    // inside the program).
    bool refuse(const QString& name, const QString& message) {
        if (!calledFromDBus()) return false;
        sendErrorReply(name, message);
        return true;
    }
    bool refuse(QDBusError::ErrorType type, const QString& message) {
        if (!calledFromDBus()) return false;
        sendErrorReply(type, message);
        return true;
    }
};

// org.mpris.MediaPlayer2: who the player is. It cannot be raised or quit from the bus.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    explicit MprisRootAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}
    bool canQuit() const { return false; }
    bool canRaise() const { return false; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Platterix"); }
    QString desktopEntry() const { return QStringLiteral("platterix"); }
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }
public slots:
    void Raise() {}
    void Quit() {}
};

// org.mpris.MediaPlayer2.Player: the song playing and the controls.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ canControlNow)
    Q_PROPERTY(bool CanGoPrevious READ no)
    // Always: clients take a player that cannot play for one that shows nothing either.
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ canControlNow)
    Q_PROPERTY(bool CanSeek READ no)
    Q_PROPERTY(bool CanControl READ yes)
public:
    MprisPlayerAdaptor(MprisBusObject* parent, MprisService& service);

    QString playbackStatus() const;
    double rate() const { return 1.0; }
    void setRate(double) {}
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    qlonglong position() const;
    bool canControlNow() const;
    bool no() const { return false; }
    bool yes() const { return true; }

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& track, qlonglong position);
    void OpenUri(const QString& uri);

signals:
    void Seeked(qlonglong position);

private:
    // False (and the caller told why) while controls are refused.
    bool allowed();

    MprisBusObject& bus_;
    MprisService& service_;
};

}  // namespace platterix
