#include "search_index.h"

#include "album_art.h"
#include "model.h"
#include "search_folding.h"
#include "search_index_worker.h"

#include <algorithm>
#include <mutex>
#include <numeric>
#include <optional>
#include <string_view>

namespace platterix {

namespace {

// Points a query word earns where it matches: a whole word before the beginning of one, and
// the shown title before the title line, the file name and the Album's title.
constexpr int kWholeWord = 0;
constexpr int kWordBeginning = 1;
constexpr int kWordPoints[2][4] = {
    // Title, TitleLine, FileName, AlbumTitle
    {8, 7, 6, 5},  // whole word
    {4, 3, 2, 1},  // beginning of a word
};

// Titles of this many words or more rank alike: the count fits the order of the postings.
constexpr int kMostTitleWords = 15;

// Entries of the word and document tables: a number and a field in its two low bits.
constexpr std::uint32_t kFieldBits = 2;
constexpr std::uint32_t kFieldMask = (1u << kFieldBits) - 1;
constexpr std::uint32_t entry(std::uint32_t number, SearchField field) {
    return number << kFieldBits | static_cast<std::uint32_t>(field);
}
constexpr std::uint32_t numberOf(std::uint32_t entry) {
    return entry >> kFieldBits;
}
constexpr SearchField fieldOf(std::uint32_t entry) {
    return static_cast<SearchField>(entry & kFieldMask);
}

std::u16string_view unitsOf(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The text of a title line that names the song: an extended M3U line's directive and length
// ("#EXTINF:180,") are no words of it.
QStringView titleLineText(QStringView line) {
    if (!line.startsWith(u"#EXTINF", Qt::CaseInsensitive)) return line;
    const qsizetype comma = line.indexOf(u',');
    return comma < 0 ? QStringView() : line.mid(comma + 1);
}

// A song path's file name without its extension (one look from the end).
QStringView fileNameOf(QStringView path) {
    qsizetype start = path.size();
    qsizetype dot = -1;
    while (start > 0 && path[start - 1] != u'\\' && path[start - 1] != u'/') {
        --start;
        if (dot < 0 && path[start] == u'.') dot = start;
    }
    return dot > start ? path.mid(start, dot - start) : path.mid(start);
}

// A title without the blanks its cut left in front.
QStringView trimmedFront(QStringView text) {
    qsizetype first = 0;
    while (first < text.size() && text[first] == u' ') ++first;
    return text.mid(first);
}

}  // namespace

struct SearchIndex::Tables {
    struct Document {
        std::uint16_t album;
        std::uint16_t song;       // 0: the Album itself
        std::uint8_t titleWords;  // words of its title, up to kMostTitleWords: fewer is closer
    };

    QString words;                             // the distinct words one after another, sorted
    std::vector<std::uint32_t> wordStart;      // word w: words[wordStart[w], wordStart[w + 1])
    std::vector<std::uint32_t> postingStart;   // word w: postings[postingStart[w], ...[w + 1])
    std::vector<std::uint32_t> postings;       // entry(document, field), by document
    std::vector<std::uint32_t> documentStart;  // document d: documentWords[documentStart[d], ...)
    std::vector<std::uint32_t> documentWords;  // entry(word, field), each word once
    std::vector<Document> documents;
    std::array<int, kInitialBuckets> firstAlbum{};

    std::uint32_t wordCount() const { return static_cast<std::uint32_t>(wordStart.size()) - 1; }
    std::u16string_view word(std::uint32_t w) const {
        return unitsOf(QStringView(words).mid(wordStart[w], wordStart[w + 1] - wordStart[w]));
    }
};

namespace {

// One word of a query: the words of the index that begin with it, [first, last), and the
// one that is the whole word (or none).
struct Term {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::int64_t whole = -1;
    std::uint32_t postings = 0;  // postings of the words in the range
};

int pointsOf(std::uint32_t word, SearchField field, const Term& term) {
    const int kind = static_cast<std::int64_t>(word) == term.whole ? kWholeWord : kWordBeginning;
    return kWordPoints[kind][static_cast<int>(field)];
}

// A hit as it is ranked.
struct Ranked {
    SearchHit hit;
    int titleWords;
};

// Hits in the order of the list: more points first, then a title with fewer other words
// ("Halo" before "Halo (Live)"), then Albums, then Catalogue order.
bool better(const Ranked& a, const Ranked& b) {
    if (a.hit.score != b.hit.score) return a.hit.score > b.hit.score;
    if (a.titleWords != b.titleWords) return a.titleWords < b.titleWords;
    if (a.hit.isAlbum() != b.hit.isAlbum()) return a.hit.isAlbum();
    if (a.hit.album != b.hit.album) return a.hit.album < b.hit.album;
    return a.hit.song < b.hit.song;
}

}  // namespace

struct SearchIndex::Built {
    std::mutex mutex;  // uses from several threads wait for the same worker
    std::unique_ptr<Tables> tables;
    std::unique_ptr<SearchIndexWorker> worker;
};

SearchIndex SearchIndex::BeingBuilt(std::unique_ptr<SearchIndexWorker> worker) {
    SearchIndex index;
    index.built_ = std::make_unique<Built>();
    index.built_->worker = std::move(worker);
    return index;
}

const SearchIndex::Tables* SearchIndex::tables() const {
    if (!built_) return nullptr;
    const std::lock_guard lock(built_->mutex);
    if (built_->worker) {
        built_->tables = built_->worker->takeIndex().releaseTables();
        built_->worker.reset();
    }
    return built_->tables.get();
}

std::unique_ptr<SearchIndex::Tables> SearchIndex::releaseTables() {
    if (!tables()) return nullptr;
    return std::move(built_->tables);
}

SearchIndex::SearchIndex() = default;
SearchIndex::SearchIndex(SearchIndex&&) noexcept = default;
SearchIndex& SearchIndex::operator=(SearchIndex&&) noexcept = default;
SearchIndex::~SearchIndex() = default;

int SearchIndex::documentCount() const {
    const Tables* t = tables();
    return t ? static_cast<int>(t->documents.size()) : 0;
}

int SearchIndex::wordCount() const {
    const Tables* t = tables();
    return t ? static_cast<int>(t->wordCount()) : 0;
}

std::size_t SearchIndex::memoryBytes() const {
    if (!tables()) return 0;
    const Tables& t = *tables();
    const auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return sizeof(Tables) + static_cast<std::size_t>(t.words.capacity()) * sizeof(QChar) +
           bytes(t.wordStart) + bytes(t.postingStart) + bytes(t.postings) +
           bytes(t.documentStart) + bytes(t.documentWords) + bytes(t.documents);
}

int SearchIndex::firstAlbumWithInitial(int bucket) const {
    const Tables* t = tables();
    if (!t || bucket < 0 || bucket >= kInitialBuckets) return 0;
    return t->firstAlbum[static_cast<std::size_t>(bucket)];
}

int SearchIndex::InitialBucketOf(QStringView title) {
    // Folding a whole title for its first letter would cost a long title dearly.
    const QString folded = FoldForSearch(title.left(8));
    const char16_t first = folded.isEmpty() ? u'#' : folded.front().unicode();
    return first >= u'a' && first <= u'z' ? first - u'a' : kOtherInitial;
}

namespace {

// The words of a query, each once (at most kMaxSearchQueryWords), with the words of the index
// that begin with them; none at all when one of them begins no word.
std::vector<Term> termsOf(const SearchIndex::Tables& t, QStringView query) {
    std::vector<Term> terms;
    std::vector<QString> seen;
    bool nothing = false;
    SearchWordReader().read(query.left(kMaxSearchQueryLength), [&](QStringView word, std::size_t) {
        if (static_cast<int>(seen.size()) >= kMaxSearchQueryWords) return;
        if (std::find(seen.begin(), seen.end(), word) != seen.end()) return;
        seen.push_back(word.toString());
        const std::u16string_view wanted = unitsOf(word);
        Term term;
        std::uint32_t low = 0, high = t.wordCount();
        while (low < high) {  // the first word not before the query's word
            const std::uint32_t middle = low + (high - low) / 2;
            if (t.word(middle) < wanted) low = middle + 1; else high = middle;
        }
        term.first = low;
        if (low < t.wordCount() && t.word(low) == wanted) term.whole = low;
        high = t.wordCount();
        while (low < high) {  // the first word after those that begin with it
            const std::uint32_t middle = low + (high - low) / 2;
            if (t.word(middle).substr(0, wanted.size()) == wanted) low = middle + 1; else high = middle;
        }
        term.last = low;
        term.postings = t.postingStart[term.last] - t.postingStart[term.first];
        if (term.postings == 0) nothing = true;
        terms.push_back(term);
    });
    if (nothing) terms.clear();
    return terms;
}

Ranked rankedAt(const SearchIndex::Tables& t, std::uint32_t posting, std::uint32_t word, const Term& term) {
    const std::uint32_t document = numberOf(t.postings[posting]);
    const SearchIndex::Tables::Document& d = t.documents[document];
    return {{d.album, d.song, pointsOf(word, fieldOf(t.postings[posting]), term)}, d.titleWords};
}

// What a document's words give a query: the points of each of its words (the best place
// each is found), or nothing when one is not found, or a song is found by its Album's title
// alone.
std::optional<int> pointsFor(const SearchIndex::Tables& t, std::uint32_t document,
                             const std::vector<Term>& terms) {
    int total = 0;
    bool own = t.documents[document].song == 0;  // an Album's title is its own
    for (const Term& term : terms) {
        int best = 0;
        for (std::uint32_t k = t.documentStart[document]; k < t.documentStart[document + 1]; ++k) {
            const std::uint32_t word = numberOf(t.documentWords[k]);
            if (word < term.first || word >= term.last) continue;
            const SearchField field = fieldOf(t.documentWords[k]);
            best = std::max(best, pointsOf(word, field, term));
            own = own || field != SearchField::AlbumTitle;
        }
        if (best == 0) return std::nullopt;
        total += best;
    }
    if (!own) return std::nullopt;
    return total;
}

// The most points a term can give a document.
int mostPointsOf(const Term& term) {
    return kWordPoints[term.whole >= 0 ? kWholeWord : kWordBeginning][0];
}

// The hits of a query, best first, looking at hardly more documents than hits. Each word's
// postings are kept in the order of the list (its field, the fewer title words, Albums first,
// Catalogue order), so merging the lists of the words that the rarest query word begins
// gives its documents best first, each first where it counts most. Each is scored with its
// own words; once not even the most the other query words could add would put a document
// into the list, none after it would either. The first keystroke, one letter that begins a
// good part of all words, costs no more than a long word.
std::vector<SearchHit> mergedHits(const SearchIndex::Tables& t, std::vector<Term> terms, int limit) {
    std::sort(terms.begin(), terms.end(),
              [](const Term& a, const Term& b) { return a.postings < b.postings; });
    const Term& rarest = terms.front();
    int others = 0;
    for (std::size_t i = 1; i < terms.size(); ++i) others += mostPointsOf(terms[i]);

    struct Cursor {
        std::uint32_t at;
        std::uint32_t end;
        std::uint32_t word;
        Ranked rank;
    };
    const auto worse = [](const Cursor& a, const Cursor& b) { return better(b.rank, a.rank); };
    std::vector<Cursor> cursors;
    cursors.reserve(rarest.last - rarest.first);
    for (std::uint32_t w = rarest.first; w < rarest.last; ++w) {
        const std::uint32_t at = t.postingStart[w];
        if (at < t.postingStart[w + 1])
            cursors.push_back({at, t.postingStart[w + 1], w, rankedAt(t, at, w, rarest)});
    }
    std::make_heap(cursors.begin(), cursors.end(), worse);

    std::vector<Ranked> best;  // a heap, the worst on top
    std::vector<bool> seen(t.documents.size());  // a bit a document: cheaper than a hash set
    while (!cursors.empty()) {
        std::pop_heap(cursors.begin(), cursors.end(), worse);
        Cursor& next = cursors.back();
        if (static_cast<int>(best.size()) == limit) {
            Ranked most = next.rank;
            most.hit.score += others;
            if (!better(most, best.front())) break;
        }
        const std::uint32_t document = numberOf(t.postings[next.at]);
        if (!seen[document]) {
            seen[document] = true;
            if (const std::optional<int> points = pointsFor(t, document, terms)) {
                Ranked hit = next.rank;
                hit.hit.score = *points;
                if (static_cast<int>(best.size()) == limit) {
                    if (better(hit, best.front())) {
                        std::pop_heap(best.begin(), best.end(), better);
                        best.back() = hit;
                        std::push_heap(best.begin(), best.end(), better);
                    }
                } else {
                    best.push_back(hit);
                    std::push_heap(best.begin(), best.end(), better);
                }
            }
        }
        if (++next.at < next.end) {
            next.rank = rankedAt(t, next.at, next.word, rarest);
            std::push_heap(cursors.begin(), cursors.end(), worse);
        } else {
            cursors.pop_back();
        }
    }
    std::sort_heap(best.begin(), best.end(), better);
    std::vector<SearchHit> hits;
    for (const Ranked& r : best) hits.push_back(r.hit);
    return hits;
}

}  // namespace

std::vector<SearchHit> SearchIndex::find(QStringView query, int limit) const {
    const Tables* t = tables();
    if (limit <= 0 || !t || t->documents.empty()) return {};
    const std::vector<Term> terms = termsOf(*t, query);
    if (terms.empty()) return {};
    return mergedHits(*t, terms, limit);
}

// --- Building ---------------------------------------------------------------------------

// The distinct words met so far, each with a number in the order it was first met.
struct SearchIndexBuilder::Words {
    std::vector<char16_t> chars;
    std::vector<std::uint32_t> start{0};  // word i: chars[start[i], start[i + 1])
    std::vector<std::size_t> hashes;
    std::vector<std::uint32_t> buckets;  // open addressing: word + 1, 0 for a free slot

    std::uint32_t count() const { return static_cast<std::uint32_t>(hashes.size()); }
    std::u16string_view at(std::uint32_t w) const {
        return {chars.data() + start[w], start[w + 1] - start[w]};
    }

    std::uint32_t intern(std::u16string_view word, std::size_t hash) {
        if ((count() + 1) * 2 > buckets.size()) grow();
        const std::size_t mask = buckets.size() - 1;
        std::size_t slot = hash & mask;
        for (; buckets[slot] != 0; slot = (slot + 1) & mask) {
            const std::uint32_t w = buckets[slot] - 1;
            if (hashes[w] == hash && at(w) == word) return w;
        }
        const std::uint32_t w = count();
        chars.insert(chars.end(), word.begin(), word.end());
        start.push_back(static_cast<std::uint32_t>(chars.size()));
        hashes.push_back(hash);
        buckets[slot] = w + 1;
        return w;
    }

    void grow() {
        std::vector<std::uint32_t> larger(std::max<std::size_t>(1024, buckets.size() * 2), 0);
        const std::size_t mask = larger.size() - 1;
        for (std::uint32_t w = 0; w < count(); ++w) {
            std::size_t slot = hashes[w] & mask;
            while (larger[slot] != 0) slot = (slot + 1) & mask;
            larger[slot] = w + 1;
        }
        buckets.swap(larger);
    }
};

SearchIndexBuilder::SearchIndexBuilder()
    : words_(std::make_unique<Words>()), tables_(std::make_unique<SearchIndex::Tables>()) {
    tables_->documentStart.push_back(0);
}

SearchIndexBuilder::~SearchIndexBuilder() = default;

void SearchIndexBuilder::take(std::uint32_t word, SearchField field) {
    // Each word once a document, where it counts most: the fields come best first.
    if (word >= seenIn_.size()) {
        seenIn_.resize(word + 1, 0);
        postingsOf_.resize(word + 1);
    }
    if (seenIn_[word] == documentMark_) return;
    seenIn_[word] = documentMark_;
    tables_->documentWords.push_back(entry(word, field));
    // The document being added is the next one.
    postingsOf_[word].push_back(entry(static_cast<std::uint32_t>(tables_->documents.size()), field));
}

int SearchIndexBuilder::collect(QStringView text, SearchField field, std::vector<std::uint32_t>* words) {
    int count = 0;
    reader_.read(text, [&](QStringView word, std::size_t hash) {
        const std::uint32_t w = words_->intern(unitsOf(word), hash);
        if (words) words->push_back(w);
        take(w, field);
        ++count;
    });
    return count;
}

void SearchIndexBuilder::endDocument(int album, int song, int titleWords) {
    tables_->documentStart.push_back(static_cast<std::uint32_t>(tables_->documentWords.size()));
    tables_->documents.push_back({static_cast<std::uint16_t>(album), static_cast<std::uint16_t>(song),
                                  static_cast<std::uint8_t>(std::min(titleWords, kMostTitleWords))});
    ++documentMark_;
}

void SearchIndexBuilder::beginAlbum(int album, QStringView albumTitle) {
    albumTitleWords_.clear();
    const int titleWords = collect(albumTitle, SearchField::Title, &albumTitleWords_);
    endDocument(album, 0, titleWords);
    lineStart_.clear();
    lineStartWords_.clear();
    int& first = tables_->firstAlbum[static_cast<std::size_t>(SearchIndex::InitialBucketOf(albumTitle))];
    if (first == 0 || album < first) first = album;
}

void SearchIndexBuilder::addSong(int song, QStringView title, QStringView titleLine,
                                 QStringView path) {
    if (path.isEmpty() || tables_->documents.empty()) return;
    const int album = tables_->documents.back().album;
    const int titleWords = collect(title, SearchField::Title);
    // The title line mostly ends with the title shown (what follows its dash): only the part
    // before, often the same artist song after song, is new.
    QStringView line = titleLineText(titleLine);
    if (!title.isEmpty() && line.endsWith(title)) line.chop(title.size());
    if (line != lineStart_) {
        lineStart_ = line.toString();
        lineStartWords_.clear();
        collect(line, SearchField::TitleLine, &lineStartWords_);
    } else {
        for (std::uint32_t w : lineStartWords_) take(w, SearchField::TitleLine);
    }
    // A file name mostly ends with the title too ("07 Here Comes the Sun"): its words are
    // taken already, and a title's word counts for more than a file name's.
    QStringView name = fileNameOf(path);
    const QStringView shown = trimmedFront(title);
    if (!shown.isEmpty() && name.endsWith(shown)) name.chop(shown.size());
    collect(name, SearchField::FileName);
    for (std::uint32_t w : albumTitleWords_) take(w, SearchField::AlbumTitle);
    endDocument(album, song, titleWords);
}

void SearchIndexBuilder::addAlbum(const Catalogue& catalogue, int album,
                                  const QStringList& writtenTitles) {
    beginAlbum(album, AlbumTitleOf(catalogue.AlbumPaths[album]));
    for (int k = 1; k <= catalogue.songCount(album); ++k) {
        const QString& title = catalogue.songTitle(album, k);
        addSong(k, title, k - 1 < writtenTitles.size() ? QStringView(writtenTitles[k - 1]) : title,
                catalogue.songPath(album, k));
    }
}

SearchIndex SearchIndexBuilder::finish() {
    SearchIndex::Tables& t = *tables_;
    const Words& words = *words_;
    const std::uint32_t count = words.count();

    // The words in order, and each word's number in that order.
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&words](std::uint32_t a, std::uint32_t b) { return words.at(a) < words.at(b); });
    std::vector<std::uint32_t> rank(count);
    t.wordStart.reserve(count + 1);
    t.words.reserve(static_cast<qsizetype>(words.chars.size()));
    for (std::uint32_t r = 0; r < count; ++r) {
        rank[order[r]] = r;
        t.wordStart.push_back(static_cast<std::uint32_t>(t.words.size()));
        const std::u16string_view w = words.at(order[r]);
        t.words.append(QStringView(w.data(), qsizetype(w.size())));
    }
    t.wordStart.push_back(static_cast<std::uint32_t>(t.words.size()));

    // Each word's postings (gathered in document order as the documents came) one after
    // another in the words' order, and the documents' words by the words' new numbers.
    t.postingStart.reserve(count + 1);
    t.postings.reserve(t.documentWords.size());
    // Each word's postings in the order of the list (SearchIndex::find merges them so): by
    // field, then the fewer title words, then Albums first; document order within that.
    const auto keyOf = [&t](std::uint32_t posting) {
        const SearchIndex::Tables::Document& d = t.documents[numberOf(posting)];
        return (static_cast<int>(fieldOf(posting)) * (kMostTitleWords + 1) + d.titleWords) * 2 +
               (d.song != 0 ? 1 : 0);
    };
    constexpr int kKeys = 4 * (kMostTitleWords + 1) * 2;
    std::array<std::uint32_t, kKeys + 1> counts{};
    for (std::uint32_t r = 0; r < count; ++r) {
        const std::size_t start = t.postings.size();
        t.postingStart.push_back(static_cast<std::uint32_t>(start));
        std::vector<std::uint32_t>& postings = postingsOf_[order[r]];
        if (postings.size() < 64) {  // most words: a few postings
            std::stable_sort(postings.begin(), postings.end(),
                             [&](std::uint32_t a, std::uint32_t b) { return keyOf(a) < keyOf(b); });
            t.postings.insert(t.postings.end(), postings.begin(), postings.end());
        } else {  // a counting sort, which keeps the document order
            counts.fill(0);
            for (std::uint32_t e : postings) ++counts[std::size_t(keyOf(e)) + 1];
            std::partial_sum(counts.begin(), counts.end(), counts.begin());
            t.postings.resize(start + postings.size());
            for (std::uint32_t e : postings) t.postings[start + counts[std::size_t(keyOf(e))]++] = e;
        }
        postings = {};
    }
    t.postingStart.push_back(static_cast<std::uint32_t>(t.postings.size()));
    for (std::uint32_t& e : t.documentWords) e = entry(rank[numberOf(e)], fieldOf(e));
    // The document words keep their room: copying them to fit would cost as much as their
    // postings (and the memory counted is what they hold).
    t.documentStart.shrink_to_fit();
    t.documents.shrink_to_fit();
    t.words.squeeze();

    SearchIndex index;
    index.built_ = std::make_unique<SearchIndex::Built>();
    index.built_->tables = std::move(tables_);
    words_ = std::make_unique<Words>();
    albumTitleWords_.clear();
    lineStart_.clear();
    lineStartWords_.clear();
    seenIn_ = {};
    postingsOf_ = {};
    documentMark_ = 1;
    tables_ = std::make_unique<SearchIndex::Tables>();
    tables_->documentStart.push_back(0);
    return index;
}

}  // namespace platterix
