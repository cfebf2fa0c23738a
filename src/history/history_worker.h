#pragma once

#include "history/history_store.h"
#include "history/play_record.h"

#include <QElapsedTimer>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>

namespace platterix {

// PlayHistory's other half, on the worker thread: opens the store on first use there and
// carries out each request in order.
class HistoryWorker : public QObject {
    Q_OBJECT
public:
    explicit HistoryWorker(QString path) : path_(std::move(path)) {}
    ~HistoryWorker() override;

    void start(const platterix::PlayStart& play);
    void end(std::int64_t endedMs);
    void clear();
    platterix::MostPlayed mostPlayed(const platterix::HistoryPeriod& period, int limit);
    QList<platterix::RecentPlay> recent(std::int64_t sinceMs, int limit);

signals:
    void problem(const QString& why);
    void recovered();

private:
    HistoryStore& store();

    QString path_;
    std::unique_ptr<HistoryStore> store_;
    QElapsedTimer sinceTry_;  // a store that did not open is tried again after a while
    bool failed_ = false;
    std::optional<std::int64_t> openRow_;  // the play that has not ended yet
    std::int64_t openStartedMs_ = 0;
};

}  // namespace platterix
