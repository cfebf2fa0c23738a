#include "atomic_file.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace platterix {

namespace {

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

// Opens a new hidden temporary file beside the target.
int createTemporary(const QString& folder, const QString& name, QByteArray& tempPath) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
        tempPath = QFile::encodeName(folder + QStringLiteral("/.") + name + u'.' + suffix +
                                     QStringLiteral(".tmp"));
        const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

bool ReplaceFileAtomically(const QString& nativePath, const QByteArray& bytes,
                           std::optional<mode_t> mode) {
    const qsizetype slash = nativePath.lastIndexOf(u'/');
    if (slash < 0 || slash == nativePath.size() - 1) return false;
    const QString folder = slash == 0 ? QStringLiteral("/") : nativePath.left(slash);
    const QString name = nativePath.mid(slash + 1);
    const QByteArray target = QFile::encodeName(nativePath);

    struct stat old {};
    if (!mode && ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
    }

    QByteArray tempPath;
    const int fd = createTemporary(folder, name, tempPath);
    if (fd < 0) return false;

    bool ok = (!mode || ::fchmod(fd, *mode) == 0) && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tempPath.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(tempPath.constData());
        return false;
    }
    // Make the rename itself durable; a failure here leaves the new file in place.
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace platterix
