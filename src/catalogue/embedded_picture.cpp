#include "embedded_picture.h"

#include <QFile>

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
#include <taglib/aifffile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

namespace platterix {

namespace {

QByteArray bytesOf(const TagLib::ByteVector& data) {
    return QByteArray(data.data(), static_cast<qsizetype>(data.size()));
}

QByteArray fromId3v2(TagLib::ID3v2::Tag* tag) {
    if (!tag) return {};
    QByteArray first;
    for (TagLib::ID3v2::Frame* frame : tag->frameListMap()["APIC"]) {
        auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
        if (!picture || picture->picture().isEmpty()) continue;
        if (picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover) {
            return bytesOf(picture->picture());
        }
        if (first.isEmpty()) first = bytesOf(picture->picture());
    }
    return first;
}

QByteArray fromPictureList(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
    QByteArray first;
    for (const TagLib::FLAC::Picture* picture : pictures) {
        if (picture->data().isEmpty()) continue;
        if (picture->type() == TagLib::FLAC::Picture::FrontCover) return bytesOf(picture->data());
        if (first.isEmpty()) first = bytesOf(picture->data());
    }
    return first;
}

QByteArray fromMp4(TagLib::MP4::Tag* tag) {
    if (!tag || !tag->contains("covr")) return {};
    for (const TagLib::MP4::CoverArt& cover : tag->item("covr").toCoverArtList()) {
        if (!cover.data().isEmpty()) return bytesOf(cover.data());
    }
    return {};
}

QByteArray fromAsf(TagLib::ASF::Tag* tag) {
    if (!tag || !tag->contains("WM/Picture")) return {};
    QByteArray first;
    for (const TagLib::ASF::Attribute& attribute : tag->attribute("WM/Picture")) {
        const TagLib::ASF::Picture picture = attribute.toPicture();
        if (!picture.isValid() || picture.picture().isEmpty()) continue;
        if (picture.type() == TagLib::ASF::Picture::FrontCover) return bytesOf(picture.picture());
        if (first.isEmpty()) first = bytesOf(picture.picture());
    }
    return first;
}

}  // namespace

QByteArray ReadEmbeddedPicture(const QString& nativePath) {
    const QByteArray name = QFile::encodeName(nativePath);
    const TagLib::FileRef ref(name.constData(), false);
    if (ref.isNull()) return {};
    TagLib::File* file = ref.file();
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
        return mpeg->hasID3v2Tag() ? fromId3v2(mpeg->ID3v2Tag()) : QByteArray();
    }
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        QByteArray picture = fromPictureList(flac->pictureList());
        if (picture.isEmpty() && flac->hasXiphComment()) picture = fromPictureList(flac->xiphComment()->pictureList());
        return picture;
    }
    if (auto* ogg = dynamic_cast<TagLib::Ogg::File*>(file)) {
        auto* comment = dynamic_cast<TagLib::Ogg::XiphComment*>(ogg->tag());
        return comment ? fromPictureList(comment->pictureList()) : QByteArray();
    }
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) return fromMp4(mp4->tag());
    if (auto* asf = dynamic_cast<TagLib::ASF::File*>(file)) return fromAsf(asf->tag());
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        return wav->hasID3v2Tag() ? fromId3v2(wav->ID3v2Tag()) : QByteArray();
    }
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) {
        return aiff->hasID3v2Tag() ? fromId3v2(aiff->tag()) : QByteArray();
    }
    return {};
}

}  // namespace platterix
