#include "atomic_file.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <ctime>

namespace platterix {

namespace {

// Links followed at most, as the kernel's own limit for one path.
constexpr int kMaxLinkHops = 40;
// A temporary file younger than this may be one a writer has just made and not yet locked.
constexpr time_t kAbandonedAfterSeconds = 5;

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// ".<name>.platterix-": the start of every temporary file name of the target `name`.
QString temporaryPrefix(const QString& name) {
    return u'.' + name + QStringLiteral(".platterix-");
}

// Opens a new hidden temporary file beside the target and locks it, so that no other
// writer's clean-up takes it while it is written.
int createTemporary(const QString& folder, const QString& name, QByteArray& tempPath) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
        tempPath = QFile::encodeName(folder + u'/' + temporaryPrefix(name) + suffix +
                                     QStringLiteral(".tmp"));
        const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST) return fd;
    }
    return -1;
}

// Removes the temporary files of `name` in `folder` that interrupted writes left: regular
// files of this user, not locked by a live writer, and not just made.
void removeAbandonedTemporaries(const QString& folder, const QString& name) {
    const QByteArray prefix = QFile::encodeName(temporaryPrefix(name));
    const QByteArray folderBytes = QFile::encodeName(folder);
    DIR* dir = ::opendir(folderBytes.constData());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (!entryName.startsWith(prefix) || !entryName.endsWith(".tmp")) continue;
        const int fd = ::openat(dirFd, entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st {};
        const bool abandoned = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                               st.st_uid == ::geteuid() &&
                               now - st.st_mtime >= kAbandonedAfterSeconds &&
                               ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (abandoned) ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

std::optional<QString> FinalLinkTarget(const QString& nativePath) {
    QString path = nativePath;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        const QByteArray bytes = QFile::encodeName(path);
        struct stat st {};
        if (::lstat(bytes.constData(), &st) != 0) {
            if (errno == ENOENT) return path;  // nothing there yet: written as a new file
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(bytes.constData(), target, sizeof(target) - 1);
        if (n <= 0) return std::nullopt;
        const QString link = QFile::decodeName(QByteArray(target, n));
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString folder = slash <= 0 ? QStringLiteral("/") : path.left(slash);
        path = QDir::cleanPath(link.startsWith(u'/') ? link : folder + u'/' + link);
    }
    return std::nullopt;
}

bool ReplaceFileAtomically(const QString& nativePath, const QByteArray& bytes,
                           std::optional<mode_t> mode, int* error) {
    const auto fail = [error](int number) {
        if (error) *error = number;
        return false;
    };
    const std::optional<QString> finalPath = FinalLinkTarget(nativePath);
    if (!finalPath) return fail(ELOOP);
    const qsizetype slash = finalPath->lastIndexOf(u'/');
    if (slash < 0 || slash == finalPath->size() - 1) return fail(EINVAL);
    const QString folder = slash == 0 ? QStringLiteral("/") : finalPath->left(slash);
    const QString name = finalPath->mid(slash + 1);
    const QByteArray target = QFile::encodeName(*finalPath);

    struct stat old {};
    if (::stat(target.constData(), &old) == 0) {
        // Only a regular file is replaced: a link into /dev or onto a folder is left alone.
        if (!S_ISREG(old.st_mode)) return fail(EISDIR);
        if (!mode) mode = old.st_mode & 07777;
    }

    QByteArray tempPath;
    const int fd = createTemporary(folder, name, tempPath);
    if (fd < 0) return fail(errno);

    int failure = 0;
    const auto step = [&failure](bool done) {
        if (!done && failure == 0) failure = errno;
        return done;
    };
    bool ok = (!mode || step(::fchmod(fd, *mode) == 0)) && step(writeAll(fd, bytes)) &&
              step(::fsync(fd) == 0);
    // Closing lets the lock go; the file's young age keeps it from others' clean-up until
    // the rename.
    ok = step(::close(fd) == 0) && ok;
    ok = ok && step(::rename(tempPath.constData(), target.constData()) == 0);
    if (!ok) {
        ::unlink(tempPath.constData());
        return fail(failure);
    }
    // Make the rename itself durable; a failure here leaves the new file in place.
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    removeAbandonedTemporaries(folder, name);
    return true;
}

}  // namespace platterix
