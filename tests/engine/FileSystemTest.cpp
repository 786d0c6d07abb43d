/*
 * Tests the process-wide file index: how folders and packs are walked and which copy of a name
 * wins, how lookups read, cache and fail, what the log says when a file cannot be had, and the
 * helpers for user data folders, whole-file writes and Windows-style paths. Each test builds files
 * in a TempFolder, and packs with PackWriter, hands them to AddDirectory or AddResourceFile, then
 * checks the index through GetFileInfo, GetFile and folder listings. The index is never emptied
 * between tests, so the order of indexing calls inside a test decides ties. Tests that read the
 * log install a collecting writer and set the logger back to null before they end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileSystem/CachedFile.h"
#include "engine/FileSystem/DiskPath.h"
#include "engine/FileSystem/FileInfo.h"
#include "engine/FileSystem/FileLoader.h"
#include "engine/FileSystem/FileSystem.h"
#include "engine/FileSystem/InputDataStream.h"
#include "engine/FileSystem/MountedPlaces.h"
#include "engine/FileSystem/OutputDataStream.h"
#include "engine/FileSystem/PackFileStorage.h"
#include "engine/Resources/ResourceManager.h"
#include "engine/System/SystemLogger.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/FakeResource.h"
#include "tools/pack/PackWriter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestLogWriter.h"

using namespace EngineCore;
using PackTool::PackWriter;
using TestSupport::TempFolder;
using TestSupport::UtcTime;

// The file system is one process-wide index, so every test uses names of its own.

namespace {

// Copies a cached file's bytes into a string. A null file and a zero-size file both give an empty
// string, so the data pointer, which is null for an empty file, is never read.
std::string Contents(const std::shared_ptr<CachedFile>& file)
{
    if (!file || file->GetSize() == 0)
        return std::string();
    return std::string(reinterpret_cast<const char*>(file->GetData()), static_cast<size_t>(file->GetSize()));
}

// The list starts empty and is returned whether or not the lookup succeeds, so a missing folder
// gives an empty list.
std::list<std::string> ListOf(const std::string& directory)
{
    std::list<std::string> files;
    FileSystem::Instance().GetFileListFromDirectory(directory, files);
    return files;
}

// True when the name has an entry in the index. It reads no bytes, so a file deleted from disk
// after indexing still counts.
bool Indexed(const std::string& name)
{
    FileInfo info;
    return FileSystem::Instance().GetFileInfo(name, info);
}

// Each test gets its own temporary root, but fs is the one shared index.
class FileSystemTest : public ::testing::Test {
protected:
    // The index lives as long as the process and a listing keeps every name stored under
    // it: a test that lists a folder names one of its own on every run.
    static std::string FreshFolder(const std::string& name)
    {
        // One counter for every name: the first call gives "keys1", the next call gives its name
        // with 2, and so on. A test run again in the same process therefore lists a new folder,
        // not one that still holds names from the last run.
        static int runs = 0;
        return name + std::to_string(++runs);
    }

    FileSystem& fs = FileSystem::Instance();
    TempFolder root;
};

}  // namespace

TEST_F(FileSystemTest, KeysAreRelativeToTheRootAndListedUnderEveryFolder)
{
    const std::string keys = FreshFolder("keys");
    root.WriteFile(keys + "/b/c.png", "c");
    root.WriteFile(keys + "/top.png", "t");
    // A file without an extension at the very top of the root is indexed like any other.
    root.WriteFile("keysNoExtension", "n");
    // The entry's date is taken from the modification time, which is set here in UTC and read back
    // field by field below.
    root.SetModificationTime(keys + "/b/c.png", UtcTime(2011, 4, 5, 6, 7, 8));
    fs.AddDirectory(root.Path());

    FileInfo info;
    ASSERT_TRUE(fs.GetFileInfo(keys + "/b/c.png", info));
    EXPECT_EQ(FileInfo::TypeDisk, info.GetType());
    EXPECT_EQ(root.Path(), info.GetDiskPath());
    EXPECT_EQ(keys + "/b/c.png", info.GetFileName());
    const SYSTEMTIME& date = info.GetDataTime();
    EXPECT_EQ((std::vector<int>{2011, 4, 5, 6, 7, 8}),
              (std::vector<int>{date.wYear, date.wMonth, date.wDay, date.wHour, date.wMinute, date.wSecond}));
    EXPECT_TRUE(Indexed("keysNoExtension"));
    // Keys are the part of the path below the indexed root. The absolute disk path is not a key.
    EXPECT_FALSE(Indexed(root.Path() + "/" + keys + "/top.png"));

    // A listing holds every name below the folder at any depth, nested ones included, in the order
    // shown.
    EXPECT_EQ((std::list<std::string>{keys + "/b/c.png", keys + "/top.png"}), ListOf(keys));
    EXPECT_EQ((std::list<std::string>{keys + "/b/c.png"}), ListOf(keys + "/b"));
    std::list<std::string> untouched = {"old"};
    // A folder with no names, the root's absolute path and a trailing slash all fail, and each
    // leaves the caller's list as it was.
    EXPECT_FALSE(fs.GetFileListFromDirectory(keys + "/none", untouched));
    EXPECT_FALSE(fs.GetFileListFromDirectory(root.Path(), untouched));
    EXPECT_FALSE(fs.GetFileListFromDirectory(keys + "/", untouched));
    EXPECT_EQ(std::list<std::string>{"old"}, untouched);

    // Storing a name again appends it again.
    fs.AddDirectory(root.Path(), (keys + "/b").c_str());
    // The second pass over only the b subfolder stores c.png again, and the listing then holds it
    // twice. Names are appended, not replaced.
    EXPECT_EQ((std::list<std::string>{keys + "/b/c.png", keys + "/b/c.png"}), ListOf(keys + "/b"));
}

// Each case is a file and whether it ends up indexed. Skipped extensions and folders match in
// exact case only, so x.TXT, m.Max, .SVN and _finalgraphics are kept. For a.b.txt only the last
// extension counts. "txt" without a dot is no extension at all. A skipped folder is skipped at any
// depth, as deep/.svn shows.
TEST_F(FileSystemTest, SkipsFoldersAndExtensionsExactlyAsNamed)
{
    const struct {
        const char* file;
        bool indexed;
    } cases[] = {
        {"skip/notes.txt", false},        {"skip/x.TXT", true},          {"skip/m.max", false},
        {"skip/t.tga", false},            {"skip/b.bat", false},         {"skip/c.cmd", false},
        {"skip/m.Max", true},             {"skip/plain", true},          {"skip/a.b.txt", false},
        {"skip/.svn/inside.png", false},  {"skip/.SVN/inside.png", true}, {"skip/_FinalGraphics/f.png", false},
        {"skip/_finalgraphics/f.png", true}, {"skip/deep/.svn/x.png", false}, {"skip/txt", true},
    };
    // Every file is written before a single indexing pass, so all the rules are met in one walk.
    for (const auto& c : cases)
        root.WriteFile(c.file, "x");
    fs.AddDirectory(root.Path());
    for (const auto& c : cases)
        EXPECT_EQ(c.indexed, Indexed(c.file)) << c.file;
}

TEST_F(FileSystemTest, NonRegularFilesAndLinkLoopsAreNotFollowed)
{
    root.WriteFile("links/real/a.png", "a");
    // alias points at the sibling folder real, so a.png is also found under the link's name.
    ASSERT_EQ(0, symlink("real", (root / "links/alias").c_str()));
    // up points at links, which holds real. Following it would walk the same tree forever.
    ASSERT_EQ(0, symlink("..", (root / "links/real/up").c_str()));
    // A named pipe is not a regular file. It must be passed over rather than opened, which could
    // block.
    ASSERT_EQ(0, mkfifo((root / "links/pipe").c_str(), 0600));
    fs.AddDirectory(root.Path());
    EXPECT_TRUE(Indexed("links/real/a.png"));
    // A link to a folder that is not on the path being walked is entered, and its files are keyed
    // under the link's name.
    EXPECT_TRUE(Indexed("links/alias/a.png"));
    // A link back to a folder being walked is not entered: the walk ends.
    EXPECT_FALSE(Indexed("links/real/up/real/a.png"));
    EXPECT_FALSE(Indexed("links/pipe"));
}

TEST_F(FileSystemTest, NewestCopyWinsAndEqualDatesGoToTheLaterOne)
{
    // Each case: a first and a second source of one name with dates; which one wins.
    // An author patches a shipped pack with a newer copy: the month outranks the day.
    enum Source { Folder, Pack };
    struct Date {
        int year, month, day;
    };
    struct Case {
        const char* name;
        Source first;
        Source second;
        Date firstDate;
        Date secondDate;
        // True when the second copy's contents, "second", should be read back. The month cases
        // show that the whole date is compared, not the day field alone: the 31st loses to the 1st
        // of the next month.
        bool secondWins;
    } cases[] = {
        {"nw/ff-older.png", Folder, Folder, {2010, 6, 1}, {2009, 6, 1}, false},
        {"nw/ff-newer.png", Folder, Folder, {2010, 6, 1}, {2011, 6, 1}, true},
        {"nw/ff-equal.png", Folder, Folder, {2010, 6, 1}, {2010, 6, 1}, true},
        {"nw/ff-month.png", Folder, Folder, {2010, 1, 31}, {2010, 2, 1}, true},
        {"nw/fp-older.png", Folder, Pack, {2010, 6, 1}, {2009, 6, 1}, false},
        {"nw/fp-newer.png", Folder, Pack, {2010, 6, 1}, {2011, 6, 1}, true},
        {"nw/fp-equal.png", Folder, Pack, {2010, 6, 1}, {2010, 6, 1}, true},
        {"nw/fp-month.png", Folder, Pack, {2010, 2, 1}, {2010, 1, 31}, false},
        {"nw/pf-older.png", Pack, Folder, {2010, 6, 1}, {2009, 6, 1}, false},
        {"nw/pf-equal.png", Pack, Folder, {2010, 6, 1}, {2010, 6, 1}, true},
    };
    // Every case's first copy goes into the first folder or its pack, and every second copy into
    // the second, so all cases are settled by the same two indexing calls.
    TempFolder first, second;
    PackWriter firstPack, secondPack;
    for (const Case& c : cases) {
        const TempFolder* folders[] = {&first, &second};
        PackWriter* packs[] = {&firstPack, &secondPack};
        const Source sources[] = {c.first, c.second};
        const Date dates[] = {c.firstDate, c.secondDate};
        for (int i = 0; i < 2; ++i) {
            // The contents tell which copy answered the lookup.
            const std::string text = i == 0 ? "first" : "second";
            const Date& d = dates[i];
            if (sources[i] == Folder) {
                folders[i]->WriteFile(c.name, text);
                // A loose copy carries its date as the file's modification time. A pack entry
                // carries it in its own record.
                folders[i]->SetModificationTime(c.name, UtcTime(d.year, d.month, d.day, 12));
            } else {
                packs[i]->AddEntry(c.name, text, PackWriter::MakeDate(d.year, d.month, d.day, 12));
            }
        }
    }
    // Each pack is written inside the folder of the same side, so one AddDirectory call finds both
    // its loose files and its pack.
    ASSERT_TRUE(firstPack.Write(first / "nw1.resources"));
    ASSERT_TRUE(secondPack.Write(second / "nw2.resources"));
    // Within one folder the pack ("nw1.resources") sorts before the folder "nw", so it
    // is indexed first; the "Pack then Folder" cases rely on that order.
    fs.AddDirectory(first.Path());
    // The second folder is indexed after the first. With equal dates the later-indexed copy wins,
    // as the equal cases expect.
    fs.AddDirectory(second.Path());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<CachedFile> file;
        ASSERT_TRUE(fs.GetFile(c.name, file));
        EXPECT_EQ(c.secondWins ? "second" : "first", Contents(file));
    }
}

// The game's own folder is indexed at start-up, a second folder after it, and the
// game's folder once more when the first state loads. Dates count in whole seconds.
TEST_F(FileSystemTest, AFolderIndexedAgainTakesBackEveryTieButNoNewerCopy)
{
    enum Origin { BaseFolder, BasePack, Over };
    struct Case {
        const char* name;
        Origin baseCopy;  // where the game's own copy lives: a loose file or its pack
        time_t baseSeconds;
        long baseNanoseconds;
        time_t overSeconds;
        long overNanoseconds;
        Origin winnerBefore;  // after the two folders
        Origin winnerAfter;   // after the game's folder again
    };
    // One base time in whole seconds. The cases move either copy by one second, or only by
    // nanoseconds, which must not count.
    const time_t t = UtcTime(2015, 3, 1, 9, 30, 0);
    const Case cases[] = {
        {"again/newer.lua", BaseFolder, t, 0, t + 1, 0, Over, Over},
        {"again/older.lua", BaseFolder, t, 0, t - 1, 0, BaseFolder, BaseFolder},
        {"again/same.lua", BaseFolder, t, 0, t, 0, Over, BaseFolder},
        // Written later within the same second is still a tie.
        {"again/later-same-second.lua", BaseFolder, t, 100000000, t, 900000000, Over, BaseFolder},
        {"again/earlier-same-second.lua", BaseFolder, t, 900000000, t, 100000000, Over, BaseFolder},
        // A pack is mounted once: finding it again indexes none of its entries again.
        {"again/pack-same.lua", BasePack, t, 0, t, 0, Over, Over},
        {"again/pack-newer.lua", BasePack, t + 1, 0, t, 0, BasePack, BasePack},
        {"again/pack-older.lua", BasePack, t - 1, 0, t, 0, Over, Over},
    };
    TempFolder base, over;
    PackWriter pack;
    for (const Case& c : cases) {
        // A pack entry takes its date as calendar fields, so the seconds are split with gmtime_r.
        // tm counts months from 0 and years from 1900, hence the +1 and the +1900.
        if (c.baseCopy == BasePack) {
            std::tm utc{};
            gmtime_r(&c.baseSeconds, &utc);
            pack.AddEntry(c.name, "pack",
                          PackWriter::MakeDate(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                                               utc.tm_min, utc.tm_sec));
        } else {
            base.WriteFile(c.name, "base");
            // Loose copies keep their nanoseconds, so the same-second cases really have different
            // modification times on disk.
            base.SetModificationTime(c.name, c.baseSeconds, c.baseNanoseconds);
        }
        over.WriteFile(c.name, "over");
        over.SetModificationTime(c.name, c.overSeconds, c.overNanoseconds);
    }
    ASSERT_TRUE(pack.Write(base / "again.resources"));

    // Maps the winning entry back to the copy it came from. -1 means the name is not indexed or
    // comes from a place that no case names.
    auto originOf = [&](const char* name) {
        FileInfo info;
        if (!fs.GetFileInfo(name, info))
            return -1;
        if (info.GetType() == FileInfo::TypePack)
            return info.GetPackName() == base / "again.resources" ? int(BasePack) : -1;
        return info.GetDiskPath() == base.Path() ? int(BaseFolder) : info.GetDiskPath() == over.Path() ? int(Over) : -1;
    };

    // After both folders a tie goes to over, the later one. Indexing base again then takes back
    // every tie from a loose file. The pack is not mounted twice, so over keeps the tie against
    // it.
    fs.AddDirectory(base.Path());
    fs.AddDirectory(over.Path());
    for (const Case& c : cases)
        EXPECT_EQ(c.winnerBefore, originOf(c.name)) << c.name << " after the two folders";
    // A loose copy that is newer in over keeps the name. A copy written later within the same
    // second is still a tie and goes back to base.
    fs.AddDirectory(base.Path());
    for (const Case& c : cases)
        EXPECT_EQ(c.winnerAfter, originOf(c.name)) << c.name << " after the game's folder again";
}

// Both packs have the same name and the same date. The walk visits sorted names, so a.resources is
// indexed before z.resources, and z, the later one, wins the tie.
TEST_F(FileSystemTest, TiesInsideOneFolderFollowSortedNames)
{
    PackWriter a, z;
    a.AddEntry("tie/x.png", "from a", PackWriter::MakeDate(2012, 1, 1));
    z.AddEntry("tie/x.png", "from z", PackWriter::MakeDate(2012, 1, 1));
    // z is written first, so the order of creation on disk does not decide the winner.
    ASSERT_TRUE(z.Write(root / "z.resources"));
    ASSERT_TRUE(a.Write(root / "a.resources"));
    fs.AddDirectory(root.Path());
    FileInfo info;
    ASSERT_TRUE(fs.GetFileInfo("tie/x.png", info));
    EXPECT_EQ(FileInfo::TypePack, info.GetType());
    EXPECT_EQ(root / "z.resources", info.GetPackName());
    // A pack entry reports "Base" as its disk path, not the folder the pack lies in.
    EXPECT_EQ("Base", info.GetDiskPath());
    // The pack files themselves never become keys.
    EXPECT_FALSE(Indexed("z.resources"));
    EXPECT_FALSE(Indexed("a.resources"));
}

TEST_F(FileSystemTest, APackIsMountedOncePerPathAndAbsentEntriesAreNotIndexed)
{
    PackWriter pack;
    pack.AddEntry("once/x.png", "pack", PackWriter::MakeDate(2013, 1, 1));
    pack.AddAbsentEntry("once/absent.png");
    ASSERT_TRUE(pack.Write(root / "Loading.resources"));
    fs.AddResourceFile("Loading.resources", root.Path());
    // A mounted pack is stored under its folder and name joined by a slash.
    EXPECT_TRUE(PackFileStorage::Instance().IsExist(root.Path() + "/Loading.resources"));
    EXPECT_TRUE(Indexed("once/x.png"));
    // An absent entry has a name in the pack but no data, and it gets no key.
    EXPECT_FALSE(Indexed("once/absent.png"));

    // A folder copy of equal date indexed after the pack wins ...
    TempFolder other;
    other.WriteFile("once/x.png", "folder");
    other.SetModificationTime("once/x.png", UtcTime(2013, 1, 1));
    // The loose copy has an equal date and is indexed after the pack, so it takes the name.
    fs.AddDirectory(other.Path());
    // ... and finding the pack again while indexing its folder does not mount it again.
    fs.AddDirectory(root.Path());
    std::shared_ptr<CachedFile> file;
    ASSERT_TRUE(fs.GetFile("once/x.png", file));
    EXPECT_EQ("folder", Contents(file));
}

TEST_F(FileSystemTest, ABrokenPackIsSkippedAndNotStoredAndTheLogSaysWhy)
{
    std::vector<std::string> logged;
    // Every logged line is collected here for the checks below.
    TestSupport::InstallLogWriter([&logged](const char* text) { logged.emplace_back(text); });
    PackWriter writer;
    writer.AddEntry("refused/a.png", std::string(3000, 'a'));
    std::vector<unsigned char> cut = writer.Build();
    // 40 bytes ends inside the name block and the entry records.
    cut.resize(40);  // inside the name block and the records
    root.WriteFile("cut.resources", cut);
    // Long enough to hold a header, but it does not start the way a pack must.
    root.WriteFile("broken.resources", "not a pack at all, but long enough to hold a header");
    struct Case {
        const char* pack;
        const char* why;
    } cases[] = {
        {"broken.resources", "it does not start with \"wR.resources\""},
        {"cut.resources", "it is cut short: its name block or entry records run past its end"},
        {"missing.resources", "it cannot be opened"},
    };
    // Each pack is refused, is not stored as mounted, and logs exactly one line with its full path
    // and the reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        logged.clear();
        fs.AddResourceFile(c.pack, root.Path());
        EXPECT_FALSE(PackFileStorage::Instance().IsExist(root / c.pack));
        EXPECT_EQ(std::vector<std::string>{"Pack (" + (root / c.pack) + ") is not mounted: " + c.why + "."}, logged);
    }
    // The entry of the cut pack never reaches the index.
    EXPECT_FALSE(Indexed("refused/a.png"));

    // Refused again, as when its folder is indexed again: said once. An optional pack is
    // passed over in silence only when it is not there.
    logged.clear();
    // A pack that was already refused is refused again without a new line. A missing optional pack
    // is passed over in silence.
    fs.AddResourceFile("cut.resources", root.Path());
    fs.AddResourceFile("missing.resources", root.Path());
    fs.AddResourceFile("absent.resources", root.Path(), true);
    EXPECT_TRUE(logged.empty()) << logged.front();
    // A broken optional pack that is present is still reported.
    root.WriteFile("optional.resources", cut);
    fs.AddResourceFile("optional.resources", root.Path(), true);
    EXPECT_EQ(std::vector<std::string>{"Pack (" + (root / "optional.resources") +
                                       ") is not mounted: it is cut short: its name block or entry records run past "
                                       "its end."},
              logged);
    // The collecting writer refers to a local vector, so it must be removed before the test
    // returns.
    SystemLogger::Instance().SetLogger(nullptr);
}

TEST_F(FileSystemTest, AnEntryThatCannotBeReadIsLoggedWithItsPackNotAsMissing)
{
    // Reads a little-endian 32-bit value at the given offset. For example, bytes 01 02 00 00 give
    // 513.
    auto u32 = [](const std::vector<unsigned char>& b, size_t at) {
        return static_cast<uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24));
    };
    PackWriter writer;
    writer.AddEntry("unreadable/States/Menu.lua", std::string(600, 'm'));
    const std::vector<unsigned char> good = writer.Build();
    // The header field at kNameStoredOffset, added to the header size, gives the first entry
    // record. From the reads below, it holds the stored size at +0 and the data offset at +4.
    const size_t record = PackWriter::kHeaderSize + u32(good, PackWriter::kNameStoredOffset);
    const uint32_t stored = u32(good, record), offset = u32(good, record + 4);
    // The entry must be compressed so that flipping its bytes breaks the inflate step, not just
    // the contents.
    ASSERT_NE(stored, 600u);  // compressed
    std::vector<unsigned char> damaged = good;
    // Two bytes in the middle of the compressed data are changed.
    damaged[offset + stored / 2] ^= 0x5A;
    damaged[offset + stored / 2 + 1] ^= 0xA5;
    // Dropping the last 3 bytes makes the entry's data run past the end of the file, as the
    // expected message spells out.
    const std::vector<unsigned char> cut(good.begin(), good.end() - 3);
    struct Case {
        const char* pack;
        std::vector<unsigned char> bytes;
        std::string why;
    } cases[] = {
        {"Damaged.resources", damaged, "its compressed bytes are damaged or cut short (they do not inflate to its 600 bytes)"},
        {"Cut.resources", cut,
         "the pack is cut short: the entry's " + std::to_string(stored) + " bytes at offset " + std::to_string(offset) +
             " run past its end (" + std::to_string(cut.size()) + " bytes)"},
    };
    std::vector<std::string> logged;
    TestSupport::InstallLogWriter([&logged](const char* text) { logged.emplace_back(text); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        // Each case gets its own folder, so its pack is indexed anew and the expected line names
        // that folder's pack.
        TempFolder folder;
        folder.WriteFile(c.pack, c.bytes);
        logged.clear();
        fs.AddDirectory(folder.Path());
        // The name is indexed even though its bytes cannot be read.
        ASSERT_TRUE(Indexed("unreadable/States/Menu.lua"));
        std::shared_ptr<CachedFile> file;
        // The read fails and logs the pack and the reason, not that the file is missing.
        EXPECT_FALSE(fs.GetFile("unreadable/States/Menu.lua", file));
        // The name was found: no "looked for" line follows the reason.
        LogWhereLookedFor("unreadable/States/Menu.lua");
        EXPECT_EQ(std::vector<std::string>{"File (unreadable/States/Menu.lua) is in the pack (" + (folder / c.pack) +
                                           "), but could not be read: " + c.why + "."},
                  logged);
    }
    logged.clear();
    // An unknown name logs one line, and that line starts with the "looked for" text.
    LogWhereLookedFor("unreadable/States/None.lua");
    ASSERT_EQ(1u, logged.size());
    EXPECT_EQ(0u, logged[0].rfind("File (unreadable/States/None.lua) was looked for in the data folders (", 0))
        << logged[0];
    SystemLogger::Instance().SetLogger(nullptr);
}

// A loose file the indexer skips sits in a data folder under the name asked for (as
// written, or in another letter case, as lookups on disk go): the line says why it is not
// seen. A packed copy of the same kind is found like any other entry.
TEST_F(FileSystemTest, ALooseTgaIsNamedInTheNotFoundLine)
{
    const std::string sub = FreshFolder("LooseTga");
    const std::string folder = root / sub;
    TestSupport::TempFolder packFolder;
    root.WriteFile(sub + "/Media/loose_only.tga", "tga bytes");
    root.WriteFile(sub + "/Media/Notes.TXT", "text");
    root.WriteFile(sub + "/Media/shown.png", "png bytes");
    // This file lies beside the data folder, in root, not inside it.
    root.WriteFile(sub + "Outside.tga", "tga bytes");  // beside the data folder, not in it
    PackWriter writer;
    writer.AddEntry("Media/packed.tga", std::string("tga bytes"));
    packFolder.WriteFile("Pictures.resources", writer.Build());
    fs.AddDirectory(folder);
    fs.AddDirectory(packFolder.Path());
    ASSERT_TRUE(Indexed("Media/packed.tga"));
    // Notes.TXT is indexed, since only the lowercase .txt is skipped.
    ASSERT_TRUE(Indexed("Media/Notes.TXT"));  // the skipped extensions are matched exactly

    // The hint is added only for a loose .tga file that the index skips.
    const std::string hint = " lies in a data folder, but loose .tga files are not indexed: they are read from packs only.";
    const struct {
        std::string asked;
        std::string tail;  // after "and the packs (...)."
    } cases[] = {
        {"Media/loose_only.tga", " " + folder + "/Media/loose_only.tga" + hint},
        {"media\\LOOSE_ONLY.TGA", " " + folder + "/Media/loose_only.tga" + hint},
        {"Media/missing.tga", ""},
        {"Media/shown.tga", ""},
        {"Media/notes.txt", ""},
        {"../" + sub + "Outside.tga", ""},
        {"Media/../../" + sub + "Outside.tga", ""},
    };
    // Cases: a backslash path and a path in other letter cases still find the loose file and name
    // its real path. A missing file and a .png with the same stem get no hint. notes.txt gets none
    // because no skipped file answers it. A name that climbs out of the data folder with .. gets
    // none, even though the file exists beside the folder.
    std::vector<std::string> logged;
    TestSupport::InstallLogWriter([&logged](const char* text) { logged.emplace_back(text); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        logged.clear();
        LogWhereLookedFor(c.asked);
        ASSERT_EQ(1u, logged.size());
        const std::string& line = logged[0];
        // Each line starts with the name as asked, and the tail is whatever follows the ")." that
        // closes the list of packs.
        EXPECT_EQ(0u, line.rfind(std::string("File (") + c.asked + ") was looked for in the data folders (", 0)) << line;
        const size_t packs = line.find(") and the packs (");
        ASSERT_NE(std::string::npos, packs) << line;
        const size_t end = line.find(").", packs);
        ASSERT_NE(std::string::npos, end) << line;
        EXPECT_EQ(c.tail, line.substr(end + 2));
    }
    SystemLogger::Instance().SetLogger(nullptr);
}

TEST_F(FileSystemTest, GetFileCachesAndFailsCleanly)
{
    root.WriteFile("get/a.bin", "alpha");
    root.WriteFile("get/empty.bin", "");
    root.WriteFile("get/gone.bin", "gone");
    fs.AddDirectory(root.Path());
    // gone.bin is indexed and then deleted, so its name is known but its bytes cannot be read.
    ASSERT_EQ(0, unlink((root / "get/gone.bin").c_str()));

    std::shared_ptr<CachedFile> first, second;
    ASSERT_TRUE(fs.GetFile("get/a.bin", first));
    ASSERT_TRUE(fs.GetFile("get/a.bin", second));
    // The second lookup returns the same cached object.
    EXPECT_EQ(first, second);
    EXPECT_EQ("alpha", Contents(first));
    EXPECT_EQ("get/a.bin", first->GetInfo().GetFileName());

    std::shared_ptr<CachedFile> empty;
    ASSERT_TRUE(fs.GetFile("get/empty.bin", empty));
    EXPECT_EQ(0, empty->GetSize());
    // An empty file is a success, with size 0 and a null data pointer.
    EXPECT_EQ(nullptr, empty->GetData());

    std::shared_ptr<CachedFile> none;
    EXPECT_FALSE(fs.GetFile("get/gone.bin", none));
    EXPECT_FALSE(fs.GetFile("get/unknown.bin", none));
    // A failed lookup leaves the pointer null.
    EXPECT_FALSE(none);

    // Cached bytes outlive the disk file until the cache is freed.
    ASSERT_EQ(0, unlink((root / "get/a.bin").c_str()));
    // a.bin is deleted from disk, but the cached copy still answers.
    EXPECT_TRUE(fs.GetFile("get/a.bin", second));
    fs.FreeCache();
    // Once the cache is freed, the read goes to disk and fails. The caller's own pointer still
    // holds the bytes.
    EXPECT_FALSE(fs.GetFile("get/a.bin", second));
    EXPECT_EQ("alpha", Contents(first));
}

TEST_F(FileSystemTest, PrecacheFolderRunsOncePerTextAndCanFreeFirst)
{
    // Start from an empty cache, so only PrecacheFolder fills it.
    fs.FreeCache();
    root.WriteFile("Pre/Cache/one.png", "1");
    root.WriteFile("pre/other/two.png", "2");
    root.WriteFile("elsewhere/three.png", "3");
    fs.AddDirectory(root.Path());

    // "pre/CACHE" matches the folder Pre/Cache without regard to case, but not pre/other.
    fs.PrecacheFolder("pre/CACHE", false);
    // Cached copies survive the disk files; uncached names do not.
    ASSERT_EQ(0, unlink((root / "Pre/Cache/one.png").c_str()));
    ASSERT_EQ(0, unlink((root / "pre/other/two.png").c_str()));
    std::shared_ptr<CachedFile> file;
    EXPECT_TRUE(fs.GetFile("Pre/Cache/one.png", file));
    // two.png was never cached, so it is gone along with its disk file.
    EXPECT_FALSE(fs.GetFile("pre/other/two.png", file));

    // The same text again does nothing, even after the cache was refilled differently.
    root.WriteFile("Pre/Cache/one.png", "1");
    // The same text is skipped even with free-first set. The cache is not freed, and one.png,
    // cached by the first call, still answers after its file is deleted.
    fs.PrecacheFolder("pre/CACHE", true);
    ASSERT_EQ(0, unlink((root / "Pre/Cache/one.png").c_str()));
    EXPECT_TRUE(fs.GetFile("Pre/Cache/one.png", file));

    // Another text with free-first empties the cache before reading.
    fs.PrecacheFolder("elsewhere", true);
    EXPECT_FALSE(fs.GetFile("Pre/Cache/one.png", file));
    ASSERT_EQ(0, unlink((root / "elsewhere/three.png").c_str()));
    EXPECT_TRUE(fs.GetFile("elsewhere/three.png", file));
}

TEST_F(FileSystemTest, UserDataDirectoryIsCreatedBelowTheDocumentsFolder)
{
    // The guards restore the three variables when the test ends.
    const TestSupport::EnvGuard home("HOME"), documents("XDG_DOCUMENTS_DIR"), config("XDG_CONFIG_HOME");
    setenv("HOME", root.Path().c_str(), 1);
    // With no documents variable, the folder is Documents under HOME, as every case below expects.
    unsetenv("XDG_DOCUMENTS_DIR");
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);

    // Backslashes become slashes. .. parts are dropped, so the result stays below Documents. An
    // empty name gives Documents itself. Each folder is created.
    const struct {
        const char* sub;
        std::string expected;
    } cases[] = {
        {"A/B", root / "Documents/A/B"},
        {"Tollevane\\Quorrel_1.0", root / "Documents/Tollevane/Quorrel_1.0"},
        {"../../outside", root / "Documents/outside"},
        {"", root / "Documents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sub);
        std::string path;
        ASSERT_TRUE(fs.GetUserDataDirectory(c.sub, path));
        EXPECT_EQ(c.expected, path);
        EXPECT_TRUE(std::filesystem::is_directory(path));
    }
    // A file in the way of the folder is a failure.
    root.WriteFile("Documents/blocked", "x");
    std::string path = "unchanged";
    EXPECT_FALSE(fs.GetUserDataDirectory("blocked/more", path));
    // On failure the output string is left as it was.
    EXPECT_EQ("unchanged", path);
}

TEST_F(FileSystemTest, UnlinkForgetsTheNameAndReportsTheDeletion)
{
    const std::string unl = FreshFolder("unl");
    root.WriteFile(unl + "/a.png", "a");
    root.WriteFile(unl + "/b.png", "b");
    root.WriteFile("loose.bin", "x");
    // Only the unl subfolder is indexed, so loose.bin has no key.
    fs.AddDirectory(root.Path(), unl.c_str());
    std::shared_ptr<CachedFile> file;
    ASSERT_TRUE(fs.GetFile(unl + "/a.png", file));

    // Takes the disk path and, optionally, the key. It deletes the file and removes the key from
    // lookups.
    EXPECT_TRUE(fs.UnlinkFile(root / unl + "/a.png", (unl + "/a.png").c_str()));
    EXPECT_FALSE(Indexed(unl + "/a.png"));
    EXPECT_FALSE(fs.GetFile(unl + "/a.png", file));
    EXPECT_FALSE(std::filesystem::exists(root / unl + "/a.png"));
    // The folder listing still holds the deleted name. Only lookups forget it.
    EXPECT_EQ((std::list<std::string>{unl + "/a.png", unl + "/b.png"}), ListOf(unl));

    // A file with no key is just deleted. A second try fails because nothing is left to delete.
    EXPECT_TRUE(fs.UnlinkFile(root / "loose.bin"));
    EXPECT_FALSE(std::filesystem::exists(root / "loose.bin"));
    EXPECT_FALSE(fs.UnlinkFile(root / "loose.bin"));
}

TEST_F(FileSystemTest, CreateFileReplacesWholeFilesAndLeavesNothingBehind)
{
    const std::string target = root / "saves/Profiles.dat";
    root.MakeFolder("saves");
    root.WriteFile("saves/Profiles.dat", "old contents, longer than the new ones");
    const std::string data = "new";
    // The new contents are shorter, and nothing of the old file's tail may remain.
    ASSERT_TRUE(fs.CreateFileW(target, data.data(), static_cast<uint32_t>(data.size())));
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ("new", std::string(std::istreambuf_iterator<char>(in), {}));
    // Files written this way are not added to the index.
    EXPECT_FALSE(Indexed(target));

    // A null buffer with size 0 makes an empty file.
    ASSERT_TRUE(fs.CreateFileW(root / "saves/empty.dat", nullptr, 0));
    EXPECT_EQ(0u, std::filesystem::file_size(root / "saves/empty.dat"));

    // Failures leave the old file and no temporary file.
    EXPECT_FALSE(fs.CreateFileW(root / "missing/Profiles.dat", data.data(), 3));
    EXPECT_FALSE(fs.CreateFileW(target, nullptr, 3));
    root.MakeFolder("saves/folder.dat");
    EXPECT_FALSE(fs.CreateFileW(root / "saves/folder.dat", data.data(), 3));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root / "saves"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Only the three names remain, so no temporary file is left after any failure.
    EXPECT_EQ((std::vector<std::string>{"Profiles.dat", "empty.dat", "folder.dat"}), names);
}

TEST_F(FileSystemTest, WindowsStylePathsAreFoundOnDisk)
{
    root.WriteFile("Data/Sub/File.PNG", "x");
    const struct {
        std::string given;
        std::string expected;
    } cases[] = {
        {root / "Data/Sub/File.PNG", root / "Data/Sub/File.PNG"},
        {root / "Data\\Sub\\File.PNG", root / "Data/Sub/File.PNG"},
        {root / "data\\SUB/file.png", root / "Data/Sub/File.PNG"},
        {root / "data/none/file.png", root / "data/none/file.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ResolveDiskPath(c.given)) << c.given;

    // AddDirectory resolves its folder the same way, so keys are relative to Data/Sub.
    fs.AddDirectory(root / "data\\sub");
    EXPECT_TRUE(Indexed("File.PNG"));
}

TEST(FileInfo, SerializesAndComparesByDate)
{
    PackWriter pack;
    pack.AddEntry("info/x.png", "x", PackWriter::MakeDate(2014, 2, 3, 4, 5, 6));
    TempFolder root;
    ASSERT_TRUE(pack.Write(root / "info.resources"));
    // A pack entry is used because it fills the pack name and entry index as well.
    FileSystem::Instance().AddResourceFile("info.resources", root.Path());
    FileInfo info;
    ASSERT_TRUE(FileSystem::Instance().GetFileInfo("info/x.png", info));

    OutputDataStream out;
    // Serialize writes to an output stream and reads from an input stream.
    EXPECT_TRUE(info.Serialize(out));
    InputDataStream in(out.GetData(), out.GetSize());
    FileInfo back;
    EXPECT_TRUE(back.Serialize(in));
    // Reading consumes exactly the bytes that were written.
    EXPECT_EQ(out.GetSize(), in.GetPosition());
    EXPECT_EQ(FileInfo::TypePack, back.GetType());
    // The only entry in the pack has index 0.
    EXPECT_EQ(0, back.GetPackedFileIndex());
    EXPECT_EQ("Base", back.GetDiskPath());
    EXPECT_EQ(root / "info.resources", back.GetPackName());
    EXPECT_TRUE(back == info);
    EXPECT_FALSE(back < info);
    EXPECT_FALSE(info < back);
    EXPECT_FALSE(FileInfo() == info);
    // A default info compares below a dated one, and not equal to it.
    EXPECT_TRUE(FileInfo() < info);

    // An empty stream leaves the type 0.
    InputDataStream nothing;
    FileInfo blank;
    // An empty stream is not an error. The type stays TypeNone.
    EXPECT_TRUE(blank.Serialize(nothing));
    EXPECT_EQ(FileInfo::TypeNone, blank.GetType());

    // A type byte naming no known place reads as none, whatever follows.
    for (const unsigned char type : {3, 120, 255}) {
        // A one-byte stream that holds nothing but the type.
        InputDataStream bad(&type, 1);
        FileInfo unknown;
        EXPECT_TRUE(unknown.Serialize(bad));
        EXPECT_EQ(FileInfo::TypeNone, unknown.GetType()) << int(type);
    }
}

TEST_F(FileSystemTest, ReadersIndexersAndCacheFreeingMayRunAtOnce)
{
    // Sizes 100 to 119, so a reader can tell if it got the wrong file or a partial one.
    for (int i = 0; i < 20; ++i)
        root.WriteFile("conc/f" + std::to_string(i) + ".bin", std::string(static_cast<size_t>(100 + i), 'c'));
    fs.AddDirectory(root.Path());
    TempFolder more;
    const std::string conc2 = FreshFolder("conc2");
    // 200 files for the indexer, which runs on its own thread.
    for (int i = 0; i < 200; ++i)
        more.WriteFile(conc2 + "/g" + std::to_string(i) + ".bin", "g");

    std::atomic<int> failures{0};
    std::vector<std::thread> readers;
    // Four readers each read the 20 files 50 times.
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int round = 0; round < 50; ++round)
                for (int i = 0; i < 20; ++i) {
                    std::shared_ptr<CachedFile> file;
                    if (!fs.GetFile("conc/f" + std::to_string(i) + ".bin", file) || file->GetSize() != 100 + i)
                        ++failures;
                }
        });
    std::thread indexer([&] { fs.AddDirectory(more.Path()); });
    // Meanwhile this thread frees the cache 50 times. A reader that holds a pointer keeps its
    // bytes.
    for (int round = 0; round < 50; ++round)
        fs.FreeCache();
    for (auto& t : readers)
        t.join();
    indexer.join();
    // No read failed or came back with the wrong size.
    EXPECT_EQ(0, failures.load());
    // The indexer's whole pass landed in the index.
    EXPECT_EQ(200u, ListOf(conc2).size());
}
