#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// The fuzz entry points: each takes one input, runs it through the program's own code and
// checks what must hold whatever the input. They return an empty text when all is well and
// otherwise says what broke. The fuzzers abort on such a text (so libFuzzer keeps the
// input); the regression runner reports it as a test failure.
namespace platterix::fuzz {

// The line reader, through a plain buffer and through a device that hands out a few bytes
// at a time (and, for some inputs, fails part-way), compared with a reference splitter.
QString FuzzLineReader(const std::uint8_t* data, std::size_t size);

// One playlist written from the input to c:\music\ on a temporary drive and loaded as an
// Album the way a reload loads it.
QString FuzzPlaylist(const std::uint8_t* data, std::size_t size);

// The input as c:\Platterix.ini: read, written back, read again.
QString FuzzSettings(const std::uint8_t* data, std::size_t size);

// The input as a Collection file: read, checked, saved and read again.
QString FuzzCollection(const std::uint8_t* data, std::size_t size);

using Entry = QString (*)(const std::uint8_t*, std::size_t);

struct Target {
    const char* name;  // also the folder name under corpus/ and regressions/
    Entry entry;
};

inline constexpr Target kTargets[] = {
    {"line_reader", FuzzLineReader},
    {"playlist", FuzzPlaylist},
    {"settings", FuzzSettings},
    {"collection", FuzzCollection},
};

}  // namespace platterix::fuzz
