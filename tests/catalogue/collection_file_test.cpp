/*
 * Tests the collection file, the list of playlist entries the jukebox saves and reads back. The
 * fixture's save snapshots a JukeboxList into its one SavedList and hands that to WriteCollection;
 * the bytes are then checked with readFile or read back with ReadCollection. The cases cover which
 * names count as collections, the exact header and CR CR LF line ends, writing through a symbolic
 * link, the 2011-entry cap, how loosely the reader accepts line ends and headers, paths that
 * cannot be read or written, and DropMissingCollectionEntries, whose walk can stop partway.
 */
#include "catalogue/collection_file.h"
#include "catalogue/jukebox_list.h"
#include "catalogue/saved_list.h"
#include "support/drive_fixture.h"

#include <QFile>
#include <QFileInfo>

namespace platterix {
namespace {

class CollectionFileTest : public testing::DriveFixture {
protected:
    QString entry(const QString& name, const QString& folder = "c:\\m\\") {
        return MakeEntry(name, folder);
    }
    // Each save refreshes the same SavedList before writing, so records from an earlier, longer
    // snapshot may remain in it; only the newest snapshot's entries are written.
    bool save(const QString& path, const JukeboxList& list) {
        SnapshotJukeboxList(list, saved_);
        return WriteCollection(path, saved_, fs());
    }
    SavedList saved_;
};

TEST_F(CollectionFileTest, NameTest) {
    // These three spellings of the last three letters match, and no dot is needed, as "mylistctn"
    // shows.
    for (const char* name : {"c:\\a.ctn", "c:\\a.Ctn", "c:\\a.CTN", "c:\\mylistctn"}) {
        EXPECT_TRUE(IsCollectionName(name)) << name;
    }
    // Mixed case such as "cTn" is refused, as are other extensions, the empty string and a
    // two-letter name.
    for (const char* name : {"c:\\a.cTn", "c:\\a.txt", "", "tn"}) {
        EXPECT_FALSE(IsCollectionName(name)) << name;
    }
}

TEST_F(CollectionFileTest, WritesHeaderAndEntriesWithCrCrLf) {
    // An empty list still writes the header record, ended the same way as every entry.
    ASSERT_TRUE(save("c:\\empty.ctn", JukeboxList()));
    EXPECT_EQ(readFile("c:\\empty.ctn"), QByteArray("[Songs]\r\r\n"));
    // The same bytes compared in hex form, so a stray or missing byte shows up by its position.
    EXPECT_EQ(readFile("c:\\empty.ctn").toHex(' '), "5b 53 6f 6e 67 73 5d 0d 0d 0a");

    // Added out of order: the file lists the entries sorted, a before b.
    JukeboxList list;
    list.add(entry("b.m3u"));
    list.add(entry("a.m3u"));
    ASSERT_TRUE(save("c:\\two.ctn", list));
    const QByteArray expected =
        "[Songs]\r\r\n" + entry("a.m3u").toUtf8() + "\r\r\n" + entry("b.m3u").toUtf8() + "\r\r\n";
    EXPECT_EQ(readFile("c:\\two.ctn"), expected);
    // A second save of the same list gives identical bytes.
    ASSERT_TRUE(save("c:\\again.ctn", list));
    EXPECT_EQ(readFile("c:\\again.ctn"), expected);
    // Reading back yields only the entries, with no header and no line ends.
    EXPECT_EQ(ReadCollection("c:\\two.ctn", fs()), list.entries());
}

TEST_F(CollectionFileTest, SavingOverALinkReplacesItsTargetAndKeepsTheLink) {
    writeFile("c:\\shared\\party.ctn", "[Songs]\r\r\n");
    // The jukebox path is made a symbolic link to a collection file in another folder.
    ASSERT_TRUE(QFile::link(native("c:\\shared\\party.ctn"), native("c:\\party.ctn")));
    JukeboxList list;
    list.add(entry("a.m3u"));
    ASSERT_TRUE(save("c:\\party.ctn", list));
    // The write goes through the link: the link stays a link, and its target receives the new
    // contents.
    EXPECT_TRUE(QFileInfo(native("c:\\party.ctn")).isSymLink());
    EXPECT_EQ(readFile("c:\\shared\\party.ctn"), "[Songs]\r\r\n" + entry("a.m3u").toUtf8() + "\r\r\n");
    EXPECT_EQ(ReadCollection("c:\\party.ctn", fs()), list.entries());
}

TEST_F(CollectionFileTest, SavesAtMost2011Entries) {
    QStringList entries;
    // Zero-padded names make the sorted order equal the order of adding, so the first 2011 names
    // are exactly the ones kept.
    for (int i = 0; i < 2500; ++i)
        entries.append(entry(QString("%1.m3u").arg(i, 4, 10, QChar('0'))));
    JukeboxList list;
    list.addAll(entries);
    ASSERT_TRUE(save("c:\\big.ctn", list));
    EXPECT_EQ(ReadCollection("c:\\big.ctn", fs()), entries.mid(0, 2011));
}

TEST_F(CollectionFileTest, ReaderSkipsEmptyLinesAndHeadersAnywhere) {
    const QByteArray e1 = entry("a.m3u").toUtf8(), e2 = entry("b.m3u").toUtf8();
    // The writer's own layout, bare CR LF with no header, and headers repeated among blank lines
    // with LF-only ends and no final end.
    const std::vector<QByteArray> files = {
        "[Songs]\r\r\n" + e1 + "\r\r\n" + e2 + "\r\r\n",
        e1 + "\r\n" + e2 + "\r\n",                      // no header, CR LF
        "\r\n[Songs]\r\n" + e1 + "\n\n[Songs]\n" + e2,  // repeated headers, blank lines
    };
    for (const QByteArray& bytes : files) {
        writeFile("c:\\list.ctn", bytes);
        EXPECT_EQ(ReadCollection("c:\\list.ctn", fs()),
                  QStringList({entry("a.m3u"), entry("b.m3u")}))
            << bytes.toStdString();
    }
}

TEST_F(CollectionFileTest, AFileThatCannotBeReadGivesNothing) {
    makeFolder("c:\\folder.ctn");
    // A missing file, a folder and a path on drive q:, where no test writes, all give an empty
    // result.
    EXPECT_FALSE(ReadCollection("c:\\missing.ctn", fs()));
    EXPECT_FALSE(ReadCollection("c:\\folder.ctn", fs()));
    EXPECT_FALSE(ReadCollection("q:\\nodrive.ctn", fs()));
    // Saving fails when the folder does not exist or when the path is a folder.
    EXPECT_FALSE(save("c:\\nofolder\\x.ctn", JukeboxList()));
    EXPECT_FALSE(save("c:\\folder.ctn", JukeboxList()));
}

TEST_F(CollectionFileTest, DropsMissingPlaylistsAndStopsAtAForeignLine) {
    writeFile("c:\\m\\here.m3u");
    writeFile("c:\\m\\zz.m3u");
    JukeboxList list;
    list.addAll({entry("gone1.m3u"), entry("here.m3u"), entry("gone2.m3u"), entry("zz.m3u")});
    // True means the walk reached the end; every missing playlist is removed and the order of the
    // rest is kept.
    EXPECT_TRUE(DropMissingCollectionEntries(list, fs()));
    EXPECT_EQ(list.entries(), QStringList({entry("here.m3u"), entry("zz.m3u")}));

    // "k.m3u" has no "*": the walk ends there and "m.m3u" after it is not examined.
    list = JukeboxList();
    list.addAll({entry("gone.m3u"), entry("here.m3u"), "k.m3u", entry("m.m3u")});
    // False: gone.m3u, before the stop, is already removed, while the stop itself and everything
    // after it stay.
    EXPECT_FALSE(DropMissingCollectionEntries(list, fs()));
    EXPECT_EQ(list.entries(), QStringList({entry("here.m3u"), "k.m3u", entry("m.m3u")}));

    // A path that cannot be probed stops the walk the same way.
    list = JukeboxList();
    // x.m3u on q: cannot be probed, so it and y.m3u stay, while gone.m3u before it is dropped.
    list.addAll({entry("gone.m3u"), entry("x.m3u", "q:\\"), entry("y.m3u")});
    EXPECT_FALSE(DropMissingCollectionEntries(list, fs()));
    EXPECT_EQ(list.entries(), QStringList({entry("x.m3u", "q:\\"), entry("y.m3u")}));
}

}  // namespace
}  // namespace platterix
