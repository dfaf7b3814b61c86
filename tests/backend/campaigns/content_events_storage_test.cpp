/*
 * Checks how content events are written to a JSON file and read back, and what becomes of them
 * when the file or part of it cannot be used. The fixture gives each test its own folder and a
 * storage with a manual clock; tests either save through the storage or put raw text at its path,
 * then load and look at the events, the log and the files left on disk. A file that cannot be read
 * as a whole is moved aside, while a bad item costs just that item. The date conversion is tested
 * on its own at the end, in both directions.
 */
#include "backend/campaigns/content_events_storage.h"

#include <gtest/gtest.h>

#include <fstream>

#include "backend/core/atomic_text_file.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace Tavrin::ContentEvents {
namespace {

using namespace std::chrono_literals;

const Engine::SystemTime RECORDED = Engine::SystemTime{} + 1714563910s;  // 2024-05-01T11:45:10Z

ContentEvent Event(const std::string& key) {
  ContentEvent event;
  event.Key = key;
  event.EntityId = "level-12";
  event.Value = 3;
  event.Date = RECORDED;
  event.DateOffset = 2h;
  // The second number does not fit in 32 bits, so a round trip through a narrower type would show.
  event.LongParameters = std::vector<std::int64_t>{1, -9000000000};
  event.StringParameters = std::vector<std::string>{"a"};
  return event;
}

class ContentEventsStorageTest : public ::testing::Test {
 protected:
  // Binary mode keeps the bytes as given on every platform, and the unnamed stream is closed
  // before the next statement reads the file.
  void Put(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  TestSupport::TempDir dir;
  // Members are initialised in the order they are declared: the path needs dir, and storage needs
  // both path and clock, so this order must stay.
  std::filesystem::path path = dir / ContentEventsStorage::FILE_NAME;
  // Differs from RECORDED in both time and offset, so a date filled in at loading cannot be
  // mistaken for a saved one.
  std::shared_ptr<Engine::ManualWallClock> clock =
      std::make_shared<Engine::ManualWallClock>(RECORDED + 1h, std::chrono::seconds(-5 * 3600));
  ContentEventsStorage storage{path, clock};
};

TEST_F(ContentEventsStorageTest, SavedEventsLoadBackEqualWithTheirLocalDate) {
  ContentEvent bare;
  bare.Key = "bare";
  bare.Date = RECORDED;
  storage.SaveEvents({Event("first"), bare});
  auto loaded = storage.LoadEvents();
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, (std::vector<ContentEvent>{Event("first"), bare}));
  auto text = Core::ReadTextFile(path);
  // Pins the member names and their order in the text, which comparing loaded events alone would
  // not.
  EXPECT_NE(text.find(R"("Items":[{"Key":"first","EntityId":"level-12","Value":3,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("Date":"2024-05-01T13:45:10+02:00")"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".temp"));
}

TEST_F(ContentEventsStorageTest, AMissingFileIsOnlyInformation) {
  TestSupport::LogCapture log;
  EXPECT_FALSE(storage.LoadEvents().has_value());
  EXPECT_TRUE(log.Contains("info [ContentEvents] Content events not found: "));
}

TEST_F(ContentEventsStorageTest, AnUnreadableFileIsWarnedAboutAndKeptAside) {
  // In order: an empty file, JSON cut short, a root that is not an object, Items of the wrong
  // type, and Items missing.
  const char* damaged[] = {"", "{\"Items\": [", "[]", "{\"Items\": {}}", "{}"};
  for (const char* text : damaged) {
    Put(text);
    TestSupport::LogCapture log;
    EXPECT_FALSE(storage.LoadEvents().has_value()) << text;
    EXPECT_TRUE(log.Contains("warning [ContentEvents] Load events: ")) << text;
    // The text must be kept byte for byte under the new name. Each round damages the file anew, so
    // the copy from the round before has to be replaced.
    EXPECT_EQ(Core::ReadTextFile(path.string() + ".damaged"), text);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST_F(ContentEventsStorageTest, DamagedItemsAreSkippedAndTheRestKept) {
  Put(R"({"Items": [
    {"Key": "kept", "EntityId": "x", "Value": 2, "LongParameters": [5, "six", 7], "StringParameters": ["s", 1]},
    {"Key": 4, "EntityId": "x", "Value": 1},
    {"Key": "no value", "EntityId": "x"},
    {"Key": "too big", "EntityId": "x", "Value": 3000000000},
    "junk",
    {"Key": "legacy", "EntityId": "y", "Value": 1, "LongParameters": [], "StringParameters": []},
    {"Key": "beyond the calendar", "EntityId": "z", "Value": 1, "Date": "9891-05-01T00:00:00+00:00"},
    {"Key": "not a date", "EntityId": "z", "Value": 1, "Date": "someday"}
  ]})");
  TestSupport::LogCapture log;
  auto loaded = storage.LoadEvents();
  ASSERT_TRUE(loaded.has_value());
  // Two of eight items survive. The six dropped have a numeric key, no value, a value above the
  // 32-bit limit of 2147483647, no object at all, a year out of range, and a date that does not
  // parse.
  ASSERT_EQ(loaded->size(), 2u);
  EXPECT_EQ((*loaded)[0].Key, "kept");
  // Inside a kept item a wrong element is dropped alone: "six" goes, 5 and 7 stay, and the skipped
  // count does not rise.
  EXPECT_EQ((*loaded)[0].LongParameters, (std::vector<std::int64_t>{5, 7}));
  EXPECT_EQ((*loaded)[0].StringParameters, std::vector<std::string>{"s"});
  EXPECT_EQ((*loaded)[1].Key, "legacy");
  EXPECT_EQ((*loaded)[1].Date, clock->UtcNow()) << "an item without a date is dated at loading";
  EXPECT_EQ((*loaded)[1].DateOffset, std::chrono::seconds(-5 * 3600));
  EXPECT_TRUE(log.Contains("skipped 6 damaged item(s)"));
}

TEST_F(ContentEventsStorageTest, AFailedSaveIsLoggedAndKeepsTheOldFile) {
  storage.SaveEvents({Event("old")});
  std::filesystem::create_directory(path.string() + ".temp");  // the temporary name is taken
  // With a file inside, the directory cannot be removed like an empty one, so the save cannot
  // clear the name and has to fail.
  std::ofstream(path.string() + ".temp/blocker") << "x";
  TestSupport::LogCapture log;
  storage.SaveEvents({Event("new")});
  EXPECT_TRUE(log.Contains("[ContentEvents] Save events: "));
  // The old event must still load, so the failed save may not have touched the real file.
  EXPECT_EQ(storage.LoadEvents()->front().Key, "old");
}

TEST(ContentEventDateTest, LocalTimeWithItsOffsetBothWays) {
  struct Case {
    std::chrono::seconds offset;
    const char* text;
  };
  const Case cases[] = {
      {2h, "2024-05-01T13:45:10+02:00"},
      {-(std::chrono::seconds(9 * 3600 + 30 * 60)), "2024-05-01T02:15:10-09:30"},
      {0s, "2024-05-01T11:45:10+00:00"},
  };
  for (const auto& c : cases) {
    // The offset is added to UTC: 11:45:10 minus 9:30 gives 02:15:10. Parsing must return the same
    // instant and keep the offset, which the instant alone could not restore.
    EXPECT_EQ(FormatEventDate(RECORDED, c.offset), c.text);
    Engine::SystemTime date;
    std::chrono::seconds offset;
    ASSERT_TRUE(ParseEventDate(c.text, date, offset)) << c.text;
    EXPECT_EQ(date, RECORDED);
    EXPECT_EQ(offset, c.offset);
  }
  Engine::SystemTime date;
  std::chrono::seconds offset;
  // Years the clock cannot hold are refused rather than wrapped into another date.
  for (const char* bad : {"", "2024-05-01", "2024-13-01T00:00:00+00:00", "2024-05-01T13:45:10+02:00x",
                          "9891-05-01T00:00:00+00:00", "99999-01-01T00:00:00+00:00", "0001-01-01T00:00:00+00:00"}) {
    // The whole text must fit the format, so a missing time, a month 13 and a single trailing
    // character are refused as well.
    EXPECT_FALSE(ParseEventDate(bad, date, offset)) << bad;
  }
}

}  // namespace
}  // namespace Tavrin::ContentEvents
