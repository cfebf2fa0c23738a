#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace platterix {

enum class NewFileResult { Written, Exists, Failed };

// Writes a file that must not exist yet (native path), never touching one that does: the
// bytes go to a hidden temporary file in the same folder, flushed to disk, which then takes
// the name only if nothing holds it (rename without replace, else a hard link). Where the
// file system has neither (some network file systems), the file is created exclusively and
// written in place, and removed again when the write fails. The new file gets the usual mode
// of a new file (0666 less the process's umask). `error` (when given) says why it failed.
NewFileResult WriteNewFile(const QString& nativePath, const QByteArray& bytes,
                           QString* error = nullptr);

// Many new files written as WriteNewFile writes one, with one flush to disk per file system
// for the whole batch instead of one per file (which dominates when making many small files).
// Nothing takes its name before commit(); a batch dropped without commit leaves nothing.
class NewFileBatch {
public:
    NewFileBatch() = default;
    ~NewFileBatch();
    NewFileBatch(const NewFileBatch&) = delete;
    NewFileBatch& operator=(const NewFileBatch&) = delete;

    // Writes the bytes to a hidden temporary file beside `nativePath`; false (with `error`)
    // when that fails.
    bool add(const QString& nativePath, const QByteArray& bytes, QString* error = nullptr);
    int size() const { return static_cast<int>(files_.size()); }

    struct Outcome {
        QString path;
        NewFileResult result = NewFileResult::Failed;
        QString error;
    };
    // Flushes the files to disk, then gives each its name unless the name is taken; in the
    // order they were added. The batch is empty afterwards.
    std::vector<Outcome> commit();

private:
    struct Pending {
        QString path;
        QByteArray temporary;
        QByteArray bytes;
        int fd = -1;
    };
    std::vector<Pending> files_;
};

}  // namespace platterix
