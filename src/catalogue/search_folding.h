#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <cstdint>

namespace platterix {

// Text as the search compares it: letter case and accents gone ("Beyoncé" and "BEYONCE" both
// become "beyonce", "Sjö" becomes "sjo"). Accents go by Unicode compatibility decomposition,
// dropping the combining marks; the few letters that do not decompose (ø, ł, ß, æ, œ, đ ...)
// go by a table.
QString FoldForSearch(QStringView text);

// Words are compared up to this many characters: a longer one is cut there.
inline constexpr qsizetype kMaxSearchWordLength = 64;

// Reads the words of texts as the search compares them: the text folded as FoldForSearch
// does, then cut into runs of letters and digits; an apostrophe inside a word is dropped
// ("don't" is the word "dont") and every other character separates words. The index and the
// queries read their words with it, so both cut texts the same way. One pass over the text,
// with nothing allocated for plain ones: a RELOAD reads every title with it.
class SearchWordReader {
public:
    // Calls `word(QStringView word, std::size_t hash)` for each word of `text`, in order.
    template <typename WordFunction>
    void read(QStringView text, WordFunction&& word);

private:
    static constexpr std::uint64_t kHashStart = 14695981039346656037ull;  // FNV-1a
    static constexpr std::uint64_t kHashStep = 1099511628211ull;

    static bool isAsciiWordCharacter(char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    }
    // A character of a folded piece; `next` is the one after it in the piece (0 at its end).
    template <typename WordFunction>
    void takeFolded(char16_t c, char16_t next, WordFunction& word);
    void append(char16_t c) {
        if (length_ == kMaxSearchWordLength) return;
        word_[length_++] = c;
        hash_ = (hash_ ^ c) * kHashStep;
    }
    template <typename WordFunction>
    void endWord(WordFunction& word) {
        if (length_ > 0) word(QStringView(word_, length_), std::size_t(hash_));
        length_ = 0;
        hash_ = kHashStart;
        apostrophe_ = false;
    }

    char16_t word_[kMaxSearchWordLength];
    qsizetype length_ = 0;
    std::uint64_t hash_ = kHashStart;
    bool apostrophe_ = false;  // an apostrophe after the word so far, dropped if letters follow
};

// The folded words of a text, in order (repeats kept).
QStringList SearchWords(QStringView text);

namespace search_folding_detail {
// What a 16-bit character folds to (nothing for a combining mark); from a table worked out
// the first time it is needed.
QStringView FoldedCharacter(char16_t c);
// What a character beyond 16 bits (a surrogate pair) folds to.
QString FoldedPair(QStringView pair);
bool IsApostrophe(char16_t c);
}  // namespace search_folding_detail

template <typename WordFunction>
void SearchWordReader::takeFolded(char16_t c, char16_t next, WordFunction& word) {
    using namespace search_folding_detail;
    bool letter = false;
    if (c < 0x80) {
        letter = isAsciiWordCharacter(c);
    } else if (QChar::isHighSurrogate(c) && QChar::isLowSurrogate(next)) {
        letter = QChar::isLetterOrNumber(QChar::surrogateToUcs4(c, next));
    } else if (QChar::isLowSurrogate(c)) {
        letter = length_ > 0 && QChar::isHighSurrogate(word_[length_ - 1]);  // the pair's second half
    } else {
        letter = QChar::isLetterOrNumber(char32_t(c));
    }
    if (letter) {
        apostrophe_ = false;
        append(c);
    } else if (length_ > 0 && !apostrophe_ && IsApostrophe(c)) {
        apostrophe_ = true;
    } else {
        endWord(word);
    }
}

template <typename WordFunction>
void SearchWordReader::read(QStringView text, WordFunction&& word) {
    using namespace search_folding_detail;
    length_ = 0;
    hash_ = kHashStart;
    apostrophe_ = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {  // nearly every title: plain letters
            const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
            if (isAsciiWordCharacter(lower)) {
                apostrophe_ = false;
                append(lower);
            } else {
                takeFolded(lower, 0, word);
            }
            continue;
        }
        QString pair;
        QStringView piece;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            pair = FoldedPair(text.mid(i, 2));
            piece = pair;
            ++i;
        } else {
            piece = FoldedCharacter(c);
        }
        for (qsizetype k = 0; k < piece.size(); ++k) {
            takeFolded(piece[k].unicode(), k + 1 < piece.size() ? piece[k + 1].unicode() : 0, word);
        }
    }
    endWord(word);
}

}  // namespace platterix
