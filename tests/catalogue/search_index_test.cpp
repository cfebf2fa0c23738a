#include "catalogue/search_folding.h"
#include "catalogue/search_index.h"

#include "catalogue_fixture.h"

#include <algorithm>
#include <random>

namespace platterix {

void PrintTo(const SearchHit& hit, std::ostream* out) {
    *out << "(" << hit.album << "," << hit.song << "," << hit.score << ")";
}

namespace {

using testing::CatalogueFixture;

// A hit written as the table writes it: Album, song (0 for the Album itself), points.
struct Expected {
    int album;
    int song;
    int score;
};

std::vector<SearchHit> Hits(std::initializer_list<Expected> expected) {
    std::vector<SearchHit> hits;
    for (const Expected& e : expected) hits.push_back({e.album, e.song, e.score});
    return hits;
}

std::string Describe(const std::vector<SearchHit>& hits) {
    std::string text;
    for (const SearchHit& h : hits) {
        text += "(" + std::to_string(h.album) + "," + std::to_string(h.song) + "," +
                std::to_string(h.score) + ") ";
    }
    return text.empty() ? "none" : text;
}

TEST(SearchFolding, CaseAccentsAndLettersThatDoNotDecompose) {
    const std::pair<const char*, const char*> cases[] = {
        {"Beyoncé", "beyonce"},       {"SJÖ", "sjo"},           {"Ørsted", "orsted"},
        {"Łódź", "lodz"},             {"Straße STRASSE", "strasse strasse"},
        {"Æon Œuvre", "aeon oeuvre"}, {"Đorđe Ðóra", "dorde dora"},
        {"Þór", "thor"},              {"ﬁve ①", "five 1"},  // compatibility forms
        {"Ёлка", "елка"},             {"İstanbul", "istanbul"}, {"plain ascii", "plain ascii"},
    };
    for (const auto& [text, folded] : cases) {
        EXPECT_EQ(FoldForSearch(QString::fromUtf8(text)), QString::fromUtf8(folded)) << text;
    }
}

TEST(SearchFolding, WordsAreRunsOfLettersAndDigits) {
    const std::pair<const char*, QStringList> cases[] = {
        {"#EXTINF:180,The Beatles - Come Together", {"extinf", "180", "the", "beatles", "come", "together"}},
        {"Don't Stop", {"dont", "stop"}},
        {"rock’n’roll 'quoted'", {"rocknroll", "quoted"}},
        {"AC/DC_live.mp3", {"ac", "dc", "live", "mp3"}},
        {"  ", {}},
        {"!!!", {}},
        {"日本語 \xF0\x9F\x8E\xB5 ok", {"日本語", "ok"}},  // a note sign is no letter
        {"𝔄𝔅", {"ab"}},  // letters beyond the 16-bit range, folded by compatibility
    };
    for (const auto& [text, words] : cases) {
        EXPECT_EQ(SearchWords(QString::fromUtf8(text)), words) << text;
    }
}

class SearchIndexTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        writePlaylist("c:\\m\\Abbey Road.m3u",
                      {"#EXTM3U", "#EXTINF:259,The Beatles - Come Together", "01 Come Together.mp3",
                       "#EXTINF:185,The Beatles - Something", "02 Something.mp3",
                       "#EXTINF:200,The Beatles - Here Comes the Sun", "07 Here Comes the Sun.mp3",
                       "#EXTINF:171,The Beatles - Octopus's Garden", "together.mp3"});
        writePlaylist("c:\\m\\Beyoncé.m3u",
                      {"#EXTM3U", "#EXTINF:261,Beyoncé - Halo", "halo.mp3",
                       "#EXTINF:230,Beyoncé - Single Ladies", "single ladies.mp3"});
        writePlaylist("c:\\m\\Halo.m3u", {"#EXTM3U", "#EXTINF:1,Someone - Angel", "angel.mp3"});
        writePlaylist("c:\\m\\Nordic.pls",
                      {"[playlist]", "File1=track1.mp3", "Title1=Sjöblom - Sjön", "Length1=1",
                       "File2=Ørsted.mp3", "Title2=Łukasz - Straße", "Length2=1",
                       "NumberOfEntries=2", "Version=2"});
        writePlaylist("c:\\m\\Plain.m3u", {"Comeback Kid.mp3", "sunshine reggae.mp3", "Don't Stop.mp3"});
        writePlaylist("c:\\m\\1999.m3u", {"party.mp3"});
        reload({"Abbey Road.m3u", "Beyoncé.m3u", "Halo.m3u", "Nordic.pls", "Plain.m3u", "1999.m3u"});
    }

    // A RELOAD of these playlists of c:\m\, as the program makes it.
    void reload(const QStringList& names) {
        JukeboxList list;
        for (const QString& name : names) list.addAll({MakeEntry(name, "c:\\m\\")});
        LoadCatalogue(list, catalogue(), fs(), {}, &index);
    }

    SearchIndex index;
};

// Albums in the jukebox list's order: 1 1999, 2 Abbey Road, 3 Beyoncé, 4 Halo, 5 Nordic,
// 6 Plain. Points: 8 a whole word of the shown title, 7 of the title line, 6 of the file name,
// 5 of the Album's title; 4, 3, 2, 1 the beginning of one.
TEST_F(SearchIndexTest, QueriesAndTheirRankedHits) {
    const std::pair<const char*, std::vector<SearchHit>> table[] = {
        // Accents and letter case, both ways.
        {"beyonce", Hits({{3, 0, 8}, {3, 1, 7}, {3, 2, 7}})},
        {"BEYONCÉ", Hits({{3, 0, 8}, {3, 1, 7}, {3, 2, 7}})},
        {"sjo", Hits({{5, 1, 4}})},  // the beginning of "Sjön"
        {"sjon", Hits({{5, 1, 8}})},
        {"strasse", Hits({{5, 2, 8}})},
        {"lukasz", Hits({{5, 2, 7}})},  // the artist: only in the title line as written
        {"orsted", Hits({{5, 2, 6}})},  // only in the file name
        // Whole words before beginnings of words; an Album before a song of the same points;
        // a song found only by its Album's title is left to the Album.
        {"halo", Hits({{4, 0, 8}, {3, 1, 8}})},
        // Of equal points, the title with fewer other words first.
        {"come", Hits({{2, 1, 8}, {6, 1, 4}, {2, 3, 4}})},
        // The title before the file name.
        {"together", Hits({{2, 1, 8}, {2, 4, 6}})},
        // Words in any order, each a word or the beginning of one.
        {"sun here", Hits({{2, 3, 16}})},
        {"here sun", Hits({{2, 3, 16}})},
        {"he co su", Hits({{2, 3, 12}})},
        {"beatles gard", Hits({{2, 4, 11}})},
        {"abbey road something", Hits({{2, 2, 18}})},  // the Album's title completes a song's words
        {"dont", Hits({{6, 3, 8}})},
        {"don't", Hits({{6, 3, 8}})},
        {"party", Hits({{1, 1, 8}})},
        {"1999", Hits({{1, 0, 8}})},
        // Nothing found.
        {"zzz", {}},
        {"beyonce zzz", {}},
        {"", {}},
        {"   ", {}},
        {"!?-", {}},
        {"extinf", {}},  // the extended M3U directive and the length are no words of a song
        {"259", {}},
        {"mp3", {}},  // nor is a file's extension
    };
    for (const auto& [query, expected] : table) {
        const std::vector<SearchHit> hits = index.find(QString::fromUtf8(query));
        EXPECT_EQ(hits, expected) << query << ": " << Describe(hits);
    }
}

TEST_F(SearchIndexTest, AtMostTheLimitTheBestFirst) {
    QStringList lines;
    for (int k = 1; k <= 30; ++k) lines << QString("Love Song %1.mp3").arg(k);
    lines << "Love.mp3";
    writePlaylist("c:\\m\\Love.m3u", lines);
    reload({"Love.m3u"});
    const std::vector<SearchHit> hits = index.find(u"love");
    ASSERT_EQ(int(hits.size()), kSearchScreenful);
    EXPECT_EQ(hits[0], (SearchHit{1, 0, 8}));   // the Album
    EXPECT_EQ(hits[1], (SearchHit{1, 31, 8}));  // the song of that one word
    EXPECT_EQ(hits[2], (SearchHit{1, 1, 8}));   // then the others in order
    EXPECT_EQ(hits[7], (SearchHit{1, 6, 8}));
    EXPECT_EQ(index.find(u"love", 40).size(), 32u);
    EXPECT_EQ(index.find(u"love", 3).size(), 3u);
    EXPECT_TRUE(index.find(u"love", 0).empty());
    EXPECT_TRUE(index.find(u"love", -5).empty());
    EXPECT_TRUE(SearchIndex().find(u"love").empty());  // before the first RELOAD
}

TEST_F(SearchIndexTest, EachReloadDropsTheIndexAndBuildsItAnew) {
    EXPECT_FALSE(index.find(u"halo").empty());
    reload({"Halo.m3u"});  // still being built, maybe, when the next RELOAD begins
    reload({"Plain.m3u"});
    EXPECT_TRUE(index.find(u"halo").empty());
    EXPECT_EQ(index.find(u"comeback"), Hits({{1, 1, 8}}));
    EXPECT_EQ(index.documentCount(), 4);  // the Album and its three songs
    reload({});
    EXPECT_EQ(index.documentCount(), 0);
    EXPECT_TRUE(index.find(u"comeback").empty());
}

TEST_F(SearchIndexTest, FirstAlbumOfEachInitial) {
    EXPECT_EQ(index.firstAlbumWithInitial(0), 2);               // a: Abbey Road
    EXPECT_EQ(index.firstAlbumWithInitial('b' - 'a'), 3);       // Beyoncé
    EXPECT_EQ(index.firstAlbumWithInitial('h' - 'a'), 4);
    EXPECT_EQ(index.firstAlbumWithInitial('z' - 'a'), 0);       // none
    EXPECT_EQ(index.firstAlbumWithInitial(kOtherInitial), 1);   // 1999
    EXPECT_EQ(index.firstAlbumWithInitial(-1), 0);
    EXPECT_EQ(index.firstAlbumWithInitial(kInitialBuckets), 0);
    EXPECT_EQ(SearchIndex::InitialBucketOf(u"Éclair"), 'e' - 'a');
    EXPECT_EQ(SearchIndex::InitialBucketOf(u"Ørsted"), 'o' - 'a');
    EXPECT_EQ(SearchIndex::InitialBucketOf(u""), kOtherInitial);
    EXPECT_EQ(SearchIndex::InitialBucketOf(u"¡Hola!"), kOtherInitial);
}

TEST_F(SearchIndexTest, QueriesAndWordsOfAnySizeStayBounded) {
    // A title of one endless word, and a query far longer than the screen takes.
    const QString endless(60000, u'x');
    writePlaylist("c:\\m\\Long.m3u", {"#EXTM3U", "#EXTINF:1,A - " + endless, "x.mp3"});
    writePlaylist("c:\\m\\Words.m3u",
                  {"#EXTM3U", "#EXTINF:1,one two three four five six seven eight nine", "n.mp3"});
    reload({"Long.m3u", "Words.m3u"});
    EXPECT_LT(index.memoryBytes(), 64u * 1024);
    EXPECT_EQ(index.find(QString(64, u'x')), Hits({{1, 1, 8}}));  // kept up to the query's length
    EXPECT_EQ(index.find(endless), Hits({{1, 1, 8}}));  // looked at up to that length too

    // Only the first eight words of a query count.
    EXPECT_EQ(index.find(u"one two three four five six seven eight"), Hits({{2, 1, 64}}));
    EXPECT_EQ(index.find(u"one two three four five six seven eight zzz"), Hits({{2, 1, 64}}));
    EXPECT_TRUE(index.find(u"zzz one two three four five six seven eight").empty());
    QString many;
    for (int i = 0; i < 5000; ++i) many += u"one ";
    EXPECT_EQ(index.find(many), Hits({{2, 1, 8}}));  // a repeated word counts once
}

// The ranking worked out the slow way, for any query: every document's words looked at.
class SlowSearch {
public:
    struct Song {
        QString title, titleLine, path;
    };
    struct Album {
        QString title;
        std::vector<Song> songs;
    };

    // Every document's words, folded once.
    explicit SlowSearch(const std::vector<Album>& albums) {
        for (std::size_t a = 0; a < albums.size(); ++a) {
            const QStringList albumWords = SearchWords(albums[a].title);
            documents_.push_back({int(a) + 1, 0, {{albumWords, 0}}, albumWords.size()});
            for (std::size_t k = 0; k < albums[a].songs.size(); ++k) {
                const Song& song = albums[a].songs[k];
                QString line = song.titleLine;
                if (line.startsWith("#EXTINF")) line = line.mid(line.indexOf(',') + 1);
                QString name = song.path.mid(song.path.lastIndexOf('\\') + 1);
                name = name.left(name.lastIndexOf('.'));
                const QStringList title = SearchWords(song.title);
                documents_.push_back({int(a) + 1, int(k) + 1,
                                      {{title, 0}, {SearchWords(line), 1}, {SearchWords(name), 2}, {albumWords, 3}},
                                      title.size()});
            }
        }
    }

    std::vector<SearchHit> find(const QString& query, int limit) const {
        QStringList words;
        for (const QString& w : SearchWords(query.left(kMaxSearchQueryLength))) {
            if (!words.contains(w) && words.size() < kMaxSearchQueryWords) words << w;
        }
        struct Found {
            SearchHit hit;
            int titleWords;
        };
        std::vector<Found> found;
        for (const Document& d : documents_) consider(found, words, d.album, d.song, d.fields, d.titleWords);
        std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
            if (x.hit.score != y.hit.score) return x.hit.score > y.hit.score;
            if (x.titleWords != y.titleWords) return x.titleWords < y.titleWords;
            if (x.hit.isAlbum() != y.hit.isAlbum()) return x.hit.isAlbum();
            return std::pair(x.hit.album, x.hit.song) < std::pair(y.hit.album, y.hit.song);
        });
        std::vector<SearchHit> hits;
        for (std::size_t i = 0; i < found.size() && int(i) < limit; ++i) hits.push_back(found[i].hit);
        return hits;
    }

private:
    template <typename Found>
    static void consider(std::vector<Found>& found, const QStringList& query, int album, int song,
                         const std::vector<std::pair<QStringList, int>>& fields, qsizetype titleWords) {
        static constexpr int kPoints[2][4] = {{8, 7, 6, 5}, {4, 3, 2, 1}};
        if (query.isEmpty()) return;
        int score = 0;
        bool own = false;
        for (const QString& q : query) {
            int best = 0;
            for (const auto& [words, field] : fields) {
                for (const QString& w : words) {
                    const QString kept = w.left(kMaxSearchWordLength);
                    if (!kept.startsWith(q)) continue;
                    best = std::max(best, kPoints[kept == q ? 0 : 1][field]);
                    own = own || field != 3;
                }
            }
            if (best == 0) return;
            score += best;
        }
        if (song != 0 && !own) return;
        found.push_back({{album, song, score}, int(std::min<qsizetype>(titleWords, 15))});
    }

    struct Document {
        int album, song;
        std::vector<std::pair<QStringList, int>> fields;  // words, and where they were found
        qsizetype titleWords;
    };
    std::vector<Document> documents_;
};

// Many made-up Albums of words that begin one another ("lo", "love", "lovely"), with accents,
// shared between titles, title lines, file names and Album titles, and every one- and
// two-letter query and pairs of words: the index lists what the slow way lists, in its order.
TEST(SearchIndexRanking, TheSameAsLookingAtEveryDocument) {
    const QStringList vocabulary = {"lo", "love", "lovely", "loved", "low", "sun", "sunny", "sundown",
                                    "Sjö", "sjön", "Beyoncé", "be", "bee", "the", "them", "a",
                                    "ab", "abba", "12", "123", "Ørsted", "orb", "don't", "dont"};
    std::mt19937 random(29);
    const auto words = [&](int least, int most) {
        QStringList picked;
        const int count = least + int(random() % unsigned(most - least + 1));
        for (int i = 0; i < count; ++i) picked << vocabulary[int(random() % unsigned(vocabulary.size()))];
        return picked.join(' ');
    };
    std::vector<SlowSearch::Album> albums;
    SearchIndexBuilder builder;
    for (int a = 1; a <= 40; ++a) {
        SlowSearch::Album album{words(1, 3), {}};
        builder.beginAlbum(a, album.title);
        const QString artist = words(1, 2);
        for (int k = 1; k <= 12; ++k) {
            const QString title = words(1, 6);
            const QString file = random() % 2 ? QString("%1 %2").arg(k).arg(title) : words(1, 3);
            SlowSearch::Song song{" " + title, QString("#EXTINF:1,%1 - %2").arg(artist, title),
                                  QString("c:\\m\\%1.mp3").arg(file)};
            builder.addSong(k, song.title, song.titleLine, song.path);
            album.songs.push_back(song);
        }
        albums.push_back(album);
    }
    const SearchIndex index = builder.finish();
    const SlowSearch slow(albums);

    QStringList queries;
    const QString letters = "abdeloøsty1";
    for (QChar c : letters) {
        queries << QString(c);
        for (QChar d : letters) queries << QString(c) + d;
    }
    for (int i = 0; i < 200; ++i) queries << words(2, 3);
    for (const QString& query : queries) {
        for (int limit : {1, kSearchScreenful, 40}) {
            EXPECT_EQ(index.find(query, limit), slow.find(query, limit)) << query.toStdString() << " limit " << limit;
        }
    }
}

}  // namespace
}  // namespace platterix
