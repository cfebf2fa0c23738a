/*
 * Tests the catalogue's building blocks, which need no drive. MakeEntry and PathOf convert between
 * a jukebox entry and a playlist path, and the page functions map albums onto pages of nine slots.
 * The Catalogue tables are fixed in size and hold each album's lines. JukeboxList keeps its
 * entries sorted without regard to case and moves tick marks along with their entries.
 * SnapshotJukeboxList copies a list into a SavedList's records, which SavedListRecords turns into
 * file bytes.
 */
#include "catalogue/model.h"
#include "catalogue/jukebox_list.h"
#include "catalogue/saved_list.h"

#include <gtest/gtest.h>

namespace platterix {
namespace {

// An entry pads the name with exactly 73 blanks before the star and the folder.
const QString kPad(73, u' ');

TEST(JukeboxEntry, NameThenSeventyThreeBlanksStarAndFolder) {
    const QString entry = MakeEntry("Rock.m3u", "c:\\music\\");
    EXPECT_EQ(entry, "Rock.m3u" + kPad + "*c:\\music\\");
    // PathOf puts the folder first, so the padding ends up after the file name.
    EXPECT_EQ(PathOf(entry), "c:\\music\\Rock.m3u" + kPad);
    EXPECT_EQ(PathOf(MakeEntry("a.m3u", "c:\\")), "c:\\a.m3u" + kPad);
    // The split gives "x" and "y*z"; PathOf joins them folder part first, so "y*z" then "x".
    EXPECT_EQ(PathOf("x*y*z"), "y*zx");                  // the first "*" splits
    EXPECT_EQ(PathOf("no star here"), "no star heren");  // names no file
    EXPECT_EQ(PathOf(""), "");
}

TEST(AlbumPages, NineAlbumsAPage) {
    // Traced on these cases, AlbumOfSlot(page, slot) is (page - 1) * 9 + slot + 1: page 2, slot 3
    // gives 9 + 3 + 1 = 13, and page 223, slot 8 gives 1998 + 9 = 2007.
    EXPECT_EQ(AlbumOfSlot(1, 0), 1);
    EXPECT_EQ(AlbumOfSlot(2, 3), 13);
    EXPECT_EQ(AlbumOfSlot(223, 8), 2007);
    EXPECT_EQ(PageOfAlbum(9), 1);
    EXPECT_EQ(PageOfAlbum(10), 2);
    // Slots count from 0: album 10 is slot 0 of page 2, and album 2000 is slot 1 because 1999 =
    // 222 * 9 + 1.
    EXPECT_EQ(SlotOfAlbum(10), 0);
    EXPECT_EQ(SlotOfAlbum(2000), 1);
    // PageCount rounds up: 2000 albums fill 222 pages and leave two for a 223rd; zero albums need
    // no page.
    const std::vector<std::pair<int, int>> pages = {{0, 0}, {3, 1}, {9, 1}, {10, 2}, {2000, 223}};
    for (auto [albums, count] : pages) EXPECT_EQ(PageCount(albums), count) << albums;
}

TEST(Catalogue, TablesStartEmptyAtFullSize) {
    const Catalogue catalogue;
    EXPECT_EQ(catalogue.AlbumPaths.size(), 2011u);
    EXPECT_EQ(catalogue.AlbumLineCounts.size(), 2011u);
    EXPECT_EQ(catalogue.AlbumCount, 0);
    EXPECT_TRUE(catalogue.AlbumLines(2010, 210).isEmpty());
}

TEST(Catalogue, SongsAreTitleOnEvenPathOnOddLines) {
    Catalogue catalogue;
    catalogue.AlbumLineCounts[5] = 7;
    catalogue.AlbumLines(5, 6) = "third";
    catalogue.AlbumLines(5, 7) = "c:\\3.mp3";
    EXPECT_EQ(catalogue.songCount(5), 3);
    EXPECT_EQ(catalogue.songTitle(5, 3), "third");
    EXPECT_EQ(catalogue.songPath(5, 3), "c:\\3.mp3");
    // A single line holds no complete song: 1 / 2 = 0.
    catalogue.AlbumLineCounts[5] = 1;
    EXPECT_EQ(catalogue.songCount(5), 0);
}

TEST(JukeboxList, SortsWithoutRegardToCaseAndKeepsDuplicates) {
    JukeboxList list;
    list.add(MakeEntry("rock.m3u", "c:\\"));
    list.add(MakeEntry("Blues.m3u", "c:\\"));
    list.add(MakeEntry("ROCK.m3u", "d:\\"));
    // add returns the index the entry lands at: 1, because the first Blues already holds 0.
    EXPECT_EQ(list.add(MakeEntry("Blues.m3u", "c:\\")), 1);  // after the equal one
    ASSERT_EQ(list.count(), 4);
    EXPECT_TRUE(list.at(0).startsWith("Blues"));
    EXPECT_EQ(list.at(0), list.at(1));
    EXPECT_TRUE(list.at(2).endsWith("*c:\\"));  // equal without case: order of adding
    EXPECT_TRUE(list.at(3).endsWith("*d:\\"));

    JukeboxList bulk;
    bulk.addAll({MakeEntry("rock.m3u", "c:\\"), MakeEntry("Blues.m3u", "c:\\"),
                 MakeEntry("ROCK.m3u", "d:\\"), MakeEntry("Blues.m3u", "c:\\")});
    EXPECT_EQ(bulk, list);  // adding all at once sorts the same way
}

TEST(JukeboxList, TickMarksFollowTheirEntries) {
    JukeboxList list;
    list.addAll({"c", "a", "b"});
    // setTicked reports whether the mark changed: the first call ticks "c" at index 2, and the
    // second finds it already ticked.
    EXPECT_TRUE(list.setTicked(2, true));  // "c"
    EXPECT_FALSE(list.setTicked(2, true));
    list.add("B2");  // lands before "c": the tick moves with "c"
    EXPECT_TRUE(list.isTicked(3));
    // Sorted without case, the list is a, aa, b, B2, c, d, so "c" and its tick now sit at 4.
    list.addAll({"aa", "d"});
    EXPECT_EQ(list.entries(), QStringList({"a", "aa", "b", "B2", "c", "d"}));
    EXPECT_TRUE(list.isTicked(4));
    EXPECT_EQ(list.tickedCount(), 1);
    // Removing "a" moves "c" down to 3, and its tick goes with it.
    list.retain([](const QString& e) { return e != "a"; });
    EXPECT_TRUE(list.isTicked(3));
    // Ticking "aa" at 0 makes two ticked entries, and removeTicked drops both along with their
    // marks.
    list.setTicked(0, true);
    list.removeTicked();
    EXPECT_EQ(list.entries(), QStringList({"b", "B2", "d"}));
    EXPECT_EQ(list.tickedCount(), 0);
}

TEST(SavedList, SnapshotKeepsHigherSlotsButWritesOnlyItsOwn) {
    JukeboxList five;
    for (const char* name : {"a", "b", "c", "d", "e"}) five.add(MakeEntry(name, "c:\\"));
    SavedList saved;
    SnapshotJukeboxList(five, saved);
    JukeboxList three;
    for (const char* name : {"x", "y", "z"}) three.add(MakeEntry(name, "c:\\"));
    // The shorter snapshot overwrites records 1 to 3 only; record 0 holds the header, and records
    // 4 and 5 still hold d and e.
    SnapshotJukeboxList(three, saved);
    EXPECT_EQ(saved.records[0], "[Songs]\r");
    EXPECT_EQ(saved.records[3], MakeEntry("z", "c:\\") + "\r");
    EXPECT_EQ(saved.records[5], MakeEntry("e", "c:\\") + "\r");  // left from the earlier one
    // Only the header and the three current entries are written, each with CR LF added after its
    // own CR, which gives four CR CR LF ends and no trace of "e".
    const QByteArray bytes = SavedListRecords(saved);
    EXPECT_TRUE(bytes.startsWith("[Songs]\r\r\nx"));
    EXPECT_EQ(bytes.count("\r\r\n"), 4);
    EXPECT_FALSE(bytes.contains("e  "));
}

TEST(SavedList, HoldsAtMost2011Entries) {
    QStringList entries;
    for (int i = 0; i < 2500; ++i)
        entries.append(MakeEntry(QString("%1.m3u").arg(i, 4, 10, QChar('0')), "c:\\"));
    JukeboxList list;
    list.addAll(entries);
    SavedList saved;
    SnapshotJukeboxList(list, saved);
    // 2011 of the 2500 entries are kept; record 0 is the header, so entry 2010 lands in record
    // 2011 and record 2012 stays empty.
    EXPECT_EQ(saved.entryCount, 2011);
    EXPECT_EQ(saved.records[2011], entries[2010] + "\r");
    EXPECT_TRUE(saved.records[2012].isEmpty());
}

}  // namespace
}  // namespace platterix
