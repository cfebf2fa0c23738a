#pragma once

#include "search_folding.h"

#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platterix {

class Catalogue;
class SearchIndexWorker;

// Most hits one search gives: what the jukebox screen lists at once.
inline constexpr int kSearchScreenful = 8;
// A query is looked at up to this many characters, and up to this many of its words.
inline constexpr int kMaxSearchQueryLength = 64;
inline constexpr int kMaxSearchQueryWords = 8;
// Album titles by their first letter: a to z, then one bucket ("#") for everything else.
inline constexpr int kInitialBuckets = 27;
inline constexpr int kOtherInitial = 26;

// One hit of a search: a song of an Album, or the Album itself.
struct SearchHit {
    int album = 0;  // Album number (1-based)
    int song = 0;   // song k of the Album (1-based); 0 for the Album itself
    int score = 0;  // higher is better

    bool isAlbum() const { return song == 0; }
    bool operator==(const SearchHit&) const = default;
};

// Where a song's word was found, best place first. An Album's own title counts as its Title.
enum class SearchField : std::uint8_t { Title, TitleLine, FileName, AlbumTitle };

// The words of every song and Album of the Catalogue, for finding them as they are typed.
// Built by RELOAD from the lines it has just read (SearchIndexBuilder), dropped by the next
// one; never changed in between, so any number of threads may search it at once.
//
// A query finds a song when each of its words (folded as FoldForSearch does, in any order)
// is a word, or the beginning of a word, of the song's title as the screen shows it, of its
// title line as written, of its file name or of its Album's title, at least one of them in
// the song's own texts. It finds an Album when each word is in the Album's title. Hits are
// ranked by the points of their words (kWordPoints in search_index.cpp: whole words before
// beginnings, the title before the title line, the file name and the Album's title), then
// by the fewer words of their titles (the closer match), then Albums before songs, then in
// Catalogue order.
class SearchIndex {
public:
    SearchIndex();
    SearchIndex(SearchIndex&&) noexcept;
    SearchIndex& operator=(SearchIndex&&) noexcept;
    ~SearchIndex();

    // The best `limit` hits for a query, best first; none for a query without words.
    std::vector<SearchHit> find(QStringView query, int limit = kSearchScreenful) const;

    // The first Album whose title begins with the letter of `bucket` (0 = "a" .. 25 = "z",
    // 26 = anything else); 0 when no Album does.
    int firstAlbumWithInitial(int bucket) const;
    // The bucket of a title's first letter, accents and letter case aside.
    static int InitialBucketOf(QStringView title);

    int documentCount() const;  // songs and Albums
    int wordCount() const;      // distinct words
    // The memory the index holds, in bytes.
    std::size_t memoryBytes() const;

    // An index whose tables a worker is still building (the loading loop has handed it every
    // Album): the first use waits for them.
    static SearchIndex BeingBuilt(std::unique_ptr<SearchIndexWorker> worker);

    struct Tables;  // the index's tables (search_index.cpp)

private:
    friend class SearchIndexBuilder;
    friend class SearchIndexWorker;
    struct Built;
    // The tables, once the worker building them (if any) is done; none for an empty index.
    const Tables* tables() const;
    // The tables, given up (for the worker that built them).
    std::unique_ptr<Tables> releaseTables();

    std::unique_ptr<Built> built_;
};

// Builds a SearchIndex Album by Album, in Album order, as the loading loop reads them.
class SearchIndexBuilder {
public:
    SearchIndexBuilder();
    ~SearchIndexBuilder();
    SearchIndexBuilder(const SearchIndexBuilder&) = delete;
    SearchIndexBuilder& operator=(const SearchIndexBuilder&) = delete;

    // Album `album` of the Catalogue, just loaded; `writtenTitles` holds the title line of
    // song k as the playlist wrote it at k - 1 (the shown title stands in past its end).
    void addAlbum(const Catalogue& catalogue, int album, const QStringList& writtenTitles);

    // The same from its texts: the Album, then its songs (k = 1, 2, ...). A song without a
    // path is not added: there is nothing to play.
    void beginAlbum(int album, QStringView albumTitle);
    void addSong(int song, QStringView title, QStringView titleLine, QStringView path);

    // The index of everything added; the builder starts empty again.
    SearchIndex finish();

private:
    struct Words;
    // The words of a text, folded, to the document being added (and to `words`); returns
    // how many there were.
    int collect(QStringView text, SearchField field, std::vector<std::uint32_t>* words = nullptr);
    void take(std::uint32_t word, SearchField field);
    void endDocument(int album, int song, int titleWords);

    std::unique_ptr<Words> words_;
    std::unique_ptr<SearchIndex::Tables> tables_;
    SearchWordReader reader_;
    std::vector<std::uint32_t> albumTitleWords_;  // of the Album begun last
    QString lineStart_;                           // the title line before the title, last song
    std::vector<std::uint32_t> lineStartWords_;   // and its words
    std::vector<std::uint32_t> seenIn_;           // per word: the document that took it last
    std::vector<std::vector<std::uint32_t>> postingsOf_;  // per word: entry(document, field)
    std::uint32_t documentMark_ = 1;              // the document being added, counted from 1
};

}  // namespace platterix
