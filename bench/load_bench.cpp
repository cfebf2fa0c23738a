// Times the reload's loading loop on a generated library of 2000 playlists x 100 songs
// (plain lists, extended M3U and grouped PLS mixed; relative song paths, half of them
// existing) against a baseline that only reads the same lines and stat()s the same
// candidate paths; times `platterix-inspect settings` there against the loop, and measures
// its peak memory.
//
//   load_bench [--library DIR] [--runs N]
//
// Without --library the library is generated in a temporary folder and removed afterwards.

#include "bench_library.h"
#include "catalogue/jukebox_list.h"
#include "catalogue/model.h"
#include "catalogue/playlist_loader.h"
#include "platform/file_system.h"
#include "settings/settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// The baseline: read the first 200 lines of every playlist and stat() every song path
// relative to the playlist's folder; nothing else.
long baseline(const QString& root, const QStringList& entries, long* found) {
    long checked = 0;
    *found = 0;
    for (const QString& entry : entries) {
        const QString path = platterix::PathOf(entry).trimmed();
        const std::string folder =
            QFile::encodeName(root + "/c/" +
                              path.mid(3, path.lastIndexOf('\\') - 2).replace('\\', '/'))
                .toStdString();
        const std::string file =
            folder + QFile::encodeName(path.mid(path.lastIndexOf('\\') + 1)).toStdString();
        std::ifstream in(file);
        std::string line;
        for (int n = 0; n < platterix::kMaxLinesRead && std::getline(in, line); ++n) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#' || line[0] == '[' || line.rfind("Title", 0) == 0 ||
                line.rfind("Length", 0) == 0 || line.rfind("Number", 0) == 0 ||
                line.rfind("Version", 0) == 0) {
                continue;
            }
            const std::size_t eq = line.find('=');
            if (eq != std::string::npos) line = line.substr(eq + 1);
            std::replace(line.begin(), line.end(), '\\', '/');
            struct stat st {};
            ++checked;
            if (::stat((folder + line).c_str(), &st) == 0 && S_ISREG(st.st_mode)) ++*found;
        }
    }
    return checked;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU time of this thread (user and system), in ms: on a machine shared with other work it
// moves far less than the wall clock.
double threadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall clock and CPU time of one call.
template <typename Work>
void timeOnce(Work work, std::vector<double>& wall, std::vector<double>& cpu) {
    QElapsedTimer clock;
    const double cpuStart = threadCpuMs();
    clock.start();
    work();
    wall.push_back(clock.nsecsElapsed() / 1e6);
    cpu.push_back(threadCpuMs() - cpuStart);
}

// The ratio of each run, as "low to high".
QString ratioRange(const std::vector<double>& ours, const std::vector<double>& plain) {
    std::vector<double> ratios;
    for (std::size_t r = 0; r < ours.size(); ++r) ratios.push_back(ours[r] / plain[r]);
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    return QString("%1x to %2x").arg(*low, 0, 'f', 2).arg(*high, 0, 'f', 2);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString root;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--library") root = args[i + 1];
        if (args[i] == "--runs") runs = std::max(1, args[i + 1].toInt());
    }
    QTemporaryDir temp;
    if (root.isEmpty()) root = temp.path();

    QElapsedTimer clock;
    clock.start();
    QStringList entries = platterix::bench::LibraryEntries(root);
    if (entries.isEmpty()) entries = platterix::bench::GenerateLibrary(root);
    std::printf("library: %lld playlists in %s (ready in %.1f s)\n",
                static_cast<long long>(entries.size()), qPrintable(root), clock.elapsed() / 1000.0);

    platterix::FileSystem fs(platterix::DriveMap::parse("c=" + root + "/c"), root + "/c");
    platterix::JukeboxList list;
    list.addAll(entries);
    auto catalogue = std::make_unique<platterix::Catalogue>();

    long found = 0;
    long checked = baseline(root, entries, &found);  // warms the caches for both
    platterix::LoadCatalogue(list, *catalogue, fs);

    std::vector<double> ours, plain, oursCpu, plainCpu, inspect, inspectCpu;
    for (int r = 0; r < runs; ++r) {
        timeOnce([&] { checked = baseline(root, entries, &found); }, plain, plainCpu);
        timeOnce([&] { platterix::LoadCatalogue(list, *catalogue, fs); }, ours, oursCpu);
        // The whole inspector: start, settings, the same loading, every Album's cover.
        const platterix::bench::InspectRun run =
            platterix::bench::RunInspector(PLATTERIX_INSPECT_PATH, root, {"settings"});
        inspect.push_back(run.wallMs);
        inspectCpu.push_back(run.cpuMs);
    }
    long songs = 0;
    for (int a = 1; a <= catalogue->AlbumCount; ++a) songs += catalogue->songCount(a);

    std::printf("median of %d runs, wall clock (CPU time of the thread)\n", runs);
    std::printf("baseline (read lines, stat %ld paths, %ld found): %.0f ms (%.0f ms)\n", checked,
                found, median(plain), median(plainCpu));
    std::printf("loading loop (%d albums, %ld songs):                %.0f ms (%.0f ms)\n",
                catalogue->AlbumCount, songs, median(ours), median(oursCpu));
    std::printf("ratio: %.2fx, per run %s (CPU: %.2fx, per run %s) (goal: at most 1.5x)\n",
                median(ours) / median(plain), qPrintable(ratioRange(ours, plain)),
                median(oursCpu) / median(plainCpu), qPrintable(ratioRange(oursCpu, plainCpu)));
    std::printf("platterix-inspect settings: %.0f ms (CPU %.0f ms); / loading loop: %.2fx, per "
                "run %s (CPU: %.2fx, per run %s) (goal: at most 2x)\n",
                median(inspect), median(inspectCpu), median(inspect) / median(ours),
                qPrintable(ratioRange(inspect, ours)), median(inspectCpu) / median(oursCpu),
                qPrintable(ratioRange(inspectCpu, oursCpu)));
    std::printf("platterix-inspect settings peak memory: %.0f MiB (goal: under 100 MiB)\n",
                platterix::bench::InspectPeakMiB(PLATTERIX_INSPECT_PATH, root, {"settings"}));
    return 0;
}
