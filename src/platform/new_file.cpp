/*
 * Creates files that must not already exist, without ever replacing one that does. The bytes go to
 * a hidden temporary file beside the target (writeTemporary). giveName then moves it into place
 * with a no-replace rename, falling back to a hard link and then to exclusive creation in place
 * (writeInPlace). WriteNewFile flushes each temporary itself. NewFileBatch keeps its temporaries
 * open until commit(), which flushes once per file system and then names each file in the order
 * added.
 */
#include "new_file.h"

#include "platform/error_text.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <string>

namespace platterix {

namespace {

// The process's umask, read without changing it (umask() would, for a moment, for every
// thread).
mode_t currentUmask() {
    // The "Umask:" value is octal, so "Umask:\t0022" parses to 022; stoul skips the leading tab.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    // When the status file cannot be read or has no such line, 022 is assumed.
    return 022;
}

// Interrupted writes are retried and short ones resumed; a write of 0 bytes counts as failure, so
// the loop cannot spin, and fsync must succeed before success is reported.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return ::fsync(fd) == 0;
}

NewFileResult fail(QString* error, int code) {
    if (error) *error = ErrorText(code);
    return NewFileResult::Failed;
}

// Exclusive creation in place, for file systems without a no-replace rename or links.
NewFileResult writeInPlace(const QByteArray& target, const QByteArray& bytes, mode_t mode,
                           QString* error) {
    // O_EXCL makes the open fail with EEXIST when the name is taken, which is reported as Exists
    // rather than as an error.
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return errno == EEXIST ? NewFileResult::Exists : fail(error, errno);
    const bool written = writeAll(fd, bytes);
    // errno is saved here because close() may overwrite it.
    const int code = errno;
    // A failed write or close removes the partly written file, so no truncated file is left under
    // the name; a close failure after a good write is reported as EIO.
    if (::close(fd) != 0 || !written) {
        ::unlink(target.constData());
        return fail(error, written ? EIO : code);
    }
    return NewFileResult::Written;
}

// Gives a written temporary file its name, unless the name is taken.
NewFileResult giveName(const QByteArray& temporary, const QByteArray& target, const QByteArray& bytes,
                       mode_t mode, QString* error) {
    // RENAME_NOREPLACE fails with EEXIST instead of replacing whatever holds the target name.
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(),
                    RENAME_NOREPLACE) == 0) {
        return NewFileResult::Written;
    }
    int code = errno;
    // These codes say the flag is not supported here, not that the name is taken.
    if (code == EINVAL || code == ENOSYS || code == EOPNOTSUPP) {
        // No rename without replace here: a hard link takes the name only if it is free.
        code = ::link(temporary.constData(), target.constData()) == 0 ? 0 : errno;
        // Without hard links the temporary is discarded and the bytes are written again straight
        // into the target, which is why callers keep the bytes and mode.
        if (code == EPERM || code == EOPNOTSUPP || code == ENOSYS) {
            ::unlink(temporary.constData());
            return writeInPlace(target, bytes, mode, error);
        }
    }
    ::unlink(temporary.constData());
    if (code == 0) return NewFileResult::Written;
    if (code == EEXIST) return NewFileResult::Exists;
    return fail(error, code);
}

// A hidden temporary file beside the path, holding the bytes; -1 (with `error`) on failure.
int writeTemporary(const QString& nativePath, const QByteArray& bytes, bool flush, QByteArray& temporary,
                   QString* error) {
    // mkostemp fills in the six X's in place, so `temporary` holds the real name afterwards; the
    // same folder keeps rename and link on one file system.
    temporary = QFile::encodeName(QFileInfo(nativePath).path() + QStringLiteral("/.platterix-new-XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        fail(error, errno);
        return -1;
    }
    qsizetype done = 0;
    // mkostemp creates the file with mode 0600; fchmod gives it the mode an ordinary new file
    // would get.
    bool written = ::fchmod(fd, 0666 & ~currentUmask()) == 0;
    while (written && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += n;
    }
    // With flush false the fsync is left to NewFileBatch::commit.
    if (written && flush) written = ::fsync(fd) == 0;
    if (!written) {
        // When errno is zero, EIO is reported.
        fail(error, errno ? errno : EIO);
        ::close(fd);
        ::unlink(temporary.constData());
        return -1;
    }
    // The open descriptor passes to the caller, who must close it and unlink the temporary on any
    // later failure.
    return fd;
}

}  // namespace

NewFileResult WriteNewFile(const QString& nativePath, const QByteArray& bytes, QString* error) {
    QByteArray temporary;
    const int fd = writeTemporary(nativePath, bytes, true, temporary, error);
    if (fd < 0) return NewFileResult::Failed;
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return fail(error, code);
    }
    // The mode only matters if giveName falls back to writing in place.
    return giveName(temporary, QFile::encodeName(nativePath), bytes, 0666 & ~currentUmask(), error);
}

// Files still pending were never committed: each descriptor is closed and each temporary removed,
// so no name is taken.
NewFileBatch::~NewFileBatch() {
    for (const Pending& file : files_) {
        ::close(file.fd);
        ::unlink(file.temporary.constData());
    }
}

bool NewFileBatch::add(const QString& nativePath, const QByteArray& bytes, QString* error) {
    Pending file{nativePath, {}, bytes, -1};
    file.fd = writeTemporary(nativePath, bytes, false, file.temporary, error);
    if (file.fd < 0) return false;
    files_.push_back(std::move(file));
    return true;
}

std::vector<NewFileBatch::Outcome> NewFileBatch::commit() {
    // One flush per file system holds every file of the batch.
    std::vector<dev_t> flushed;
    // syncfs flushes the whole file system behind a descriptor, so a device already flushed is
    // skipped: three files on one disk and one on another cost two calls.
    std::vector<int> flushErrors(files_.size(), 0);
    for (std::size_t i = 0; i < files_.size(); ++i) {
        struct stat st {};
        if (::fstat(files_[i].fd, &st) != 0) {
            flushErrors[i] = errno;
            continue;
        }
        if (std::find(flushed.begin(), flushed.end(), st.st_dev) != flushed.end()) continue;
        if (::syncfs(files_[i].fd) != 0) flushErrors[i] = errno;
        flushed.push_back(st.st_dev);
    }
    const mode_t mode = 0666 & ~currentUmask();
    std::vector<Outcome> outcomes;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        Pending& file = files_[i];
        Outcome outcome{file.path, NewFileResult::Failed, {}};
        const bool closed = ::close(file.fd) == 0;
        if (!closed || flushErrors[i] != 0) {
            // A flush error takes precedence over the close error.
            fail(&outcome.error, flushErrors[i] ? flushErrors[i] : errno);
            ::unlink(file.temporary.constData());
        } else {
            outcome.result = giveName(file.temporary, QFile::encodeName(file.path), file.bytes, mode,
                                      &outcome.error);
        }
        outcomes.push_back(std::move(outcome));
    }
    // Every descriptor was closed in the loop above, so the destructor finds nothing left to
    // remove.
    files_.clear();
    return outcomes;
}

}  // namespace platterix
