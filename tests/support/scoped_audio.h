#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace platterix::testing {

// Sets PLATTERIX_AUDIO for the players made while it lives.
class ScopedAudio {
public:
    explicit ScopedAudio(const QByteArray& value) : saved_(qgetenv("PLATTERIX_AUDIO")) {
        qputenv("PLATTERIX_AUDIO", value);
    }
    ~ScopedAudio() { qputenv("PLATTERIX_AUDIO", saved_); }
    ScopedAudio(const ScopedAudio&) = delete;
    ScopedAudio& operator=(const ScopedAudio&) = delete;

private:
    QByteArray saved_;
};

}  // namespace platterix::testing
