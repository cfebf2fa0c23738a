// The search of the jukebox screen on a catalogue at its limit (2000 Albums x 100 songs, with
// words drawn as in real titles; GenerateSearchLibrary), in one run:
//  - keystrokes: queries typed a letter at a time, each keystroke's new result list
//    (SearchIndex::find, a screenful) against a plain scan that compares every song's folded
//    texts with the query's words (goals: median under 5 ms and at most 1/20 of the scan's,
//    no keystroke above 16 ms);
//  - the loading loop building the index beside it (on a thread of its own), against the
//    loop alone (goal: at most 10 % more), also until the index is ready and in CPU time; the
//    index built alone; the memory it takes (goal: at most 40 MiB);
//  - the peak memory of `platterix-inspect search` on the library (goal: under 120 MiB).
// Google Benchmark times each part; the goals are checked on its figures at the end.
//
//   search_bench [--library DIR] [benchmark flags]
//
// Without --library the library is generated in a temporary folder and removed afterwards.

#include "bench_library.h"
#include "catalogue/album_art.h"
#include "catalogue/jukebox_list.h"
#include "catalogue/model.h"
#include "catalogue/playlist_loader.h"
#include "catalogue/search_folding.h"
#include "catalogue/search_index.h"
#include "platform/file_system.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <cstdio>
#include <memory>
#include <vector>


namespace {

using platterix::Catalogue;
using platterix::SearchIndex;

struct Library {
    QString root;
    std::unique_ptr<platterix::FileSystem> fs;
    platterix::JukeboxList list;
    std::unique_ptr<Catalogue> catalogue = std::make_unique<Catalogue>();
    SearchIndex index;
    std::vector<QStringList> writtenTitles;  // per Album, as the loading loop read them
    std::vector<QString> foldedSongs;        // the baseline's texts, one per song
    std::vector<QString> keystrokes;         // every query as it stands after each key
};

Library& library() {
    static Library l;
    return l;
}

// The times of one benchmark's keystrokes, ms, kept for the goals at the end.
std::vector<double> oursPerKey;
std::vector<double> scanPerKey;

// Queries a visitor types for songs of the library: words of a title, sometimes with the
// artist, in either order, without accents, each typed a letter at a time.
std::vector<QString> typedQueries(const Catalogue& catalogue) {
    QRandomGenerator random(7);
    std::vector<QString> queries = {"the lo", "love you", "beyonce", "sjo"};
    for (int q = 0; q < 26; ++q) {
        const int album = 1 + int(random.bounded(int(catalogue.AlbumCount)));
        const int song = 1 + int(random.bounded(catalogue.songCount(album)));
        const QStringList title = platterix::SearchWords(catalogue.songTitle(album, song));
        const QStringList artist = platterix::SearchWords(platterix::AlbumTitleOf(catalogue.AlbumPaths[album]));
        QStringList words = title.mid(0, 1 + int(random.bounded(2)));
        if (q % 3 == 0 && !artist.isEmpty()) words.append(artist.first());
        if (q % 2 == 0) std::reverse(words.begin(), words.end());
        queries.push_back(words.join(' '));
    }
    std::vector<QString> keystrokes;
    for (const QString& query : queries) {
        for (qsizetype n = 1; n <= query.size(); ++n) keystrokes.push_back(query.left(n));
    }
    return keystrokes;
}

void prepare(const QString& root) {
    Library& l = library();
    l.root = root;
    QStringList entries = platterix::bench::LibraryEntries(root);
    if (entries.isEmpty()) entries = platterix::bench::GenerateSearchLibrary(root);
    l.fs = std::make_unique<platterix::FileSystem>(platterix::DriveMap::parse("c=" + root + "/c"),
                                                   root + "/c");
    l.list.addAll(entries);
    platterix::LoadCatalogue(l.list, *l.catalogue, *l.fs, {}, &l.index);  // warms the caches too
    const Catalogue& c = *l.catalogue;
    for (int a = 1; a <= c.AlbumCount; ++a) {
        QStringList written;
        platterix::LoadAlbum(*l.catalogue, a, c.AlbumPaths[a], *l.fs, &written);
        l.writtenTitles.push_back(written);
        const QString album = platterix::AlbumTitleOf(c.AlbumPaths[a]);
        for (int k = 1; k <= c.songCount(a); ++k) {
            l.foldedSongs.push_back(platterix::FoldForSearch(
                c.songTitle(a, k) + ' ' + written.value(k - 1) + ' ' + c.songPath(a, k) + ' ' + album));
        }
    }
    l.keystrokes = typedQueries(c);
}

// The baseline: every song's folded texts compared with each word of the query, the first
// screenful of those that have them all kept (no ranking at all).
int plainScan(const QString& query) {
    const QStringList words = platterix::SearchWords(query);
    if (words.isEmpty()) return 0;
    int found = 0;
    std::vector<int> kept;
    const std::vector<QString>& songs = library().foldedSongs;
    for (std::size_t s = 0; s < songs.size(); ++s) {
        const bool all = std::all_of(words.begin(), words.end(),
                                     [&](const QString& w) { return songs[s].contains(w); });
        if (!all) continue;
        ++found;
        if (kept.size() < std::size_t(platterix::kSearchScreenful)) kept.push_back(int(s));
    }
    return found;
}

// One iteration types every keystroke once; each keystroke's time is kept.
template <typename Search>
void typeEveryKey(benchmark::State& state, std::vector<double>& perKey, Search search) {
    for (auto _ : state) {
        for (const QString& keys : library().keystrokes) {
            QElapsedTimer clock;
            clock.start();
            benchmark::DoNotOptimize(search(keys));
            perKey.push_back(clock.nsecsElapsed() / 1e6);
        }
    }
    state.counters["keystrokes"] = double(library().keystrokes.size());
}

void BM_KeystrokeResultList(benchmark::State& state) {
    typeEveryKey(state, oursPerKey, [](const QString& keys) { return library().index.find(keys).size(); });
}

void BM_KeystrokePlainScan(benchmark::State& state) {
    typeEveryKey(state, scanPerKey, [](const QString& keys) { return plainScan(keys); });
}

// The reload's loading loop without the index, and the index built from what it read.
void BM_LoadingLoop(benchmark::State& state) {
    Library& l = library();
    for (auto _ : state) benchmark::DoNotOptimize(platterix::LoadCatalogue(l.list, *l.catalogue, *l.fs));
}

void BM_BuildIndex(benchmark::State& state) {
    Library& l = library();
    for (auto _ : state) {
        platterix::SearchIndexBuilder builder;
        for (int a = 1; a <= l.catalogue->AlbumCount; ++a)
            builder.addAlbum(*l.catalogue, a, l.writtenTitles[std::size_t(a - 1)]);
        SearchIndex index = builder.finish();
        benchmark::DoNotOptimize(index.documentCount());
    }
}

// The loading loop building the index as RELOAD does, for the difference it makes: until
// the loop returns (the index may still be finishing beside it), and until the index is
// ready for a first search.
void BM_LoadingLoopWithIndex(benchmark::State& state) {
    Library& l = library();
    SearchIndex index;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platterix::LoadCatalogue(l.list, *l.catalogue, *l.fs, {}, &index));
        state.PauseTiming();
        benchmark::DoNotOptimize(index.documentCount());
        state.ResumeTiming();
    }
}

void BM_LoadingLoopUntilIndexReady(benchmark::State& state) {
    Library& l = library();
    SearchIndex index;
    for (auto _ : state) {
        platterix::LoadCatalogue(l.list, *l.catalogue, *l.fs, {}, &index);
        benchmark::DoNotOptimize(index.documentCount());
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Keeps the mean time of each timed benchmark, for the goals.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> meanMs;     // wall clock
    std::map<std::string, double> meanCpuMs;  // CPU time
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const double toMs = benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                                benchmark::GetTimeUnitMultiplier(run.time_unit);
            meanMs[run.run_name.function_name] = run.GetAdjustedRealTime() * toMs;
            meanCpuMs[run.run_name.function_name] = run.GetAdjustedCPUTime() * toMs;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_KeystrokeResultList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeystrokePlainScan)->Unit(benchmark::kMillisecond)->Iterations(1);
// CPU time: of this thread (the loading loop's), or, until the index is ready, of the whole
// process (the index is built on a thread of its own).
BENCHMARK(BM_LoadingLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LoadingLoopWithIndex)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LoadingLoopUntilIndexReady)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QString root;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--library") root = QString::fromLocal8Bit(argv[i + 1]);
    }
    QTemporaryDir temp;
    if (root.isEmpty()) root = temp.path();
    QElapsedTimer clock;
    clock.start();
    if (platterix::bench::LibraryEntries(root).isEmpty()) platterix::bench::GenerateSearchLibrary(root);
    // Before this process holds the catalogue: a child started by fork() counts the memory
    // of its parent until it runs the program.
    const double inspectMiB =
        platterix::bench::InspectPeakMiB(PLATTERIX_INSPECT_PATH, root, {"search", "love", "the"});
    prepare(root);
    const Library& l = library();
    std::printf("library: %d Albums, %zu songs in %s (ready in %.1f s); %zu keystrokes\n",
                l.catalogue->AlbumCount, l.foldedSongs.size(), qPrintable(root),
                clock.elapsed() / 1000.0, l.keystrokes.size());

    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Each keystroke against the scan of the same keystroke.
    const std::size_t keys = l.keystrokes.size();
    std::vector<double> ours, ratios;
    for (std::size_t i = 0; i < oursPerKey.size(); ++i) {
        ours.push_back(oursPerKey[i]);
        if (i % keys < scanPerKey.size()) ratios.push_back(oursPerKey[i] / scanPerKey[i % keys]);
    }
    const double slowest = ours.empty() ? 0 : *std::max_element(ours.begin(), ours.end());
    // The slowest keystrokes, with the query as it stood.
    std::vector<std::size_t> order(oursPerKey.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) { return oursPerKey[a] > oursPerKey[b]; });
    for (std::size_t i = 0; i < std::min<std::size_t>(5, order.size()); ++i) {
        std::printf("slow keystroke %zu of run %zu: \"%s\" %.3f ms\n", order[i] % keys, order[i] / keys + 1,
                    qPrintable(l.keystrokes[order[i] % keys]), oursPerKey[order[i]]);
    }
    std::printf("\nper keystroke, result list: median %.3f ms, range %.3f to %.3f ms (goal: median under 5 ms, none above 16 ms)\n",
                median(ours), ours.empty() ? 0 : *std::min_element(ours.begin(), ours.end()), slowest);
    std::printf("per keystroke, plain scan:  median %.3f ms, range %.3f to %.3f ms\n", median(scanPerKey),
                scanPerKey.empty() ? 0 : *std::min_element(scanPerKey.begin(), scanPerKey.end()),
                scanPerKey.empty() ? 0 : *std::max_element(scanPerKey.begin(), scanPerKey.end()));
    std::printf("result list / plain scan: median of medians %.4f, per keystroke median %.4f, worst %.4f (goal: at most 0.05)\n",
                median(ours) / median(scanPerKey), median(ratios),
                ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end()));
    const auto ms = [&](const char* name, bool cpu) { return (cpu ? reporter.meanCpuMs : reporter.meanMs)[name]; };
    const double loop = ms("BM_LoadingLoop", false);
    const double loopCpu = ms("BM_LoadingLoop", true);
    std::printf("loading loop: %.0f ms (CPU %.0f ms)\n", loop, loopCpu);
    std::printf("with the index built beside it, until the loop returns: %.0f ms (+%.1f %%; goal: at most +10 %%), "
                "CPU of the loop's thread %.0f ms (+%.1f %%)\n",
                ms("BM_LoadingLoopWithIndex", false), 100 * (ms("BM_LoadingLoopWithIndex", false) - loop) / loop,
                ms("BM_LoadingLoopWithIndex", true), 100 * (ms("BM_LoadingLoopWithIndex", true) - loopCpu) / loopCpu);
    std::printf("until the index is ready: %.0f ms (+%.1f %%), CPU of the process %.0f ms (+%.1f %%); "
                "building the index alone: CPU %.0f ms\n",
                ms("BM_LoadingLoopUntilIndexReady", false),
                100 * (ms("BM_LoadingLoopUntilIndexReady", false) - loop) / loop,
                ms("BM_LoadingLoopUntilIndexReady", true),
                100 * (ms("BM_LoadingLoopUntilIndexReady", true) - loopCpu) / loopCpu, ms("BM_BuildIndex", true));
    std::printf("index: %.1f MiB for %d songs and Albums, %d words (goal: at most 40 MiB for 200,000 songs)\n",
                l.index.memoryBytes() / 1048576.0, l.index.documentCount(), l.index.wordCount());
    std::printf("platterix-inspect search peak memory: %.0f MiB (goal: under 120 MiB)\n", inspectMiB);
    return 0;
}
