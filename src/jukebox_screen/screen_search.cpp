/*
 * Ties the search button, search panel and letter-jump strip to a SearchSession, and the session's
 * results to the screen through SearchHooks. Panel signals feed the session, which tells whether
 * its hits changed. showHits() then rebuilds the rows from the session's hits and from covers held
 * by SearchCovers. Its coversReady() signal triggers another showHits() while the panel is open.
 * Picks go through the session, and each HitAction it returns is turned into a hook call. layOut()
 * sets the cover size from the hit list's row height, so it needs to run before covers are useful.
 */
#include "jukebox_screen/screen_search.h"

#include "catalogue/model.h"
#include "catalogue/search_hit_text.h"
#include "catalogue/search_index.h"
#include "jukebox_screen/elements.h"
#include "jukebox_screen/letter_jump_strip.h"
#include "jukebox_screen/search_covers.h"
#include "jukebox_screen/search_hit_list.h"
#include "jukebox_screen/search_layout.h"
#include "jukebox_screen/search_look.h"
#include "jukebox_screen/search_panel.h"
#include "platform/physical_size.h"

#include <QPainter>
#include <QPushButton>

namespace platterix {

namespace {

// A magnifying glass in the screen's yellow, `side` pixels square.
QIcon magnifier(int side) {
    // The background is transparent, and the pen is at least 2 px wide. Example: side 18 gives a 2
    // px pen and a circle of radius 5.4 at (7.2, 7.2). The handle runs from (11.16, 11.16) to
    // (16.2, 16.2).
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(search_look::kYellow, std::max(2.0, side / 9.0), Qt::SolidLine, Qt::RoundCap));
    const double r = side * 0.3;
    p.drawEllipse(QPointF(side * 0.4, side * 0.4), r, r);
    p.drawLine(QPointF(side * 0.62, side * 0.62), QPointF(side * 0.9, side * 0.9));
    return QIcon(picture);
}

}  // namespace

ScreenSearch::ScreenSearch(QWidget& screen, PageScrollBar& pageBar, const SearchIndex& index,
                           const Catalogue& catalogue, const FileSystem& fs, SearchHooks hooks)
    : screen_(screen),
      catalogue_(catalogue),
      index_(index),
      hooks_(std::move(hooks)),
      session_(index),
      button_(new QPushButton(QStringLiteral("Search"), &screen)),
      panel_(new SearchPanel(&screen)),
      letters_(new LetterJumpStrip(&screen)),
      covers_(new SearchCovers(fs, this)) {
    button_->setObjectName(QStringLiteral("SearchButton"));
    button_->setAccessibleName(QStringLiteral("Search"));
    // A text size for the time before the first layOut() resizes the key.
    MakeScreenKey(*button_, 12);
    panel_->setObjectName(QStringLiteral("SearchPanel"));
    panel_->hide();
    letters_->setObjectName(QStringLiteral("LetterJump"));
    letters_->hide();
    // Has the page bar show the button whose lettersPressed signal toggles the strip.
    pageBar.setLettersButton(true);

    connect(button_, &QPushButton::clicked, this, [this] {
        if (panelOpen()) closePanel(); else openPanel();
    });
    connect(&pageBar, &PageScrollBar::lettersPressed, this, [this] { toggleLetters(); });
    connect(letters_, &LetterJumpStrip::letterPicked, this, [this](int bucket) {
        hooks_.activity();
        closeLetters();
        // firstAlbumWithInitial() gives 0 when no Album has that initial, and then no page is
        // turned; the strip closes either way.
        if (const int album = index_.firstAlbumWithInitial(bucket)) hooks_.showPage(PageOfAlbum(album));
    });

    connect(panel_, &SearchPanel::typed, this, [this](const QString& text) {
        hooks_.activity();
        // The list is rebuilt only when the session reports that typing changed it.
        if (session_.type(text)) showHits();
    });
    connect(panel_, &SearchPanel::backspaced, this, [this] {
        hooks_.activity();
        if (session_.backspace()) showHits();
    });
    connect(panel_, &SearchPanel::cleared, this, [this] {
        hooks_.activity();
        if (session_.clear()) showHits();
    });
    connect(panel_, &SearchPanel::closeRequested, this, [this] {
        hooks_.activity();
        closePanel();
    });
    connect(panel_, &SearchPanel::highlightMoved, this, [this](int step) {
        hooks_.activity();
        session_.moveHighlight(step);
        // Redrawn unconditionally so the new highlight shows.
        showHits();
    });
    connect(panel_, &SearchPanel::highlightPicked, this, [this] {
        // With no highlighted row (-1), picking the highlight does nothing.
        if (session_.highlighted() >= 0) pick(session_.highlighted(), HitGesture::Tap);
    });
    connect(&panel_->hitList(), &SearchHitList::picked, this, &ScreenSearch::pick);
    connect(covers_, &SearchCovers::coversReady, this, [this] {
        // Covers that arrive while the panel is closed stay cached and show at the next
        // showHits().
        if (panelOpen()) showHits();
    });
}

ScreenSearch::~ScreenSearch() = default;

void ScreenSearch::layOut(const JukeboxLayout& layout, int touch) {
    // The text size is three fifths of the touch size, at most 20 and at least kMinimumTextPixels.
    // Example: touch 40 gives 24, which is cut to 20.
    const int text = std::max(kMinimumTextPixels, std::min(touch * 3 / 5, 20));
    MakeScreenKey(*button_, text);
    const int icon = text + 2;
    button_->setIconSize(QSize(icon, icon));
    button_->setIcon(magnifier(icon));
    QFont font = button_->font();
    font.setPixelSize(text);
    // The button needs the label's width, plus the icon, plus 1.5 times the text size for padding.
    // Example: with text 20 and icon 22, that is the label's advance + 52.
    const float content = float(QFontMetrics(font).horizontalAdvance(button_->text()) + icon + 3 * text / 2);
    button_->setGeometry(PixelRect(SearchButtonBox(layout, float(touch), content)));

    const LayoutRect wall = AlbumWall(layout);
    panel_->setGeometry(PixelRect(wall));
    panel_->layOut(touch);
    // This is read after panel_->layOut() so that the row reflects the new size. The 4 px leave a
    // margin, and the side is at least 8 px. A changed side makes SearchCovers drop its cached
    // covers at the next request.
    coverSide_ = std::max(8, panel_->hitList().rowRect(0).height() - 4);

    const std::array<LayoutRect, kLetterKeys> keys = LayOutLetterKeys(wall, float(touch));
    QRect strip;
    for (const LayoutRect& key : keys) strip |= PixelRect(key);
    // The strip is the union of all keys, padded by 4 px and then clipped to the album wall.
    strip.adjust(-4, -4, 4, 4);
    letters_->setGeometry(strip.intersected(PixelRect(wall)));
    std::array<QRect, kLetterKeys> places{};
    // Key rectangles are in screen coordinates, and the strip places them relative to its own
    // top-left.
    for (std::size_t i = 0; i < keys.size(); ++i) places[i] = PixelRect(keys[i]).translated(-letters_->pos());
    // The label size is two fifths of the first key's height, at least 10 px.
    letters_->placeKeys(places, std::max(10, places.front().height() * 2 / 5));
    // Redrawn so the covers are asked for again at the new size.
    if (panelOpen()) showHits();
}

void ScreenSearch::openPanel() {
    hooks_.activity();
    // Closing the letters first means the strip and the panel are never open together. The session
    // is opened before showHits() so the panel shows its state.
    closeLetters();
    session_.open();
    showHits();
    panel_->show();
    panel_->raise();
    panel_->setFocus(Qt::OtherFocusReason);
}

void ScreenSearch::closePanel() {
    // Closing an already-closed panel returns early, without reporting activity.
    if (!panel_->isVisible() && !session_.isOpen()) return;
    session_.close();
    panel_->hide();
    hooks_.activity();
}

bool ScreenSearch::panelOpen() const {
    return panel_->isVisible();
}

void ScreenSearch::toggleLetters() {
    hooks_.activity();
    if (letters_->isVisible()) {
        closeLetters();
        return;
    }
    // Opening the strip closes the panel, matching openPanel() closing the strip.
    closePanel();
    std::array<bool, kLetterKeys> available{};
    for (int bucket = 0; bucket < kLetterKeys; ++bucket)
        available[std::size_t(bucket)] = index_.firstAlbumWithInitial(bucket) != 0;
    letters_->setAvailable(available);
    letters_->show();
    letters_->raise();
}

void ScreenSearch::closeLetters() {
    letters_->hide();
}

bool ScreenSearch::takeFocus() {
    if (!panelOpen()) return false;
    panel_->setFocus(Qt::OtherFocusReason);
    return true;
}

// The panel and strip count only while visible.
bool ScreenSearch::covers(QPoint at) const {
    return (panel_->isVisible() && panel_->geometry().contains(at)) ||
           (letters_->isVisible() && letters_->geometry().contains(at));
}

void ScreenSearch::userWentIdle() {
    // Unlike closePanel(), going idle reports no activity to the screen.
    closeLetters();
    if (!panelOpen()) return;
    session_.close();
    panel_->hide();
}

void ScreenSearch::reset() {
    userWentIdle();
    // SearchCovers::clear() also waits for its worker to finish.
    covers_->clear();
}

void ScreenSearch::showHits() {
    const std::vector<SearchHit>& hits = session_.hits();
    QList<int> albums;
    for (const SearchHit& hit : hits) albums.append(hit.album);
    // A cover missing at an index gives value() a null image, and the row then draws the default
    // cover.
    const QList<QImage> covers = covers_->covers(catalogue_, albums, coverSide_);
    QList<SearchHitList::Row> rows;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const SearchHitText text = TextOfHit(catalogue_, hits[i]);
        rows.append({text.title, text.detail, covers.value(qsizetype(i)), hits[i].isAlbum(),
                     session_.isTicked(hits[i])});
    }
    panel_->field().setQuery(session_.query());
    // The empty-list text depends on whether the query has anything besides blanks.
    panel_->hitList().setRows(rows, session_.highlighted(),
                              session_.query().trimmed().isEmpty()
                                  ? QStringLiteral("Type a word of a title, an artist or an album")
                                  : QStringLiteral("Nothing found"));
}

void ScreenSearch::pick(int row, HitGesture gesture) {
    // Rows outside the current hits, such as a stale index from the hit list, are ignored.
    if (row < 0 || row >= int(session_.hits().size())) return;
    // The hit is copied here so the hooks receive the row as it was when picked, whatever
    // session_.pick() does afterwards.
    const SearchHit hit = session_.hits()[std::size_t(row)];
    switch (session_.pick(row, gesture, hooks_.simulatorMode())) {
        case HitAction::TickSong:
            hooks_.tickSong(hit.album, hit.song);
            break;
        case HitAction::OpenAlbum:
            // Opening an Album closes the panel and returns, skipping the refresh and the focus
            // grab below.
            closePanel();
            hooks_.openAlbum(hit.album);
            return;
        case HitAction::QueueAlbum:
            hooks_.queueAlbum(hit.album);
            break;
        case HitAction::Nothing:
            hooks_.activity();
            break;
    }
    // For every other action, the list is redrawn to show new ticks, and the panel keeps the
    // keyboard.
    showHits();
    takeFocus();
}

}  // namespace platterix
