#include "search_folding.h"

#include <algorithm>
#include <array>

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

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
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

}  // namespace

namespace search_folding_detail {

bool IsWordCharacter(char32_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    return QChar::isLetterOrNumber(c);
}

bool IsApostrophe(char16_t c) {
    return c == u'\'' || c == u'\u2019' || c == u'\u02BC';
}

}  // namespace search_folding_detail

QString FoldForSearch(QStringView text) {
    if (isAscii(text)) {  // nearly every title: no decomposition needed
        QString folded(text.size(), Qt::Uninitialized);
        QChar* out = folded.data();
        for (QChar c : text) {
            const char16_t u = c.unicode();
            *out++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u);
        }
        return folded;
    }
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString unmarked;
    unmarked.reserve(decomposed.size());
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
    const QString lower = unmarked.toCaseFolded();
    QString folded;
    folded.reserve(lower.size());
    for (QChar c : lower) {
        if (const LetterFold* fold = letterFoldOf(c.unicode())) {
            folded.append(fold->plain);
        } else {
            folded.append(c);
        }
    }
    return folded;
}

QStringList SearchWords(QStringView text) {
    QStringList words;
    ForEachSearchWord(FoldForSearch(text), [&words](QStringView word) { words.append(word.toString()); });
    return words;
}

}  // namespace platterix
