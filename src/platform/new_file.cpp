#include "new_file.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace platterix {

namespace {

// The process's umask, read without changing it (umask() would, for a moment, for every
// thread).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;
}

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
    if (error) *error = QString::fromLocal8Bit(std::strerror(code));
    return NewFileResult::Failed;
}

// Exclusive creation in place, for file systems without a no-replace rename or links.
NewFileResult writeInPlace(const QByteArray& target, const QByteArray& bytes, mode_t mode,
                           QString* error) {
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return errno == EEXIST ? NewFileResult::Exists : fail(error, errno);
    const bool written = writeAll(fd, bytes);
    const int code = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(target.constData());
        return fail(error, written ? EIO : code);
    }
    return NewFileResult::Written;
}

}  // namespace

NewFileResult WriteNewFile(const QString& nativePath, const QByteArray& bytes, QString* error) {
    const QByteArray target = QFile::encodeName(nativePath);
    const QFileInfo info(nativePath);
    QByteArray temporary = QFile::encodeName(info.path() + QStringLiteral("/.platterix-new-XXXXXX"));
    const mode_t mode = 0666 & ~currentUmask();

    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return fail(error, errno);
    const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes);
    int code = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.constData());
        return fail(error, written ? EIO : code);
    }

    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(),
                    RENAME_NOREPLACE) == 0) {
        return NewFileResult::Written;
    }
    code = errno;
    if (code == EINVAL || code == ENOSYS || code == EOPNOTSUPP) {
        // No rename without replace here: a hard link takes the name only if it is free.
        code = ::link(temporary.constData(), target.constData()) == 0 ? 0 : errno;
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

}  // namespace platterix
