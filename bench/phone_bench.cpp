// Requests from phones under a room's load: 200 phones polling the queue every 2 s and 20
// guests searching at once (a keystroke every 250 ms each), each from an address of its own
// on the loopback, against the real server and desk over a catalogue at its limit (2000
// Albums of 20 songs). Measured, against the same run's idle baseline:
//  - the page's answers as a phone sees them (goals: median under 50 ms, 99th percentile
//    under 200 ms);
//  - how late the jukebox's own thread runs a 16 ms timer while the desk answers there (what
//    a page turn or the next song's start waits for; goal: the 99th percentile under 16 ms),
//    against the same timer idle, and what one answer costs that thread (the desk called
//    directly).
//
//   phone_bench [SECONDS]      (default 20)
#include "catalogue/model.h"
#include "catalogue/search_index.h"
#include "phone/phone_desk.h"
#include "phone/phone_server.h"
#include "platform/drive_map.h"
#include "platform/file_system.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace platterix;

namespace {

constexpr int kPhones = 200;
constexpr int kSearchers = 20;
constexpr int kAlbums = 2000;
constexpr int kSongs = 20;

const char* kWords[] = {"night", "train", "blue", "moon", "river", "song", "love", "dance",
                        "city", "light", "summer", "rain", "heart", "road", "fire", "gold"};

class BenchJukebox : public PhoneJukebox {
public:
    BenchJukebox() {
        SearchIndexBuilder builder;
        for (int a = 1; a <= kAlbums; ++a) {
            catalogue_->AlbumPaths[std::size_t(a)] = QStringLiteral("c:\\m\\album %1.m3u").arg(a);
            for (int s = 1; s <= kSongs; ++s) {
                catalogue_->AlbumLines(a, 2 * s) = QStringLiteral("%1 %2 %3")
                                                       .arg(QLatin1String(kWords[(a + s) % 16]),
                                                            QLatin1String(kWords[(a * 7 + s * 3) % 16]))
                                                       .arg(a * 100 + s);
                catalogue_->AlbumLines(a, 2 * s + 1) = QStringLiteral("c:\\m\\%1-%2.mp3").arg(a).arg(s);
            }
            catalogue_->AlbumLineCounts[std::size_t(a)] = 2 * kSongs + 1;
            catalogue_->AlbumCount = std::int16_t(a);
            builder.addAlbum(*catalogue_, a, {});
        }
        index_ = builder.finish();
        for (int i = 0; i < 20; ++i) {
            view_.waitingSongs.push_back({i + 1, catalogue_->songPath(i + 1, 1)});
            view_.waitingTitles.append(catalogue_->songTitle(i + 1, 1));
        }
        view_.playing = catalogue_->songTitle(5, 5);
    }
    const Catalogue& catalogue() const override { return *catalogue_; }
    const SearchIndex& searchIndex() const override { return index_; }
    PhoneQueueView queueView() const override { return view_; }
    bool creditsOn() const override { return false; }
    PhoneRefusal queueSong(int, int) override { return PhoneRefusal::QueueFull; }

private:
    std::unique_ptr<Catalogue> catalogue_ = std::make_unique<Catalogue>();
    SearchIndex index_;
    PhoneQueueView view_;
};

// One request from `source` (an address on the loopback); its status, or 0.
int Exchange(quint32 source, int port, const QByteArray& request, QByteArray* body = nullptr) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(source);
    ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(quint16(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int status = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        QByteArray all;
        char buffer[16384];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) all.append(buffer, n);
        status = all.split(' ').value(1).toInt();
        if (body) *body = all.mid(all.indexOf("\r\n\r\n") + 4);
        if (body) body->prepend(all.left(all.indexOf("\r\n\r\n")) + "\n\n");
    }
    ::close(fd);
    return status;
}

struct Phone {
    quint32 source;
    QByteArray cookie;
};

struct Figures {
    std::mutex lock;
    std::vector<double> answerMs;
    int refused = 0;
    void add(double ms, int status) {
        std::lock_guard guard(lock);
        answerMs.push_back(ms);
        if (status != 200) ++refused;
    }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

void Report(const char* what, const std::vector<double>& ms) {
    std::printf("%-44s n=%-6zu median %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", what, ms.size(),
                Percentile(ms, 0.5), Percentile(ms, 0.99), ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 20;
    qputenv("PLATTERIX_DRIVES", "");
    FileSystem fs{DriveMap::fromEnvironment()};
    BenchJukebox jukebox;
    PhoneSettings settings;
    settings.enabled = true;
    PhoneDesk desk(jukebox, settings);
    PhoneServer server(desk, fs);
    if (!server.start(QStringLiteral("127.0.0.1"), 0)) return 1;
    const int port = server.port();
    settings.port = port;
    desk.setSettings(settings);
    const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
    const QByteArray code = desk.currentCode().toLatin1();

    // The jukebox's thread: a 16 ms timer and how late each tick comes.
    std::vector<double> lateMs;
    QElapsedTimer clock;
    clock.start();
    qint64 due = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(16);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (due) lateMs.push_back(std::max<qint64>(0, now - due) / 1e6);
        due = now + 16'000'000;
    });

    auto runFor = [&](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    };
    auto get = [&](const QByteArray& path, const QByteArray& cookie) {
        return "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nCookie: " + cookie + "\r\nConnection: close\r\n\r\n";
    };

    // Every phone types the code (on threads, while the desk answers here).
    std::vector<Phone> phones(kPhones + kSearchers);
    {
        std::atomic<int> next{0};
        std::vector<std::thread> workers;
        for (int w = 0; w < 8; ++w) {
            workers.emplace_back([&] {
                for (int i; (i = next++) < int(phones.size());) {
                    phones[i].source = (127U << 24) | (2U << 16) | quint32(i + 1);
                    const QByteArray body = "code=" + code;
                    QByteArray reply;
                    Exchange(phones[i].source, port,
                             "POST /api/code HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host +
                                 "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
                             &reply);
                    const qsizetype at = reply.indexOf("Set-Cookie: ");
                    phones[i].cookie = reply.mid(at + 12, reply.indexOf(';', at) - at - 12);
                }
            });
        }
        while (next < int(phones.size()) + 8) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (std::thread& w : workers) w.join();
    }

    // What one answer costs the jukebox's thread: the desk called directly.
    std::vector<double> deskState, deskSearch;
    for (int i = 0; i < 500; ++i) {
        PhoneCall call;
        call.address = QStringLiteral("127.0.9.9");
        call.cookie = phones[0].cookie;
        call.route = PhoneRoute::State;
        QElapsedTimer t;
        t.start();
        desk.answer(call);
        deskState.push_back(t.nsecsElapsed() / 1e6);
        call.route = PhoneRoute::Search;
        call.query = "q=" + QByteArray(kWords[i % 16]) + "+" + QByteArray(kWords[(i * 3) % 16]).left(1 + i % 5);
        t.restart();
        desk.answer(call);
        deskSearch.push_back(t.nsecsElapsed() / 1e6);
    }

    // Baseline: the same requests one at a time on an idle jukebox, and the idle timer.
    Figures idle;
    tick.start();
    {
        std::atomic<bool> done{false};
        std::thread one([&] {
            for (int i = 0; i < 200; ++i) {
                QElapsedTimer t;
                t.start();
                const QByteArray path = i % 5 == 0 ? "/api/search?q=" + QByteArray(kWords[i % 16]) + "+" + QByteArray(kWords[(i * 3) % 16]).left(3)
                                                   : QByteArray("/api/state");
                const int status = Exchange(phones[i].source, port, get(path, phones[i].cookie));
                idle.add(t.nsecsElapsed() / 1e6, status);
            }
            done = true;
        });
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        one.join();
    }
    runFor(2000);
    const std::vector<double> idleLate = std::exchange(lateMs, {});

    // The load.
    Figures polled, searched;
    std::atomic<bool> stop{false};
    std::atomic<int> finished{0};
    std::vector<std::thread> clients;
    constexpr int kPollThreads = 10;
    for (int w = 0; w < kPollThreads; ++w) {
        clients.emplace_back([&, w] {
            // Phones w, w + 10, ...: each every 2 s, spread over the 2 s.
            QElapsedTimer t;
            t.start();
            std::vector<qint64> nextAt;
            for (int i = w; i < kPhones; i += kPollThreads) nextAt.push_back(qint64(i) * 2000 / kPhones);
            while (!stop) {
                for (std::size_t k = 0; k < nextAt.size() && !stop; ++k) {
                    if (t.elapsed() < nextAt[k]) continue;
                    const Phone& phone = phones[std::size_t(w) + k * kPollThreads];
                    QElapsedTimer one;
                    one.start();
                    const int status = Exchange(phone.source, port, get("/api/state", phone.cookie));
                    polled.add(one.nsecsElapsed() / 1e6, status);
                    nextAt[k] += 2000;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            ++finished;
        });
    }
    for (int s = 0; s < kSearchers; ++s) {
        clients.emplace_back([&, s] {
            const Phone& phone = phones[std::size_t(kPhones + s)];
            int n = 0;
            while (!stop) {
                // A query typed a letter at a time: two words, the second growing.
                const QByteArray first(kWords[(s + n / 6) % 16]);
                const QByteArray second = QByteArray(kWords[(s * 5 + n / 6) % 16]).left(1 + n % 6);
                QElapsedTimer one;
                one.start();
                const int status = Exchange(phone.source, port, get("/api/search?q=" + first + "+" + second, phone.cookie));
                searched.add(one.nsecsElapsed() / 1e6, status);
                ++n;
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
            ++finished;
        });
    }
    runFor(seconds * 1000);
    stop = true;
    // Each client ends within one answer, which the desk gives here.
    while (finished < int(clients.size())) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (std::thread& c : clients) c.join();
    const std::vector<double> loadLate = std::exchange(lateMs, {});
    tick.stop();
    server.stop();

    std::printf("phone_bench: %d phones polling every 2 s, %d searching every 250 ms, %d s\n", kPhones,
                kSearchers, seconds);
    Report("jukebox thread: one queue answer", deskState);
    Report("jukebox thread: one search answer", deskSearch);
    Report("idle: answers, one at a time", idle.answerMs);
    Report("load: queue polls", polled.answerMs);
    Report("load: searches", searched.answerMs);
    std::vector<double> all = polled.answerMs;
    all.insert(all.end(), searched.answerMs.begin(), searched.answerMs.end());
    Report("load: all answers", all);
    Report("idle: jukebox thread, 16 ms timer lateness", idleLate);
    Report("load: jukebox thread, 16 ms timer lateness", loadLate);
    std::printf("refused under load: %d of %zu (idle %d)\n", polled.refused + searched.refused, all.size(), idle.refused);
    const bool met = Percentile(all, 0.5) < 50 && Percentile(all, 0.99) < 200 && Percentile(loadLate, 0.99) < 16 &&
                     polled.refused + searched.refused == 0;
    std::printf("phone_bench: goals %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}
