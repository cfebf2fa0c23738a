#include "song_tags.h"

#include "bounded_song_stream.h"
#include "picture_source.h"

#include <QFile>

#include <algorithm>
#include <memory>

#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>

namespace platterix {

namespace {

QString toQString(const TagLib::String& text) {
    return QString::fromStdWString(text.toWString()).trimmed();
}

QString firstValue(const TagLib::PropertyMap& properties, const char* key) {
    const auto found = properties.find(key);
    if (found == properties.end() || found->second.isEmpty()) return QString();
    return toQString(found->second.front());
}

}  // namespace

int LeadingNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && digits < 9 && trimmed.at(digits).isDigit() &&
           trimmed.at(digits).unicode() < 128) {
        ++digits;
    }
    return digits == 0 ? 0 : trimmed.left(digits).toInt();
}

SongTags ReadSongTags(const QString& nativePath) {
    SongTags tags;
    // Bounded as the search for a song's picture is: a lying tag or a file with no frame
    // costs a bounded read.
    const std::unique_ptr<BoundedSongStream> stream =
        BoundedSongStream::Open(nativePath, kMaxEmbeddedTagBytes, kMaxEmbeddedTagBytes);
    if (!stream) return tags;
    TagLib::FileRef file(stream.get(), true, TagLib::AudioProperties::Average);
    if (file.isNull()) return tags;
    tags.readable = true;
    if (const TagLib::Tag* tag = file.tag()) {
        tags.title = toQString(tag->title());
        tags.artist = toQString(tag->artist());
        tags.album = toQString(tag->album());
        tags.track = static_cast<int>(std::min(tag->track(), 999999u));
    }
    // Disc numbers and album artists are only in the format's own fields, which TagLib
    // gathers under common property names.
    const TagLib::PropertyMap properties = file.file()->properties();
    tags.disc = LeadingNumber(firstValue(properties, "DISCNUMBER"));
    tags.albumArtist = firstValue(properties, "ALBUMARTIST");
    if (const TagLib::AudioProperties* audio = file.audioProperties()) {
        tags.seconds = std::max(0, audio->lengthInSeconds());
    }
    return tags;
}

}  // namespace platterix
