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

// The mount table, the by-uuid and by-label links, the folders under the mount folders and
// the program's configuration from the input (sections split at NUL bytes): the volumes
// identified and given letters, the letters kept and read again, and given again.
QString FuzzMountTable(const std::uint8_t* data, std::size_t size);

// The input as the program's configuration file: read, changed, written and read again.
QString FuzzProgramConfig(const std::uint8_t* data, std::size_t size);

// Songs and their tags from the input (records split at NUL bytes, fields at 0x01): the
// playlist the maker writes for them, loaded back as a reload loads it; the playlist's name;
// the report's lines.
QString FuzzPlaylistMakerLines(const std::uint8_t* data, std::size_t size);

// The bytes a connection sends to the running jukebox's local socket, in pieces.
QString FuzzInstanceRequest(const std::uint8_t* data, std::size_t size);

// The input as an encoded picture: its header read and checked, and decoded within the
// bounds when it passes (a bomb that passes shows as the fuzzer's memory limit).
QString FuzzPictureHeader(const std::uint8_t* data, std::size_t size);

// The input as a song file (the first byte chooses the container: MP3, FLAC, Ogg Vorbis, Opus,
// MP4, ASF, WAV, AIFF): the picture its tags carry, found and read, and the tags the playlist
// maker reads.
QString FuzzSongFile(const std::uint8_t* data, std::size_t size);

// A phone's request (path, query, form, cookie, Origin, Host, page token split at NUL bytes):
// read by the service's parsers and answered by its rules, known phone or stranger.
QString FuzzPhoneRequest(const std::uint8_t* data, std::size_t size);
// Lines from a Snapcast server's control connection: answers read as its status,
// notifications applied to it; the status stays within its bounds.
QString FuzzSnapcastMessage(const std::uint8_t* data, std::size_t size);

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
    {"mount_table", FuzzMountTable},
    {"program_config", FuzzProgramConfig},
    {"playlist_maker_lines", FuzzPlaylistMakerLines},
    {"instance_request", FuzzInstanceRequest},
    {"picture_header", FuzzPictureHeader},
    {"song_file", FuzzSongFile},
    {"phone_request", FuzzPhoneRequest},
    {"snapcast_message", FuzzSnapcastMessage},
};

}  // namespace platterix::fuzz
