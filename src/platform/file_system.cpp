/*
 * Maps drive-letter paths such as "c:\music\Rock.m3u" onto native paths through a DriveMap,
 * matching each component exactly and otherwise by case folding. parse turns text into a drive and
 * components, applying "." and "..", and starts a relative path at the drive's current folder.
 * resolve then stats the whole path first and walks it component by component only on a miss,
 * using folder listings. While a ListingCacheScope lives, cache_ keeps listings and resolved
 * folders, so resolveInListings can skip stat calls and start below the deepest folder already
 * known. Most public queries, listings, opening and replacing go through parse and resolve.
 */
#include "file_system.h"

#include "atomic_file.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>

namespace platterix {

// The names of one folder with their types (as readdir reports them), and the first name
// in name order for each case-folded name.
struct FileSystem::Listing {
    // Kept even when nonzero, so a folder that failed to list is cached too, and resolveStep uses
    // this value to choose between Failed and Missing.
    int error = 0;  // errno of a folder that could not be listed
    // The d_type of every name; a name being present here is the exact-match test of
    // matchInFolder.
    QHash<QString, unsigned char> types;
    // Maps each folded name to the smallest stored name among those that fold alike: "Rock" and
    // "ROCK" both fold to "rock" and map to "ROCK", because 'O' sorts before 'o' in UTF-16.
    QHash<QString, QString> byFolded;
};

// What one reload pass has learnt: listings by native folder, and folders by the native path
// written as given (root and components before any letter-case matching).
struct FileSystem::ListingCache {
    // Keyed by the folder's native path with names as stored.
    QHash<QString, std::shared_ptr<const Listing>> listings;
    // Holds intermediate folders only, including ones that were not found, so later paths below a
    // missing folder skip the work.
    QHash<QString, Lookup> folders;
};

namespace {

bool isSeparator(QChar c) {
    return c == u'\\' || c == u'/';
}

bool isDriveLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int driveIndex(QChar letter) {
    // Needs an ASCII letter: 'C' or 'c' gives 2, an index into the 26 current folders.
    return letter.toLower().unicode() - u'a';
}

// root + "/" + each component (no second "/" after a root of "/"), made in one allocation:
// the loading loop joins paths for every song it resolves.
QString joinNative(const QString& root, const QStringList& components, qsizetype count = -1) {
    // A negative or too large count means all components.
    if (count < 0 || count > components.size()) count = components.size();
    // For example, root "/" with ["music","rock"] gives "/music/rock", and root "/mnt/c" gives
    // "/mnt/c/music/rock".
    if (count == 0) return root;
    qsizetype size = root.size();
    // An upper bound: it allows one separator per component.
    for (qsizetype i = 0; i < count; ++i) size += components.at(i).size() + 1;
    QString path;
    path.reserve(size);
    path += root;
    for (qsizetype i = 0; i < count; ++i) {
        // Only a root that already ends in "/" skips the separator.
        if (!path.endsWith(u'/')) path += u'/';
        path += components.at(i);
    }
    return path;
}

QString joinNative(const QString& folder, const QString& name) {
    QString path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    if (!path.endsWith(u'/')) path += u'/';
    path += name;
    return path;
}

// stat() of a native path; returns errno, 0 on success.
int statNative(const QString& native, struct stat& st) {
    const QByteArray bytes = QFile::encodeName(native);
    // errno is read straight after the failed call, before anything else can change it.
    return ::stat(bytes.constData(), &st) == 0 ? 0 : errno;
}

bool isMissingError(int error) {
    // ENOTDIR means some component along the path is not a folder, which counts as missing like an
    // absent name.
    return error == ENOENT || error == ENOTDIR;
}

// True when the system would refuse the name (ENAMETOOLONG): the whole path is longer than
// PATH_MAX or one of its components longer than NAME_MAX, in encoded bytes.
bool isTooLongForTheSystem(const QString& native, const QStringList& components) {
    // A UTF-16 unit encodes into at most 3 bytes: short names need no encoding to tell.
    const bool shortEnough =
        native.size() * 3 < PATH_MAX &&
        std::all_of(components.begin(), components.end(),
                    [](const QString& c) { return c.size() * 3 <= NAME_MAX; });
    // For example, if PATH_MAX is 4096 and NAME_MAX is 255, a 1000-unit path whose components are
    // at most 85 units (85 × 3 = 255) is accepted without encoding.
    if (shortEnough) return false;
    // ">=" because PATH_MAX counts the terminating zero byte.
    if (QFile::encodeName(native).size() >= PATH_MAX) return true;
    return std::any_of(components.begin(), components.end(),
                       [](const QString& c) { return QFile::encodeName(c).size() > NAME_MAX; });
}

// The file type of a readdir entry as a stat mode; 0 when readdir cannot tell (links too).
mode_t modeOfType(unsigned char type) {
    // DT_LNK and DT_UNKNOWN fall through to 0, so the caller stats the path, and stat follows
    // links.
    switch (type) {
        case DT_REG:
            return S_IFREG;
        case DT_DIR:
            return S_IFDIR;
        case DT_FIFO:
            return S_IFIFO;
        case DT_SOCK:
            return S_IFSOCK;
        case DT_CHR:
            return S_IFCHR;
        case DT_BLK:
            return S_IFBLK;
        default:
            return 0;
    }
}

QStringList sortedWithoutCase(QStringList names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        // Ties are broken with letter case so the order is fixed: "A.m3u" and "a.m3u" compare
        // equal, then "A.m3u" comes first.
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

// Reads the names of a native folder ("." and ".." left out); returns errno, 0 on success.
template <typename Visit>
int forEachName(const QString& nativeFolder, Visit visit) {
    DIR* dir = ::opendir(QFile::encodeName(nativeFolder).constData());
    // The visitor is never called, so the listing stays empty and only records the error.
    if (!dir) return errno;
    while (const dirent* entry = ::readdir(dir)) {
        const char* n = entry->d_name;
        // Skips exactly "." and ".."; other names that begin with a dot are filtered by the
        // callers.
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        // d_type can be DT_UNKNOWN on some file systems; modeOfType then gives 0 and stat decides.
        visit(QFile::decodeName(n), entry->d_type);
    }
    ::closedir(dir);
    return 0;
}

}  // namespace

bool FileSystem::Lookup::isFolder() const {
    return probe == Probe::Found && S_ISDIR(mode);
}

bool FileSystem::Lookup::isNormalFile() const {
    // A name that begins with "." counts as hidden and so not normal, even for a regular file.
    return probe == Probe::Found && S_ISREG(mode) && !storedName.startsWith(u'.');
}

FileSystem::FileSystem(DriveMap map, const QString& workingFolder) : map_(std::move(map)) {
    // The first mapped drive, or 'c' for an empty map; 'c' is preferred whenever it is mapped.
    currentDrive_ = map_.drives().empty() ? QChar(u'c') : map_.drives().front().letter;
    if (map_.rootOf(u'c')) currentDrive_ = u'c';
    const QString working = workingFolder.isEmpty() ? QDir::currentPath() : workingFolder;
    // A working folder that lies under no online drive leaves every drive's current folder at its
    // root.
    if (const std::optional<QString> form = fromNative(working)) {
        currentDrive_ = form->at(0);
        // form is "x:\a\b": mid(3) skips "x:\", and SkipEmptyParts gives no components for the
        // root itself.
        currentFolders_[driveIndex(currentDrive_)] = form->mid(3).split(u'\\', Qt::SkipEmptyParts);
    }
}

FileSystem::~FileSystem() = default;

std::optional<FileSystem::Parsed> FileSystem::parse(const QString& path) const {
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1) == u' ') --end;
    const QStringView text = QStringView(path).left(end);
    // A path made only of blanks is empty here and is refused, as is one holding a NUL.
    if (text.isEmpty() || text.contains(QChar(0))) return std::nullopt;

    Parsed parsed;
    QStringView rest = text;
    // "D:song" gives drive 'd' and rest "song", which is relative to d's current folder.
    if (text.size() >= 2 && isDriveLetter(text.at(0)) && text.at(1) == u':') {
        parsed.drive = text.at(0).toLower();
        rest = text.mid(2);
    } else {
        parsed.drive = currentDrive_;
    }
    // With c's current folder [music], "c:rock\a.mp3" gives [music, rock, a.mp3]; "\rock" starts
    // at the root.
    if (rest.isEmpty() || !isSeparator(rest.at(0))) {
        parsed.components = currentFolders_[driveIndex(parsed.drive)];
    }
    qsizetype start = 0;
    // The loop runs to i == size so that the last part is flushed.
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && !isSeparator(rest.at(i))) continue;
        const QStringView part = rest.mid(start, i - start);
        start = i + 1;
        if (part.isEmpty() || part == u".") continue;
        if (part == u"..") {
            // ".." at the root is dropped: "c:\..\x" gives [x].
            if (!parsed.components.isEmpty()) parsed.components.removeLast();
            continue;
        }
        parsed.components.append(part.toString());
    }
    return parsed;
}

std::shared_ptr<const FileSystem::Listing> FileSystem::listing(const QString& nativeFolder) const {
    // With a cache, each folder is listed at most once per scope; without one, every call lists
    // afresh.
    if (cache_) {
        auto it = cache_->listings.constFind(nativeFolder);
        if (it != cache_->listings.constEnd()) return *it;
    }
    auto made = std::make_shared<Listing>();
    made->error = forEachName(nativeFolder, [&](const QString& name, unsigned char type) {
        made->types.insert(name, type);
        const QString folded = name.toCaseFolded();
        auto it = made->byFolded.find(folded);
        if (it == made->byFolded.end()) {
            made->byFolded.insert(folded, name);
        } else if (name < *it) {
            *it = name;
        }
    });
    // Failed listings are cached as well, with their error.
    if (cache_) cache_->listings.insert(nativeFolder, made);
    return made;
}

std::optional<QString> FileSystem::matchInFolder(const Listing& names, const QString& name) {
    // An exact match wins even when another name of the same fold sorts earlier.
    if (names.types.contains(name)) return name;
    const auto it = names.byFolded.constFind(name.toCaseFolded());
    if (it == names.byFolded.constEnd()) return std::nullopt;
    return *it;
}

FileSystem::Lookup FileSystem::resolveStep(const Lookup& parent, const QString& wanted,
                                           bool inRoot) const {
    Lookup result;
    // Below a folder that was not found, nothing is listed: the child takes the parent's probe and
    // the name as written.
    if (parent.probe != Probe::Found) {
        result.probe = parent.probe;
        result.native = joinNative(parent.native, wanted);
        return result;
    }
    const std::shared_ptr<const Listing> names = listing(parent.native);
    const std::optional<QString> stored = matchInFolder(*names, wanted);
    // The native path uses the stored name when there is a match, else the name as written.
    result.native = joinNative(parent.native, stored.value_or(wanted));
    if (stored) {
        result.probe = Probe::Found;
        result.storedName = *stored;
        result.mode = modeOfType(names->types.value(*stored));
        if (result.mode == 0) {  // a link, or a type readdir does not tell
            struct stat st {};
            // stat follows the link, so the target's type is kept; a link whose target is gone
            // ends as Missing.
            const int error = statNative(result.native, st);
            result.mode = st.st_mode;
            if (error != 0) result.probe = isMissingError(error) ? Probe::Missing : Probe::Failed;
        }
    } else {
        // A drive whose root cannot be listed is not ready; no permission fails too.
        const bool failed = names->error != 0 && (inRoot || !isMissingError(names->error));
        // For example, EACCES when listing the root gives Failed, while ENOENT when listing a
        // deeper folder gives Missing.
        result.probe = failed ? Probe::Failed : Probe::Missing;
    }
    return result;
}

FileSystem::Lookup FileSystem::resolveInListings(const QString& root,
                                                 const QStringList& components) const {
    // Needs cache_ to be set; resolve calls this only inside a ListingCacheScope.
    const qsizetype n = components.size();
    // Most paths of a reload lie in a folder already known: one key, one step.
    if (n >= 2) {
        // For [music, rock, a.mp3], the key is root + "/music/rock" as written, so a known parent
        // costs one hash lookup and one step.
        const auto known = cache_->folders.constFind(joinNative(root, components, n - 1));
        if (known != cache_->folders.constEnd()) {
            return resolveStep(*known, components.at(n - 1), false);
        }
    }

    // The native path through each component as written: the keys of the kept folders.
    QStringList keys;
    keys.reserve(n);
    QString key = root;
    // keys[i] is the written path through component i: root "/mnt/c" with [Music, rock] gives
    // "/mnt/c/Music" and "/mnt/c/Music/rock".
    for (const QString& c : components) keys.append(key = joinNative(key, c));

    // Start below the deepest folder already known, else at the drive's root.
    Lookup parent;
    qsizetype next = 0;
    // keys[level - 1] is the folder holding components[level]; level n-1 was tried above, and the
    // first hit stops the loop.
    for (qsizetype level = n - 2; level >= 1 && next == 0; --level) {
        const auto known = cache_->folders.constFind(keys.at(level - 1));
        if (known == cache_->folders.constEnd()) continue;
        parent = *known;
        next = level;
    }
    // When stat of the root fails, parent stays Failed and every component below inherits Failed.
    if (next == 0) {
        struct stat st {};
        parent.native = root;
        if (statNative(root, st) == 0) {
            parent.probe = Probe::Found;
            parent.mode = st.st_mode;
        }
    }

    // One component at a time; once one is not found, none below it is, so the walk ends
    // there. The work and the folders kept stay in proportion to the path's length.
    for (qsizetype i = next; i < n; ++i) {
        Lookup found = resolveStep(parent, components.at(i), i == 0);
        // Only folders are kept, never the last component, so files do not fill the cache.
        if (i + 1 < n) cache_->folders.insert(keys.at(i), found);
        // At the first miss, the remaining components are appended as written and the walk ends.
        if (found.probe != Probe::Found && i + 1 < n) {
            Lookup below;
            below.probe = found.probe;
            below.native = joinNative(found.native, components.mid(i + 1));
            return below;
        }
        parent = std::move(found);
    }
    return parent;
}

FileSystem::Lookup FileSystem::resolve(const Parsed& parsed) const {
    Lookup result;
    // A drive not in the map gives Failed with an empty native path.
    const std::optional<QString> root = map_.rootOf(parsed.drive);
    if (!root) return result;
    // A path longer than the system takes cannot be probed, as stat() would say; it is
    // turned down before any work, so that a huge line costs no more than a short one.
    result.native = joinNative(*root, parsed.components);
    // The result is Failed, but its native path is set.
    if (isTooLongForTheSystem(result.native, parsed.components)) return result;
    if (cache_) return resolveInListings(*root, parsed.components);

    // Fast path: every component as written.
    struct stat st {};
    // One stat serves every path written in its stored letter case.
    int error = statNative(result.native, st);
    if (error == 0) {
        result.probe = Probe::Found;
        result.storedName = parsed.components.isEmpty() ? QString() : parsed.components.last();
        result.mode = st.st_mode;
        return result;
    }
    if (!isMissingError(error) || parsed.components.isEmpty())
        return result;  // root missing: not ready

    // Component by component, falling back to a match without regard to letter case.
    QString current = *root;
    for (qsizetype i = 0; i < parsed.components.size(); ++i) {
        const QString& wanted = parsed.components.at(i);
        std::optional<QString> stored;
        int listError = 0;
        // The exact name is tried with stat first, so a folder is listed only where the case
        // differs or the name is absent.
        if (statNative(joinNative(current, wanted), st) == 0) {
            stored = wanted;
        } else {
            const std::shared_ptr<const Listing> names = listing(current);
            listError = names->error;
            stored = matchInFolder(*names, wanted);
        }
        if (!stored) {
            // A drive whose root cannot be listed is not ready; no permission fails too.
            const bool failed = listError != 0 && (i == 0 || !isMissingError(listError));
            result.probe = failed ? Probe::Failed : Probe::Missing;
            // A miss carries the stored names found so far plus the rest as written.
            result.native = joinNative(current, parsed.components.mid(i));
            return result;
        }
        current = joinNative(current, *stored);
    }
    result.native = current;
    // The final stat gives the type of the path built from stored names, which the per-step checks
    // did not record.
    error = statNative(current, st);
    if (error != 0) {
        result.probe = isMissingError(error) ? Probe::Missing : Probe::Failed;
        return result;
    }
    result.probe = Probe::Found;
    result.storedName =
        parsed.components.isEmpty() ? QString() : current.mid(current.lastIndexOf(u'/') + 1);
    result.mode = st.st_mode;
    return result;
}

std::optional<QChar> FileSystem::driveOf(const QString& path) const {
    const std::optional<Parsed> parsed = parse(path);
    if (!parsed) return std::nullopt;
    return parsed->drive;
}

bool FileSystem::isOnDriveNotReady(const QString& path) const {
    const std::optional<QChar> drive = driveOf(path);
    // A drive missing from the map does not count as not ready.
    return drive && map_.hasDrive(*drive) && !map_.isReady(*drive);
}

FileSystem::Lookup FileSystem::lookup(const QString& path) const {
    const std::optional<Parsed> parsed = parse(path);
    return parsed ? resolve(*parsed) : Lookup{};
}

FileSystem::Lookup FileSystem::findNormalFile(const QString& path) const {
    Lookup found = lookup(path);
    // A hit that is not a normal file becomes Missing but keeps its native path and mode.
    if (found.probe == Probe::Found && !found.isNormalFile()) found.probe = Probe::Missing;
    return found;
}

bool FileSystem::isNormalFile(const QString& path) const {
    return findNormalFile(path).probe == Probe::Found;
}

bool FileSystem::isFolder(const QString& path) const {
    return lookup(path).isFolder();
}

std::optional<QString> FileSystem::toNative(const QString& path) const {
    const Lookup found = lookup(path);
    // Empty only for a path that cannot be parsed or an unmapped drive; a missing file still gets
    // a native path.
    if (found.native.isEmpty()) return std::nullopt;
    return found.native;
}

std::optional<QString> FileSystem::fromNative(const QString& nativePath) const {
    if (!nativePath.startsWith(u'/') || nativePath.contains(QChar(0))) return std::nullopt;
    // cleanPath removes ".", ".." and doubled slashes before roots are compared.
    const QString clean = QDir::cleanPath(nativePath);
    const Drive* best = nullptr;
    for (const Drive& d : map_.drives()) {
        if (d.offline) continue;
        // Matches only at a component boundary, so "/mnt/c2" is not under "/mnt/c"; a root of "/"
        // holds every path.
        const bool under = d.root == u"/" || clean == d.root || clean.startsWith(d.root + u'/');
        // The longest root wins: with roots "/" and "/mnt/c", "/mnt/c/x" maps to the drive at
        // "/mnt/c".
        if (under && (!best || d.root.size() > best->root.size())) best = &d;
    }
    if (!best) return std::nullopt;
    // Root "/mnt/c" with "/mnt/c/music/a.mp3" gives "music\a.mp3" and so "c:\music\a.mp3"; the
    // root itself gives "c:\".
    QString rest = best->root == u"/" ? clean.mid(1) : clean.mid(best->root.size() + 1);
    rest.replace(u'/', u'\\');
    return QString(best->letter) + QStringLiteral(":\\") + rest;
}

QStringList FileSystem::listNormalFiles(const QString& folder, const QString& pattern) const {
    const Lookup dir = lookup(folder);
    if (!dir.isFolder()) return {};
    // The wildcard is anchored and must match the whole name.
    const QRegularExpression matcher(QRegularExpression::wildcardToRegularExpression(pattern),
                                     QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    forEachName(dir.native, [&](const QString& name, unsigned char) {
        if (name.startsWith(u'.') || !matcher.match(name).hasMatch()) return;
        struct stat st {};
        // stat follows links, so a link to a regular file is listed.
        if (statNative(joinNative(dir.native, name), st) == 0 && S_ISREG(st.st_mode)) {
            names.append(name);
        }
    });
    return sortedWithoutCase(names);
}

QStringList FileSystem::listFolders(const QString& folder) const {
    const Lookup dir = lookup(folder);
    if (!dir.isFolder()) return {};
    QStringList names;
    forEachName(dir.native, [&](const QString& name, unsigned char) {
        struct stat st {};
        if (!name.startsWith(u'.') && statNative(joinNative(dir.native, name), st) == 0 &&
            S_ISDIR(st.st_mode)) {
            names.append(name);
        }
    });
    return sortedWithoutCase(names);
}

QString FileSystem::currentFolder(QChar drive) const {
    const QChar letter = drive.toLower();
    // A non-letter drive gives an empty string.
    if (!isDriveLetter(letter)) return {};
    const QStringList& parts = currentFolders_[driveIndex(letter)];
    QString form = QString(letter) + QStringLiteral(":\\");
    // [music] gives "c:\music\", and no components give "c:\".
    for (const QString& p : parts) form += p + u'\\';
    return form;
}

QStringList FileSystem::storedComponents(const Parsed& parsed, const Lookup& found) const {
    // Needs a drive that is mapped; this holds once resolve has found the path.
    const QString root = *map_.rootOf(parsed.drive);
    // Root "/mnt/c" with native "/mnt/c/Music/Rock" gives [Music, Rock] in stored case.
    const QString rest = root == u"/" ? found.native.mid(1) : found.native.mid(root.size() + 1);
    return rest.split(u'/', Qt::SkipEmptyParts);
}

std::optional<QString> FileSystem::folderForm(const QString& path) const {
    const std::optional<Parsed> parsed = parse(path);
    if (!parsed) return std::nullopt;
    const Lookup found = resolve(*parsed);
    if (!found.isFolder()) return std::nullopt;
    return QString(parsed->drive) + QStringLiteral(":\\") +
           storedComponents(*parsed, found).join(u'\\');
}

bool FileSystem::setCurrentFolder(const QString& folder) {
    const std::optional<Parsed> parsed = parse(folder);
    if (!parsed) return false;
    const Lookup found = resolve(*parsed);
    if (!found.isFolder()) return false;
    // currentDrive_ is left alone, even when the folder is on another drive.
    currentFolders_[driveIndex(parsed->drive)] = storedComponents(*parsed, found);
    return true;
}

void FileSystem::setDriveMap(DriveMap map) {
    map_ = std::move(map);
    for (int i = 0; i < 26; ++i) {
        // Drives that are no longer mapped lose their current folder; currentDrive_ is not
        // changed.
        if (!map_.rootOf(QChar(u'a' + i))) currentFolders_[i].clear();
    }
}

std::unique_ptr<QFile> FileSystem::openForReading(const QString& path) const {
    const Lookup found = findNormalFile(path);
    if (found.probe != Probe::Found) return nullptr;
    // O_NONBLOCK keeps the open from waiting on a FIFO; fstat then checks the opened file itself,
    // since the path may have changed after the lookup.
    const int fd = ::open(QFile::encodeName(found.native).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    // On success QFile owns the descriptor through AutoCloseHandle; on failure it is closed here.
    if (!file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

bool FileSystem::replaceFile(const QString& path, const QByteArray& bytes,
                             std::optional<mode_t> mode) const {
    const Lookup target = lookup(path);
    // A Missing target is still written, under the stored names of the folders that were found;
    // Failed or unmapped targets are refused.
    if (target.probe == Probe::Failed || target.native.isEmpty()) return false;
    return ReplaceFileAtomically(target.native, bytes, mode);
}

FileSystem::ListingCacheScope::ListingCacheScope(const FileSystem& fs)
    : fs_(fs), owner_(!fs.cache_) {
    if (owner_) fs_.cache_ = std::make_unique<ListingCache>();
}

FileSystem::ListingCacheScope::~ListingCacheScope() {
    // The cache is dropped at the end of the outermost scope, so the next pass sees changes on
    // disk.
    if (owner_) fs_.cache_.reset();
}

}  // namespace platterix
