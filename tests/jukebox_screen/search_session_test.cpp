#include "jukebox_screen/search_session.h"

#include "catalogue/model.h"
#include "jukebox_screen/playback.h"
#include "recording_screen_effects.h"

#include <gtest/gtest.h>

#include <memory>

namespace platterix {
namespace {

using testing::RecordingScreenEffects;

class NoRandom : public RandomSource {
public:
    double draw() override { return 0; }
};

// Two Albums as a load leaves them, "c:\m\Road.m3u" (songs "Come Together", "Something",
// "Sun King") and "c:\m\Sun.m3u" (forty songs "Sun 1" .. "Sun 40"), and their index.
class SearchSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        addAlbum(1, "Road", {"Come Together", "Something", "Sun King"});
        QStringList many;
        for (int k = 1; k <= 40; ++k) many << QString("Sun %1").arg(k);
        addAlbum(2, "Sun", many);
        SearchIndexBuilder builder;
        for (int album = 1; album <= 2; ++album) builder.addAlbum(*catalogue, album, {});
        index = builder.finish();
    }

    void addAlbum(int album, const QString& name, const QStringList& titles) {
        catalogue->AlbumPaths[std::size_t(album)] = "c:\\m\\" + name + ".m3u";
        for (int k = 1; k <= titles.size(); ++k) {
            catalogue->AlbumLines(album, 2 * k) = " " + titles[k - 1];
            catalogue->AlbumLines(album, 2 * k + 1) = QString("c:\\m\\%1\\%2.mp3").arg(name).arg(k);
        }
        catalogue->AlbumLineCounts[std::size_t(album)] = std::uint8_t(2 * titles.size() + 1);
        catalogue->AlbumCount = std::int16_t(album);
    }

    // Picks row `row` as the screen does: the session decides, the song is ticked.
    HitAction pickAndTick(int row) {
        const HitAction action = session.pick(row, HitGesture::Tap, true);
        if (action == HitAction::TickSong) {
            const SearchHit& hit = session.hits()[std::size_t(row)];
            TickFoundSong(playback, hit.album, hit.song);
        }
        return action;
    }

    std::unique_ptr<Catalogue> catalogue = std::make_unique<Catalogue>();
    SearchIndex index;
    SearchSession session{index};
    ScreenState state;
    PlayQueue queue;
    PlayerWatch watch;
    RecordingScreenEffects effects;
    NoRandom random;
    Playback playback{state, queue, watch, *catalogue, effects, random};
};

TEST_F(SearchSessionTest, TypingTakesLettersDigitsAndBlanksUpToTheBound) {
    session.open();
    EXPECT_FALSE(session.type(u"!?\t\n\x1b"));  // nothing it takes
    EXPECT_TRUE(session.hits().empty());
    EXPECT_TRUE(session.type(u"Co"));
    EXPECT_EQ(session.query(), "Co");
    EXPECT_EQ(session.hits().front(), (SearchHit{1, 1, 4}));
    EXPECT_TRUE(session.type(u"me,"));  // the comma is left out
    EXPECT_EQ(session.query(), "Come");
    EXPECT_EQ(session.hits().front(), (SearchHit{1, 1, 8}));
    EXPECT_TRUE(session.backspace());
    EXPECT_EQ(session.query(), "Com");
    EXPECT_TRUE(session.clear());
    EXPECT_TRUE(session.query().isEmpty() && session.hits().empty());
    EXPECT_FALSE(session.backspace());
    EXPECT_FALSE(session.clear());

    // However much is typed, the query stops at its bound; accented letters count as letters.
    EXPECT_TRUE(session.type(QString(200, u'é')));
    EXPECT_EQ(session.query().size(), kMaxSearchQueryLength);
    EXPECT_FALSE(session.type(u"x"));
    session.close();
    EXPECT_TRUE(session.query().isEmpty());
}

TEST_F(SearchSessionTest, PicksTickSongsOnceOpenAlbumsAndQueueThemOnAHold) {
    session.open();
    session.type(u"sun");
    ASSERT_EQ(int(session.hits().size()), kSearchScreenful);
    EXPECT_EQ(session.hits()[0], (SearchHit{2, 0, 8}));  // the Album "Sun"
    EXPECT_EQ(session.hits()[1], (SearchHit{1, 3, 8}));  // "Sun King": as few words as "Sun 1"
    EXPECT_EQ(session.hits()[2], (SearchHit{2, 1, 8}));

    EXPECT_EQ(session.pick(0, HitGesture::Tap, false), HitAction::OpenAlbum);
    EXPECT_EQ(session.pick(0, HitGesture::Hold, false), HitAction::QueueAlbum);
    EXPECT_EQ(session.pick(0, HitGesture::Hold, true), HitAction::OpenAlbum);  // simulator mode
    EXPECT_EQ(session.pick(1, HitGesture::Tap, false), HitAction::TickSong);
    EXPECT_TRUE(session.isTicked(session.hits()[1]));
    EXPECT_EQ(session.pick(1, HitGesture::Hold, false), HitAction::Nothing);  // ticked already
    session.type(u" k");
    EXPECT_TRUE(session.isTicked(session.hits()[0]));  // still ticked in a new list
    EXPECT_EQ(session.pick(0, HitGesture::Tap, false), HitAction::Nothing);
    EXPECT_EQ(session.pick(-1, HitGesture::Tap, false), HitAction::Nothing);
    EXPECT_EQ(session.pick(5, HitGesture::Tap, false), HitAction::Nothing);
    session.close();
    session.open();  // a panel opened anew ticks it again
    session.type(u"sun king");
    EXPECT_EQ(session.pick(0, HitGesture::Tap, false), HitAction::TickSong);
}

TEST_F(SearchSessionTest, TheArrowsPointAtHitsWithinTheList) {
    session.open();
    session.moveHighlight(1);
    EXPECT_EQ(session.highlighted(), -1);  // no hits
    session.type(u"co");
    session.moveHighlight(-1);
    EXPECT_EQ(session.highlighted(), int(session.hits().size()) - 1);
    session.moveHighlight(1);
    EXPECT_EQ(session.highlighted(), int(session.hits().size()) - 1);
    session.moveHighlight(-5);
    EXPECT_EQ(session.highlighted(), 0);
    session.type(u"m");
    EXPECT_EQ(session.highlighted(), -1);  // a new list points at nothing
}

// A picked song goes the way of a song ticked in its Album's list: the same queue, the same
// limit, and a song queued already is queued again.
TEST_F(SearchSessionTest, APickedSongIsQueuedAsATickedOne) {
    session.open();
    session.type(u"something");
    ASSERT_EQ(pickAndTick(0), HitAction::TickSong);
    EXPECT_EQ(queue.QueueLast(), 0);
    EXPECT_EQ(queue.QueueTitles(0), "  Something");  // the list's text with its blank in front
    EXPECT_EQ(queue.QueuePaths(0), "c:\\m\\Road\\2.mp3");
    EXPECT_EQ(queue.QueueAlbums(0), 1);
    EXPECT_EQ(effects.opened, std::vector<QString>{"c:\\m\\Road\\2.mp3"});
    EXPECT_FALSE(effects.timer(ScreenTimer::Timer2).running);
    EXPECT_TRUE(state.UserActive);

    // A song chosen already (ticked in its Album's list) is chosen again from the search.
    state.SelectedAlbum = 1;
    List1_ItemCheck(playback, 2, " Sun King");
    session.type(u" ");  // the same hits
    session.clear();
    session.type(u"sun king");
    ASSERT_EQ(pickAndTick(0), HitAction::TickSong);
    EXPECT_EQ(queue.QueueLast(), 2);
    EXPECT_EQ(queue.QueueTitles(1), queue.QueueTitles(2));

    // With the queue full, the pick is dropped as a ticked song is.
    for (int k = 1; k <= 40 && queue.QueueLast() < kLastQueuePosition - 1; ++k) TickFoundSong(playback, 2, k);
    session.clear();
    session.type(u"come");
    const int before = queue.QueueLast();
    ASSERT_EQ(pickAndTick(0), HitAction::TickSong);
    EXPECT_EQ(queue.QueueLast(), before + 1);
    EXPECT_EQ(queue.QueueLast(), kLastQueuePosition);
    session.clear();
    session.type(u"sun 40");
    ASSERT_EQ(pickAndTick(0), HitAction::TickSong);
    EXPECT_EQ(queue.QueueLast(), kLastQueuePosition);
    EXPECT_NE(queue.QueuePaths(kLastQueuePosition), "c:\\m\\Sun\\40.mp3");

    // A song the Catalogue does not hold is nothing.
    const int calls = effects.calls;
    TickFoundSong(playback, 0, 1);
    TickFoundSong(playback, 1, 4);
    TickFoundSong(playback, kAlbumSlots, 1);
    EXPECT_EQ(effects.calls, calls);
}

}  // namespace
}  // namespace platterix
