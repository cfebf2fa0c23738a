#include "search_folding.h"

#include <algorithm>
#include <array>
#include <vector>

namespace platterix {

namespace {

// Letters that compatibility decomposition leaves whole, after case folding, and the plain
// letters they are searched as.
struct LetterFold {
    char16_t letter;
    QStringView plain;
};
constexpr std::array<LetterFold, 12> kLetterFolds = {{
    {u'\u00DF', u"ss"},  // ß
    {u'\u00E6', u"ae"},  // æ
    {u'\u00F0', u"d"},   // ð
    {u'\u00F8', u"o"},   // ø
    {u'\u00FE', u"th"},  // þ
    {u'\u0111', u"d"},   // đ
    {u'\u0127', u"h"},   // ħ
    {u'\u0131', u"i"},   // ı
    {u'\u0142', u"l"},   // ł
    {u'\u0153', u"oe"},  // œ
    {u'\u0167', u"t"},   // ŧ
    {u'\u014B', u"n"},   // ŋ
}};

const LetterFold* letterFoldOf(char16_t c) {
    const auto found = std::find_if(kLetterFolds.begin(), kLetterFolds.end(),
                                    [c](const LetterFold& fold) { return fold.letter == c; });
    return found == kLetterFolds.end() ? nullptr : &*found;
}

bool isMark(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return true;
        default:
            return false;
    }
}

// The folding of a few characters (a character beyond 16 bits is two), the slow way: the
// compatibility decomposition without its marks, case-folded, then the table above.
QString foldSlowly(QStringView text) {
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString unmarked;
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed[i];
        if (c.isHighSurrogate() && i + 1 < decomposed.size() && decomposed[i + 1].isLowSurrogate()) {
            if (!isMark(QChar::surrogateToUcs4(c, decomposed[i + 1]))) {
                unmarked.append(c);
                unmarked.append(decomposed[i + 1]);
            }
            ++i;
        } else if (!isMark(c.unicode())) {
            unmarked.append(c);
        }
    }
    QString folded;
    for (QChar c : unmarked.toCaseFolded()) {
        if (const LetterFold* fold = letterFoldOf(c.unicode())) {
            folded.append(fold->plain);
        } else {
            folded.append(c);
        }
    }
    return folded;
}

// The folding of every 16-bit character, worked out once (a few milliseconds) the first
// time a text needs it: each character's folding is a piece of one pool of characters (an
// empty one for a mark). Decomposing character by character is the same as decomposing the
// text: only the order of the marks would differ, and they go.
class FoldingTable {
public:
    FoldingTable() : entries_(0x10000, 0) {
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (QChar::isSurrogate(c)) continue;
            const char16_t one = char16_t(c);
            const QString folded = foldSlowly(QStringView(&one, 1));
            entries_[c] = std::uint32_t(folded.size()) << kLengthShift | std::uint32_t(pool_.size());
            pool_.append(folded);
        }
    }

    // What `c` folds to.
    QStringView fold(char16_t c) const {
        const std::uint32_t entry = entries_[c];
        return QStringView(pool_).mid(entry & kOffsetMask, entry >> kLengthShift);
    }

private:
    static constexpr std::uint32_t kLengthShift = 24;
    static constexpr std::uint32_t kOffsetMask = (1u << kLengthShift) - 1;
    std::vector<std::uint32_t> entries_;  // length << 24 | where it begins in the pool
    QString pool_;
};

}  // namespace

namespace search_folding_detail {

QStringView FoldedCharacter(char16_t c) {
    static const FoldingTable everyCharacter;
    return everyCharacter.fold(c);
}

QString FoldedPair(QStringView pair) {
    return foldSlowly(pair);
}

bool IsApostrophe(char16_t c) {
    return c == u'\'' || c == u'\u2019' || c == u'\u02BC';
}

}  // namespace search_folding_detail

QString FoldForSearch(QStringView text) {
    QString folded;
    folded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            folded.append(QChar(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c));
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            folded.append(foldSlowly(text.mid(i, 2)));
            ++i;
        } else {
            folded.append(search_folding_detail::FoldedCharacter(c));
        }
    }
    return folded;
}

QStringList SearchWords(QStringView text) {
    QStringList words;
    SearchWordReader().read(text, [&words](QStringView word, std::size_t) { words.append(word.toString()); });
    return words;
}

}  // namespace platterix
