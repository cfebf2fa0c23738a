/*
 * Decides whether a folder is private to this user and finds one for per-user runtime files.
 * IsPrivateFolder checks the folder itself with lstat, so a link fails, then walks every folder
 * above it up to / through safeAncestor, which uses stat and also accepts the superuser as owner
 * and shared folders that are sticky. PrivateRuntimeFolder tries XDG_RUNTIME_DIR, then
 * platterix/run under the cache and then the configuration location, making it 0700 when missing,
 * and gathers each reason for rejection.
 */
#include "private_folder.h"

#include "platform/error_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace platterix {

namespace {

QString errorText() {
    return ErrorText(errno);
}

// Sets why only when given and returns false, so each check can fail in one line.
bool fail(QString* why, const QString& text) {
    if (why) *why = text;
    return false;
}

// One folder on the way: who owns it and who may write in it.
bool safeAncestor(const QString& path, QString* why) {
    struct stat st {};
    // stat follows links, so a linked folder above is judged by its target.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return fail(why, QStringLiteral("%1: %2").arg(path, errorText()));
    }
    if (st.st_uid != ::geteuid() && st.st_uid != 0) {
        return fail(why, QStringLiteral("%1 belongs to another user").arg(path));
    }
    // Group or other write is allowed only with the sticky bit: mode 1777 passes, 0777 fails.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0) {
        return fail(why, QStringLiteral("others may write in %1").arg(path));
    }
    return true;
}

// Makes `path` (its parents as usual) with mode 0700 when it is missing.
void makePrivate(const QString& path) {
    // An existing path is left with whatever mode it has, for IsPrivateFolder to judge. Parents
    // get mkpath's usual modes, only the last folder gets 0700, and failures are not reported
    // here.
    if (QFileInfo::exists(path)) return;
    QDir().mkpath(QFileInfo(path).path());
    ::mkdir(QFile::encodeName(path).constData(), 0700);
}

}  // namespace

bool IsPrivateFolder(const QString& path, QString* why) {
    // An empty or relative path is refused before any system call.
    if (path.isEmpty() || !path.startsWith(u'/')) {
        return fail(why, QStringLiteral("no absolute folder"));
    }
    // Trailing slashes and . or .. parts are removed, so /home/a/run/ and /home/a/run are checked
    // alike.
    const QString folder = QDir::cleanPath(path);
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0) {
        return fail(why, QStringLiteral("%1: %2").arg(folder, errorText()));
    }
    if (!S_ISDIR(st.st_mode)) return fail(why, QStringLiteral("%1 is no folder").arg(folder));
    if (st.st_uid != ::geteuid()) {
        return fail(why, QStringLiteral("%1 belongs to another user").arg(folder));
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return fail(why, QStringLiteral("others may write in %1").arg(folder));
    }
    // Whoever may rename a folder above could put another one in its place.
    for (QString above = QFileInfo(folder).path(); ; above = QFileInfo(above).path()) {
        // The walk stops after checking /: for /home/a/run it checks /home/a, /home, then /.
        if (!safeAncestor(above, why)) return false;
        if (above == u"/") break;
    }
    return true;
}

std::optional<QString> PrivateRuntimeFolder(QString* why) {
    QStringList problems;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString problem;
    if (runtime.isEmpty()) {
        problems << QStringLiteral("XDG_RUNTIME_DIR is not set");
    } else if (IsPrivateFolder(runtime, &problem)) {
        // The cleaned path is returned, the one that was checked.
        return QDir::cleanPath(runtime);
    } else {
        problems << problem;
    }
    for (const auto location :
         {QStandardPaths::GenericCacheLocation, QStandardPaths::GenericConfigLocation}) {
        const QString base = QStandardPaths::writableLocation(location);
        // A location Qt cannot give is skipped without adding a reason.
        if (base.isEmpty()) continue;
        const QString folder = base + QStringLiteral("/platterix/run");
        makePrivate(folder);
        if (IsPrivateFolder(folder, &problem)) return folder;
        problems << problem;
    }
    // why lists each rejection in the order tried, separated by semicolons.
    if (why) *why = problems.join(QStringLiteral("; "));
    return std::nullopt;
}

}  // namespace platterix
