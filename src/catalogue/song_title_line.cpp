#include "song_title_line.h"

#include <QRegularExpression>

namespace platterix {

namespace {

const QString kSeparator = QStringLiteral(" - ");
// An en dash between artist and title on the screen: it cannot be taken for a hyphen of a name.
const QString kShownSeparator = QStringLiteral(" \u2013 ");

QString oneLine(QString text) {
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = u' ';
    }
    return text;
}

qsizetype codePoints(const QString& text) {
    return static_cast<qsizetype>(text.toUcs4().size());
}

// The UTF-16 position after the first `count` code points of `text`, or -1 when it is shorter.
qsizetype positionAfterCodePoints(const QString& text, qsizetype count) {
    qsizetype at = 0;
    for (qsizetype n = 0; n < count; ++n) {
        if (at >= text.size()) return -1;
        at += (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) ? 2 : 1;
    }
    return at;
}

}  // namespace

QString SongTitleLine(int seconds, const QString& artist, const QString& title) {
    const QString a = oneLine(artist);
    const QString t = oneLine(title);
    const QString text = a.isEmpty() ? t : a + kSeparator + t;
    return QStringLiteral("#EXTINF:%1 artistlength=%2,%3").arg(seconds).arg(codePoints(a)).arg(text);
}

std::optional<SongTitleParts> ReadSongTitleLine(const QString& line) {
    // The length of the artist is bounded by the line itself; five digits cover any line read.
    static const QRegularExpression form(QStringLiteral("^#EXTINF:-?\\d{1,9} artistlength=(\\d{1,5}),"));
    const QRegularExpressionMatch match = form.match(line);
    if (!match.hasMatch()) return std::nullopt;
    const QString text = line.mid(match.capturedEnd(0));
    const qsizetype artistLength = match.captured(1).toLongLong();
    if (artistLength == 0) return SongTitleParts{QString(), text};
    const qsizetype artistEnd = positionAfterCodePoints(text, artistLength);
    if (artistEnd < 0 || QStringView(text).mid(artistEnd, kSeparator.size()) != kSeparator) return std::nullopt;
    return SongTitleParts{text.left(artistEnd), text.mid(artistEnd + kSeparator.size())};
}

std::vector<QString> ShownSongTitles(const std::vector<SongTitleParts>& songs) {
    QString firstArtist;
    bool mixed = false;
    for (const SongTitleParts& song : songs) {
        if (song.artist.isEmpty()) continue;
        if (firstArtist.isEmpty()) {
            firstArtist = song.artist;
        } else if (song.artist != firstArtist) {
            mixed = true;
        }
    }
    std::vector<QString> shown;
    shown.reserve(songs.size());
    for (const SongTitleParts& song : songs) {
        shown.push_back(mixed && !song.artist.isEmpty() ? song.artist + kShownSeparator + song.title : song.title);
    }
    return shown;
}

}  // namespace platterix
