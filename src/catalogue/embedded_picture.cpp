/*
 * Finds the cover picture in a song's tags and hands it to a caller while TagLib still holds the
 * tags. withPicture opens the song through a size-bounded stream and has TagLib parse only its
 * tags. pictureOf picks the tag kinds that match the file's TagLib class, and each kind's reader
 * passes its picture list to chosen, which prefers a front cover and otherwise takes the first
 * non-empty picture. Pictures over kMaxPictureBytes, files that cannot be opened and files too
 * short to hold a picture all give an empty picture. The two public functions differ only in what
 * they take from it: its size, or a copy of its bytes.
 */
#include "embedded_picture.h"

#include "bounded_song_stream.h"
#include "picture_source.h"

#include <taglib/aifffile.h>
#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggfile.h>
#include <taglib/rifffile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

namespace platterix {

namespace {

constexpr qint64 kSmallestTagWithPicture = 20;

// The picture's bytes as TagLib holds them (shared, not copied); empty when there is none.
using Picture = TagLib::ByteVector;

// The front cover among pictures of one kind, else the first that holds anything.
template <typename Pictures, typename IsFront, typename BytesOf>
Picture chosen(const Pictures& pictures, IsFront isFront, BytesOf bytesOf) {
    // Holds the first non-empty picture of any type, which is returned only when no front cover
    // turns up. Example: for [empty, back cover B, front cover F], the empty one is skipped, B is
    // kept, and F is returned at once; without F the result is B.
    Picture first;
    for (const auto& picture : pictures) {
        const Picture bytes = bytesOf(picture);
        if (bytes.isEmpty()) continue;
        if (isFront(picture)) return bytes;
        if (first.isEmpty()) first = bytes;
    }
    return first;
}

Picture fromId3v2(TagLib::ID3v2::Tag* tag) {
    if (!tag) return {};
    return chosen(
        tag->frameListMap()["APIC"],
        [](TagLib::ID3v2::Frame* frame) {
            // Runs only for frames whose bytes were non-empty, so this cast has already succeeded
            // in bytesOf.
            auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
            return picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover;
        },
        [](TagLib::ID3v2::Frame* frame) {
            auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
            // A frame in the APIC list that is not an AttachedPictureFrame gives empty bytes, and
            // chosen skips it.
            return picture ? picture->picture() : Picture();
        });
}

// FLAC picture blocks and the pictures in a Xiph comment share this type, so FLAC files and Ogg
// files are both read through here.
Picture fromPictureList(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
    return chosen(
        pictures,
        [](const TagLib::FLAC::Picture* p) { return p->type() == TagLib::FLAC::Picture::FrontCover; },
        [](const TagLib::FLAC::Picture* p) { return p->data(); });
}

Picture fromMp4(TagLib::MP4::Tag* tag) {
    if (!tag || !tag->contains("covr")) return {};
    // Every cover counts as a front cover, so the first non-empty cover wins.
    return chosen(
        tag->item("covr").toCoverArtList(), [](const TagLib::MP4::CoverArt&) { return true; },
        [](const TagLib::MP4::CoverArt& cover) { return cover.data(); });
}

Picture fromAsf(TagLib::ASF::Tag* tag) {
    if (!tag || !tag->contains("WM/Picture")) return {};
    return chosen(
        tag->attribute("WM/Picture"),
        [](const TagLib::ASF::Attribute& a) {
            return a.toPicture().type() == TagLib::ASF::Picture::FrontCover;
        },
        [](const TagLib::ASF::Attribute& a) {
            const TagLib::ASF::Picture picture = a.toPicture();
            // An attribute that is not a valid picture gives empty bytes, so chosen skips it
            // before isFront parses it a second time.
            return picture.isValid() ? picture.picture() : Picture();
        });
}

Picture pictureOf(TagLib::File* file) {
    // Tries each supported TagLib file class in turn; a file of none of these classes gives no
    // picture.
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
        return mpeg->hasID3v2Tag() ? fromId3v2(mpeg->ID3v2Tag()) : Picture();
    }
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        Picture picture = fromPictureList(flac->pictureList());
        // Picture blocks come first; the Xiph comment's pictures are read only when the blocks
        // gave nothing.
        if (picture.isEmpty() && flac->hasXiphComment()) {
            picture = fromPictureList(flac->xiphComment()->pictureList());
        }
        return picture;
    }
    if (auto* ogg = dynamic_cast<TagLib::Ogg::File*>(file)) {
        auto* comment = dynamic_cast<TagLib::Ogg::XiphComment*>(ogg->tag());
        return comment ? fromPictureList(comment->pictureList()) : Picture();
    }
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) return fromMp4(mp4->tag());
    if (auto* asf = dynamic_cast<TagLib::ASF::File*>(file)) return fromAsf(asf->tag());
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        return wav->hasID3v2Tag() ? fromId3v2(wav->ID3v2Tag()) : Picture();
    }
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) {
        // For AIFF, tag() is the ID3v2 tag itself.
        return aiff->hasID3v2Tag() ? fromId3v2(aiff->tag()) : Picture();
    }
    return {};
}

// Calls `use` with the song's picture (empty when there is none or it is too large) while
// the tags are held.
template <typename Use>
auto withPicture(const QString& nativePath, const std::atomic<bool>* cancelled, Use use) {
    // A null stream, from an open that failed or was refused, gives the empty picture.
    const std::unique_ptr<BoundedSongStream> stream = BoundedSongStream::Open(
        nativePath, kMaxEmbeddedTagBytes, kMaxEmbeddedTagBytes, cancelled);
    // Too short for any tag with a picture in it (an ID3v2 header and frame header alone
    // take 20 bytes): nothing to parse.
    if (!stream || stream->sizeAtOpen() < kSmallestTagWithPicture) return use(Picture());
    // The false skips reading audio properties, since only the tags are needed; ref reads through
    // the stream, which outlives it.
    const TagLib::FileRef ref(stream.get(), false);
    if (ref.isNull()) return use(Picture());
    const Picture picture = pictureOf(ref.file());
    // Example: a 70 MiB cover is over the 64 MiB limit, so it is passed on as empty and
    // EmbeddedPictureSize reports 0.
    if (static_cast<qint64>(picture.size()) > kMaxPictureBytes) return use(Picture());
    return use(picture);
}

}  // namespace

qint64 EmbeddedPictureSize(const QString& nativePath, const std::atomic<bool>* cancelled) {
    // Takes only the size, so the picture's bytes are not copied out of the tags.
    return withPicture(nativePath, cancelled,
                       [](const Picture& picture) { return static_cast<qint64>(picture.size()); });
}

QByteArray ReadEmbeddedPicture(const QString& nativePath, const std::atomic<bool>* cancelled) {
    // Copies the bytes into a QByteArray before the tags are released; an empty picture gives an
    // empty array.
    return withPicture(nativePath, cancelled, [](const Picture& picture) {
        return QByteArray(picture.data(), static_cast<qsizetype>(picture.size()));
    });
}

}  // namespace platterix
