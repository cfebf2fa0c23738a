#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

namespace platterix {

// Logging categories for the failures that the jukebox screen keeps to itself. Each is
// written to standard error (the journal under a desktop session) once per change of state,
// never for normal operation.
Q_DECLARE_LOGGING_CATEGORY(lcLock)
Q_DECLARE_LOGGING_CATEGORY(lcSound)
Q_DECLARE_LOGGING_CATEGORY(lcPassword)
Q_DECLARE_LOGGING_CATEGORY(lcDrives)
Q_DECLARE_LOGGING_CATEGORY(lcFiles)

// What can go wrong out of the visitors' sight and must still reach the operator.
enum class NoticeTopic {
    KioskLock,       // the lock cannot be held (no X11, grab refused or lost)
    SoundOutput,     // no sound output, or the player cannot start
    StoredPassword,  // the stored password cannot be matched by any entry
    DriveMap,        // a malformed PLATTERIX_DRIVES item
    SettingsWrite,   // the settings file could not be written
    CollectionWrite, // a Collection file could not be written
    PlayHistory,     // the play history cannot be kept, or an unreadable one was set aside
    ConfigWrite,     // the program's own configuration file could not be written
    Credits,         // the credit balance cannot be written, or an unreadable one was set aside
    PhoneRequests,   // requests from phones are on but the service could not start
    PhoneCodes,      // so many wrong codes were typed on phones that new phones are refused
    LocalSpeakers,   // this machine's speakers are to play all rooms but its snapclient is not there
};
inline constexpr int kNoticeTopicCount = 12;

// The operator's notices: one line per topic that is in trouble, shown in the Player window
// while it lasts. Raising or clearing a topic logs one line on its category when the state
// changes; raising the same text again logs nothing.
class OperatorNotices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void raise(NoticeTopic topic, const QString& text);
    // `resolvedText` is logged when the topic was raised (empty: nothing is logged).
    void clear(NoticeTopic topic, const QString& resolvedText = QString());

    bool isRaised(NoticeTopic topic) const { return !texts_[index(topic)].isEmpty(); }
    QString text(NoticeTopic topic) const { return texts_[index(topic)]; }
    // The raised notices in topic order.
    QStringList lines() const;

signals:
    void changed();

private:
    static int index(NoticeTopic topic) { return static_cast<int>(topic); }
    std::array<QString, kNoticeTopicCount> texts_;
};

}  // namespace platterix
