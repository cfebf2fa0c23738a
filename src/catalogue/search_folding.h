#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace platterix {

// Text as the search compares it: letter case and accents gone ("Beyoncé" and "BEYONCE" both
// become "beyonce", "Sjö" becomes "sjo"). Accents go by Unicode compatibility decomposition,
// dropping the combining marks; the few letters that do not decompose (ø, ł, ß, æ, œ, đ ...)
// go by a table.
QString FoldForSearch(QStringView text);

// Calls `word(QStringView)` for every word of text already folded: the runs of letters and
// digits. Apostrophes inside a word are dropped ("don't" is the word "dont"); every other
// character separates words.
template <typename WordFunction>
void ForEachSearchWord(QStringView folded, WordFunction&& word);

// The folded words of a text, in order (repeats kept).
QStringList SearchWords(QStringView text);

namespace search_folding_detail {
bool IsWordCharacter(char32_t c);
bool IsApostrophe(char16_t c);
}  // namespace search_folding_detail

template <typename WordFunction>
void ForEachSearchWord(QStringView folded, WordFunction&& word) {
    using namespace search_folding_detail;
    QString joined;  // a word that had an apostrophe inside, without it
    qsizetype start = -1;
    bool split = false;  // the current word has an apostrophe to leave out
    const auto finish = [&](qsizetype end) {
        if (start < 0) return;
        if (!split) {
            word(folded.mid(start, end - start));
        } else {
            joined.clear();
            for (qsizetype i = start; i < end; ++i) {
                if (!IsApostrophe(folded[i].unicode())) joined.append(folded[i]);
            }
            word(QStringView(joined));
        }
        start = -1;
        split = false;
    };
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const QChar c = folded[i];
        char32_t point = c.unicode();
        qsizetype units = 1;
        if (c.isHighSurrogate() && i + 1 < folded.size() && folded[i + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(c, folded[i + 1]);
            units = 2;
        }
        if (IsWordCharacter(point)) {
            if (start < 0) start = i;
        } else if (start >= 0 && IsApostrophe(c.unicode()) && i + 1 < folded.size() &&
                   IsWordCharacter(folded[i + 1].unicode())) {
            split = true;  // inside a word: "don't"
        } else {
            finish(i);
        }
        i += units - 1;
    }
    finish(folded.size());
}

}  // namespace platterix
