/*
 * Builds real, tagged song files and cover pictures for tests. toneFile has sox make one untagged
 * tone per format and caches its path for the rest of the process. MakeSong copies that tone to
 * the wanted place and writes the tags there through TagLib. EmbedPicture then adds a front cover
 * in the form each container needs, and PictureBytes makes the image bytes to embed. MakeSong and
 * EmbedPicture report failures to the running gtest test as well as through their return value.
 */
#include "song_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <map>

namespace platterix::testing {

namespace {

// Goes through UTF-8 so that non-ASCII titles and names reach the tag unchanged.
TagLib::String tagText(const QString& text) {
    return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

// The untagged tone of a format, made once per process.
QString toneFile(const QString& format) {
    // Both are static, so the folder and every cached path stay valid until the process ends, and
    // each format's tone is made at most once.
    static QTemporaryDir folder;
    static std::map<QString, QString> made;
    const auto found = made.find(format);
    if (found != made.end()) return found->second;
    const QString path = folder.path() + QStringLiteral("/tone.") + format;
    // sox with "-n" needs no input and synthesizes one second of a 440 Hz sine, mono at 8000 Hz,
    // in the format given by the path's suffix.
    const int code = QProcess::execute(QStringLiteral("sox"),
                                       {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"),
                                        QStringLiteral("-c"), QStringLiteral("1"), path,
                                        QStringLiteral("synth"), QStringLiteral("1"),
                                        QStringLiteral("sine"), QStringLiteral("440")});
    // A failure is not cached, so a later call for the same format tries sox again; the empty
    // string is what MakeSong checks for.
    if (code != 0 || !QFileInfo::exists(path)) return QString();
    made[format] = path;
    return path;
}

}  // namespace

bool MakeSong(const QString& nativePath, const SongTagValues& tags) {
    // The suffix is lowercased, so "A.MP3" and "b.mp3" share the one "mp3" tone.
    const QString tone = toneFile(QFileInfo(nativePath).suffix().toLower());
    EXPECT_FALSE(tone.isEmpty()) << "sox made no tone for " << nativePath.toStdString();
    if (tone.isEmpty()) return false;
    QDir().mkpath(QFileInfo(nativePath).path());
    // The old file is removed first because QFile::copy does not overwrite an existing
    // destination.
    QFile::remove(nativePath);
    if (!QFile::copy(tone, nativePath)) return false;
    // Permissions are set outright, with the owner able to write, so that the tags saved below can
    // be written into the copy.
    QFile(nativePath).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    TagLib::FileRef file(QFile::encodeName(nativePath).constData());
    EXPECT_FALSE(file.isNull()) << nativePath.toStdString();
    if (file.isNull()) return false;
    // The map is read before any Tag setter runs and written back first. Setting it after the
    // setters would put back the title, artist and album it still holds from the untagged copy.
    TagLib::PropertyMap properties = file.file()->properties();
    if (tags.disc > 0) properties.replace("DISCNUMBER", TagLib::StringList(TagLib::String::number(tags.disc)));
    if (!tags.albumArtist.isEmpty()) properties.replace("ALBUMARTIST", TagLib::StringList(tagText(tags.albumArtist)));
    file.file()->setProperties(properties);
    TagLib::Tag* tag = file.tag();
    if (!tags.title.isEmpty()) tag->setTitle(tagText(tags.title));
    if (!tags.artist.isEmpty()) tag->setArtist(tagText(tags.artist));
    if (!tags.album.isEmpty()) tag->setAlbum(tagText(tags.album));
    // Zero or negative numbers mean "leave out", as for disc above.
    if (tags.track > 0) tag->setTrack(static_cast<unsigned>(tags.track));
    const bool saved = file.save();
    EXPECT_TRUE(saved) << nativePath.toStdString();
    return saved;
}

bool EmbedPicture(const QString& nativePath, const QByteArray& picture, const QString& mimeType) {
    const QByteArray name = QFile::encodeName(nativePath);
    const TagLib::ByteVector data(picture.constData(), static_cast<unsigned>(picture.size()));
    const TagLib::String mime = tagText(mimeType);
    const QString format = QFileInfo(nativePath).suffix().toLower();
    // The container is chosen by the lowercased suffix, as in MakeSong.
    if (format == u"mp3") {
        TagLib::MPEG::File file(name.constData());
        auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
        frame->setMimeType(mime);
        frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        frame->setPicture(data);
        // Passing true creates an ID3v2 tag when the copied tone has none.
        file.ID3v2Tag(true)->addFrame(frame);
        return file.save();
    }
    // One FLAC picture block serves both native FLAC files and Ogg Vorbis comments, which carry
    // the same block.
    auto flacPicture = [&] {
        auto* block = new TagLib::FLAC::Picture;
        block->setMimeType(mime);
        block->setType(TagLib::FLAC::Picture::FrontCover);
        block->setData(data);
        return block;
    };
    if (format == u"flac") {
        TagLib::FLAC::File file(name.constData());
        file.addPicture(flacPicture());
        return file.save();
    }
    if (format == u"ogg") {
        TagLib::Ogg::Vorbis::File file(name.constData());
        file.tag()->addPicture(flacPicture());
        return file.save();
    }
    // Any other suffix fails the current test instead of saving an untouched file.
    ADD_FAILURE() << "no picture embedding for " << nativePath.toStdString();
    return false;
}

// The image is one colour given as 0xRRGGBB, encoded by Qt under the format name ("PNG", "JPG").
// The bytes are empty when Qt cannot encode that format.
QByteArray PictureBytes(const char* format, unsigned rgb, int size) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}  // namespace platterix::testing
