#pragma once

// A room of phones against the real phone service, for benchmarks: every phone from an
// address of its own on the loopback (127.2.x.y), signed in with the code, then polling the
// queue every 2 s, and guests searching a keystroke every 250 ms, each on client threads while
// the caller's thread (the jukebox's, where the desk answers) keeps running its event loop.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace platterix::bench {

inline const char* const kQueryWords[] = {"night", "train", "blue",   "moon",  "river", "song",
                                          "love",  "dance", "city",   "light", "summer", "rain",
                                          "heart", "road",  "fire",   "gold"};

// One request from `source` (an address on the loopback); its status, or 0. With `reply`,
// the answer's head, a blank line and its body.
inline int Exchange(quint32 source, int port, const QByteArray& request, QByteArray* reply = nullptr) {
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
        if (reply) *reply = all.left(all.indexOf("\r\n\r\n")) + "\n\n" + all.mid(all.indexOf("\r\n\r\n") + 4);
    }
    ::close(fd);
    return status;
}

struct Phone {
    quint32 source = 0;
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

inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

inline void Report(const char* what, const std::vector<double>& ms) {
    std::printf("%-44s n=%-6zu median %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", what, ms.size(),
                Percentile(ms, 0.5), Percentile(ms, 0.99), ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()));
}

class PhoneRoom {
public:
    PhoneRoom(int port, int pollers, int searchers)
        : port_(port), host_("127.0.0.1:" + QByteArray::number(port)), pollers_(pollers),
          searchers_(searchers) {}
    ~PhoneRoom() { stop(); }

    QByteArray get(const QByteArray& path, const QByteArray& cookie) const {
        return "GET " + path + " HTTP/1.1\r\nHost: " + host_ + "\r\nCookie: " + cookie +
               "\r\nConnection: close\r\n\r\n";
    }
    const std::vector<Phone>& phones() const { return phones_; }

    // Every phone types `code`, eight at a time, while this thread answers.
    void signIn(const QByteArray& code) {
        phones_.assign(std::size_t(pollers_ + searchers_), Phone{});
        std::atomic<int> next{0};
        std::vector<std::thread> workers;
        for (int w = 0; w < 8; ++w) {
            workers.emplace_back([&] {
                for (int i; (i = next++) < int(phones_.size());) {
                    phones_[std::size_t(i)].source = (127U << 24) | (2U << 16) | quint32(i + 1);
                    const QByteArray body = "code=" + code;
                    QByteArray reply;
                    Exchange(phones_[std::size_t(i)].source, port_,
                             "POST /api/code HTTP/1.1\r\nHost: " + host_ + "\r\nOrigin: http://" + host_ +
                                 "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
                             &reply);
                    const qsizetype at = reply.indexOf("Set-Cookie: ");
                    phones_[std::size_t(i)].cookie = reply.mid(at + 12, reply.indexOf(';', at) - at - 12);
                }
            });
        }
        while (next < int(phones_.size()) + 8) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (std::thread& w : workers) w.join();
    }

    // The pollers, each every 2 s spread over the 2 s, and the searchers, typing a query a
    // letter at a time (two words, the second growing).
    void start() {
        stop_ = false;
        finished_ = 0;
        constexpr int kPollThreads = 10;
        for (int w = 0; w < kPollThreads; ++w) {
            clients_.emplace_back([this, w] {
                QElapsedTimer t;
                t.start();
                std::vector<qint64> nextAt;
                for (int i = w; i < pollers_; i += kPollThreads) nextAt.push_back(qint64(i) * 2000 / pollers_);
                while (!stop_) {
                    for (std::size_t k = 0; k < nextAt.size() && !stop_; ++k) {
                        if (t.elapsed() < nextAt[k]) continue;
                        const Phone& phone = phones_[std::size_t(w) + k * kPollThreads];
                        QElapsedTimer one;
                        one.start();
                        const int status = Exchange(phone.source, port_, get("/api/state", phone.cookie));
                        polled.add(one.nsecsElapsed() / 1e6, status);
                        nextAt[k] += 2000;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                ++finished_;
            });
        }
        for (int s = 0; s < searchers_; ++s) {
            clients_.emplace_back([this, s] {
                const Phone& phone = phones_[std::size_t(pollers_ + s)];
                for (int n = 0; !stop_; ++n) {
                    const QByteArray first(kQueryWords[(s + n / 6) % 16]);
                    const QByteArray second = QByteArray(kQueryWords[(s * 5 + n / 6) % 16]).left(1 + n % 6);
                    QElapsedTimer one;
                    one.start();
                    const int status =
                        Exchange(phone.source, port_, get("/api/search?q=" + first + "+" + second, phone.cookie));
                    searched.add(one.nsecsElapsed() / 1e6, status);
                    std::this_thread::sleep_for(std::chrono::milliseconds(250));
                }
                ++finished_;
            });
        }
    }
    // Each client ends within one answer, which the desk gives on this thread.
    void stop() {
        stop_ = true;
        while (finished_ < int(clients_.size())) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (std::thread& c : clients_) c.join();
        clients_.clear();
    }

    Figures polled;
    Figures searched;

private:
    int port_;
    QByteArray host_;
    int pollers_;
    int searchers_;
    std::vector<Phone> phones_;
    std::vector<std::thread> clients_;
    std::atomic<bool> stop_{false};
    std::atomic<int> finished_{0};
};

}  // namespace platterix::bench
