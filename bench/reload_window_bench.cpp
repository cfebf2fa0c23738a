// Times the whole RELOAD in the real windows (offscreen platform): from the click on RELOAD
// to the first paint of the jukebox screen with AlbumPage 1, on the library of load_bench
// (2000 playlists x 100 songs), against the loading loop alone in the same run, with the same
// file system and jukebox list.
//
//   reload_window_bench [--library DIR] [--runs N]
//
// Without --library the library is generated in a temporary folder and removed afterwards.
// A library given is used as it is; RELOAD rewrites its settings file with the same list.

#include "bench_library.h"
#include "catalogue/model.h"
#include "catalogue/playlist_loader.h"
#include "collection_window/player_window.h"
#include "jukebox_screen/jukebox_window.h"
#include "platform/window_manager.h"
#include "startup/platterix_app.h"
#include "startup/splash_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <time.h>

namespace {

// Notes the first paint of a window or of any widget inside it.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& window) : window_(window) {}
    bool painted = false;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(target);
            if (widget && (widget == &window_ || window_.isAncestorOf(widget))) painted = true;
        }
        return false;
    }

private:
    QWidget& window_;
};

// CPU time of this thread (user and system), in ms: the painting runs on this thread too, and
// on a machine shared with other work it moves far less than the wall clock.
double threadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString range(std::vector<double> values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return QString("%1 to %2").arg(*low, 0, 'f', 2).arg(*high, 0, 'f', 2);
}

}  // namespace

int main(int argc, char* argv[]) {
    QString root;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (QByteArray(argv[i]) == "--library") root = QFile::decodeName(argv[i + 1]);
        if (QByteArray(argv[i]) == "--runs") runs = std::max(1, QByteArray(argv[i + 1]).toInt());
    }
    QTemporaryDir temp;
    if (root.isEmpty()) root = temp.path();
    QStringList entries = platterix::bench::LibraryEntries(root);
    if (entries.isEmpty()) entries = platterix::bench::GenerateLibrary(root);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PLATTERIX_DRIVES", QFile::encodeName("c=" + root + "/c"));
    qputenv("PLATTERIX_AUDIO", "null");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(temp.path() + "/config"));
    QApplication app(argc, argv);

    platterix::QtWindowManager windows;
    platterix::PlatterixApp program(windows);
    program.start();
    program.splash()->Timer1_Timer();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platterix::JukeboxContext& context = program.context();
    platterix::JukeboxWindow& screen = program.screen();
    auto* reload = program.player().findChild<QPushButton*>(QStringLiteral("Command5"));
    if (!reload) qFatal("no RELOAD button");
    if (context.settings.jukeboxList.count() != entries.size()) qFatal("the list was not read");

    PaintWatch watch(screen);
    app.installEventFilter(&watch);
    auto clickReload = [&] {
        watch.painted = false;
        QTest::mouseClick(reload, Qt::LeftButton);
        QElapsedTimer limit;
        limit.start();
        while (!watch.painted && limit.elapsed() < 60'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        if (!watch.painted || !screen.isOnScreen()) qFatal("the jukebox screen was not shown");
    };
    clickReload();  // warms the caches and the covers

    auto catalogue = std::make_unique<platterix::Catalogue>();
    std::vector<double> loop, whole, ratios, loopCpu, wholeCpu, cpuRatios;
    QElapsedTimer clock;
    for (int r = 0; r < runs; ++r) {
        double cpu = threadCpuMs();
        clock.start();
        platterix::LoadCatalogue(context.settings.jukeboxList, *catalogue, context.fs);
        loop.push_back(clock.nsecsElapsed() / 1e6);
        loopCpu.push_back(threadCpuMs() - cpu);
        cpu = threadCpuMs();
        clock.start();
        clickReload();
        whole.push_back(clock.nsecsElapsed() / 1e6);
        wholeCpu.push_back(threadCpuMs() - cpu);
        ratios.push_back(whole.back() / loop.back());
        cpuRatios.push_back(wholeCpu.back() / loopCpu.back());
    }
    std::printf("library: %lld playlists, %d Albums loaded; median of %d runs (range)\n",
                static_cast<long long>(entries.size()), int(context.catalogue.AlbumCount), runs);
    std::printf("wall clock, then CPU time of the thread\n");
    std::printf("loading loop alone:                 %.0f ms (%s); %.0f ms (%s)\n", median(loop),
                qPrintable(range(loop)), median(loopCpu), qPrintable(range(loopCpu)));
    std::printf("RELOAD, click to the screen shown:  %.0f ms (%s); %.0f ms (%s)\n", median(whole),
                qPrintable(range(whole)), median(wholeCpu), qPrintable(range(wholeCpu)));
    std::printf("ratio: %.2fx, per run %s; CPU %.2fx, per run %s (goal: at most 1.3x)\n",
                median(whole) / median(loop), qPrintable(range(ratios)),
                median(wholeCpu) / median(loopCpu), qPrintable(range(cpuRatios)));
    return 0;
}
