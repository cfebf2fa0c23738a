#include "asf_header.h"

#include <array>
#include <cstdint>
#include <cstring>

#include <unistd.h>

namespace platterix {

namespace {

using Guid = std::array<unsigned char, 16>;

// The objects' identifiers as they are stored (the first three fields little-endian).
constexpr Guid kHeader = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                          0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid kExtendedContentDescription = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                              0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
constexpr Guid kHeaderExtension = {0xB5, 0x03, 0xBF, 0x5F, 0x2E, 0xA9, 0xCF, 0x11,
                                   0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid kMetadata = {0xEA, 0xCB, 0xF8, 0xC5, 0xAF, 0x5B, 0x77, 0x48,
                            0x84, 0x67, 0xAA, 0x8C, 0x44, 0xFA, 0x4C, 0xCA};
constexpr Guid kMetadataLibrary = {0x94, 0x1C, 0x23, 0x44, 0x98, 0x94, 0xD1, 0x49,
                                   0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54};

constexpr long long kObjectHead = 24;  // identifier and size
constexpr long long kHeaderHead = 30;  // and the object count, and two reserved bytes

// The smallest a field of each list can be: a content descriptor is a name length, a type and a
// value length; a metadata record adds a language or stream number and a longer value length.
struct FieldList {
    const Guid* object;
    long long smallestField;
};
constexpr std::array<FieldList, 3> kFieldLists = {{
    {&kExtendedContentDescription, 6},
    {&kMetadata, 12},
    {&kMetadataLibrary, 12},
}};

unsigned long long littleEndian(const unsigned char* b, int bytes) {
    unsigned long long value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | b[i];
    return value;
}

struct Reader {
    int fd;
    bool read(long long at, unsigned char* into, long long length) const {
        return ::pread(fd, into, static_cast<size_t>(length), at) == length;
    }
};

struct Object {
    Guid id{};
    long long size = 0;
};

// The object at `at`, when it lies within [at, end).
bool readObject(const Reader& file, long long at, long long end, Object& object) {
    if (end - at < kObjectHead) return false;
    unsigned char head[kObjectHead];
    if (!file.read(at, head, kObjectHead)) return false;
    std::memcpy(object.id.data(), head, 16);
    const unsigned long long size = littleEndian(head + 16, 8);
    if (size < static_cast<unsigned long long>(kObjectHead) ||
        size > static_cast<unsigned long long>(end - at)) {
        return false;
    }
    object.size = static_cast<long long>(size);
    return true;
}

// A list of fields whose count fits in its object.
bool fieldsFit(const Reader& file, long long at, const Object& object) {
    for (const FieldList& list : kFieldLists) {
        if (object.id != *list.object) continue;
        unsigned char count[2];
        if (object.size < kObjectHead + 2 || !file.read(at + kObjectHead, count, 2)) return false;
        return static_cast<long long>(littleEndian(count, 2)) * list.smallestField <=
               object.size - kObjectHead - 2;
    }
    return true;
}

// The objects within a header extension: 18 reserved bytes and the length of its data first.
bool extensionHoldsTogether(const Reader& file, long long at, const Object& extension) {
    constexpr long long kExtensionHead = kObjectHead + 18 + 4;
    unsigned char length[4];
    if (extension.size < kExtensionHead || !file.read(at + kObjectHead + 18, length, 4)) {
        return false;
    }
    const long long end = at + kExtensionHead + static_cast<long long>(littleEndian(length, 4));
    if (end > at + extension.size) return false;
    for (long long inner = at + kExtensionHead; inner < end;) {
        Object object;
        if (!readObject(file, inner, end, object) || !fieldsFit(file, inner, object)) return false;
        inner += object.size;
    }
    return true;
}

}  // namespace

bool AsfHeaderHoldsTogether(int fd, long long fileSize) {
    const Reader file{fd};
    unsigned char head[kHeaderHead];
    if (fileSize < kHeaderHead || !file.read(0, head, kHeaderHead) ||
        std::memcmp(head, kHeader.data(), 16) != 0) {
        return true;  // not ASF
    }
    const unsigned long long headerSize = littleEndian(head + 16, 8);
    const unsigned long long objects = littleEndian(head + 24, 4);
    if (headerSize < static_cast<unsigned long long>(kHeaderHead) ||
        headerSize > static_cast<unsigned long long>(fileSize) ||
        objects > (headerSize - kHeaderHead) / kObjectHead) {
        return false;
    }
    const auto end = static_cast<long long>(headerSize);
    long long at = kHeaderHead;
    for (unsigned long long i = 0; i < objects; ++i) {
        Object object;
        if (!readObject(file, at, end, object) || !fieldsFit(file, at, object)) return false;
        if (object.id == kHeaderExtension && !extensionHoldsTogether(file, at, object)) return false;
        at += object.size;
    }
    return true;
}

}  // namespace platterix
