// The request queue file: its exact form, defensive restore, and the atomic rewrite.
#include "backend/networking/json_network_storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <sstream>

#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace Tavrin::Networking {
namespace {

// Binary mode keeps the bytes exactly as stored, which the literal comparisons need. A missing
// file reads as empty text.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces earlier content. The stream is a temporary, so the file is complete and closed before a
// storage opens it.
void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The number goes into the parameter n, by which the tests recognise a request after a restart.
// The method is given in lower case on purpose: the stored form has POST.
std::shared_ptr<NetworkRequest> Event(int number) {
  auto request = std::make_shared<NetworkRequest>("http://127.0.0.1:1/", "nexum/api/event/new", "post");
  request->AddParameter("n", number).AddParameter("tags", Value::array({"a", "b"}));
  request->AddUriParameter("idfv", "X");
  return request;
}

// Returns once the storage reports the request as handled. A refused request never gets its
// callback, so passing one here would block forever.
void EnqueueAndWait(JsonNetworkStorage& storage, std::shared_ptr<INetworkRequest> request) {
  std::promise<void> stored;
  storage.EnqueueRequest(std::move(request), [&stored] { stored.set_value(); });
  stored.get_future().wait();
}

class JsonNetworkStorageTest : public ::testing::Test {
 protected:
  TestSupport::TempDir temp;
  std::filesystem::path file = temp / JsonNetworkStorage::FILE_NAME;
};

TEST_F(JsonNetworkStorageTest, TheFileListsPendingRequestsHeadFirstInTheStoredForm) {
  JsonNetworkStorage storage(file);
  EnqueueAndWait(storage, Event(1));
  auto bare = std::make_shared<NetworkRequest>("http://127.0.0.1:1/", "nexum/api/sessions", "POST");
  EnqueueAndWait(storage, bare);
  // Changes are otherwise only appended to the journal, so the array has to be compacted before
  // its text can be compared. The wait makes sure the rewrite has finished before the file is
  // read.
  storage.Compact();
  storage.WaitForStores();
  EXPECT_EQ(
      Read(file),
      R"([{"base_uri":"http://127.0.0.1:1/","path":"nexum/api/event/new","method":"POST",)"
      R"("params":{"n":1,"tags":["a","b"]},"uri_params":{"idfv":"X"}},)"
      R"({"base_uri":"http://127.0.0.1:1/","path":"nexum/api/sessions","method":"POST","params":null,"uri_params":null}])");
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".temp")) << "the temporary file only exists while rewriting";

  // Taking the head and compacting again must drop it from the file, and taking the last request
  // leaves an empty array, not a missing file.
  EXPECT_EQ(storage.DequeueRequest()->Path(), "nexum/api/event/new");
  storage.Compact();
  storage.WaitForStores();
  EXPECT_EQ(Read(file).find("event/new"), std::string::npos);
  storage.DequeueRequest();
  storage.Compact();
  storage.WaitForStores();
  EXPECT_EQ(Read(file), "[]");
  // On an empty queue both calls return null and do not throw.
  EXPECT_EQ(storage.DequeueRequest(), nullptr);
  EXPECT_EQ(storage.PeekRequest(), nullptr);
}

TEST_F(JsonNetworkStorageTest, ARestartRestoresThePendingRequestsInOrderWithTheirParameters) {
  {
    JsonNetworkStorage storage(file);
    // The inner scope ends the first storage before the second opens the same file, as a restart
    // would.
    for (int i = 1; i <= 3; ++i) EnqueueAndWait(storage, Event(i));
  }
  JsonNetworkStorage restored(file);
  ASSERT_EQ(restored.Count(), 3u);
  for (int i = 1; i <= 3; ++i) {
    auto request = restored.DequeueRequest();
    EXPECT_EQ(request->BaseUri(), "http://127.0.0.1:1/");
    EXPECT_EQ(request->Method(), "POST");
    ASSERT_NE(request->Parameters(), nullptr);
    EXPECT_EQ(request->Parameters()->at("n"), i);
    EXPECT_EQ(request->UriParameters()->at("idfv"), "X");
    // A custom serializer has no place in the stored form, so none can come back.
    EXPECT_EQ(request->Serializer(), nullptr) << "a restored request is a plain one";
  }
}

TEST_F(JsonNetworkStorageTest, DamagedElementsAreSkippedAndTheRestRestored) {
  // Each bad element misses a member or has one of the wrong kind.
  Write(file, R"([{"base_uri":"http://h/","path":"a","method":"POST","params":null,"uri_params":null},)"
              R"({"base_uri":"http://h/","path":"no-method","params":null,"uri_params":null},)"
              R"({"base_uri":7,"path":"bad-base","method":"POST","params":null,"uri_params":null},)"
              R"({"base_uri":"http://h/","path":"bad-params","method":"POST","params":[1],"uri_params":null},)"
              R"({"base_uri":"http://h/","path":null,"method":"PUT","params":{"k":true},"uri_params":null},)"
              R"("not an object",)"
              R"({"base_uri":"http://h/","path":"b","method":"POST","params":null,"uri_params":{"q":"1"}}])");
  // The capture must exist before the storage, because the constructor does the restoring and logs
  // what it skipped.
  TestSupport::LogCapture log;
  JsonNetworkStorage storage(file);
  // Seven elements are written. Those without a method, with a numeric base, with an array as
  // params and the bare string are skipped, which makes four. The requests a and b and the one
  // with a null path remain, in file order.
  ASSERT_EQ(storage.Count(), 3u);
  EXPECT_EQ(storage.DequeueRequest()->Path(), "a");
  auto pathless = storage.DequeueRequest();
  // A null path is a valid stored value and comes back as an empty optional. Only a missing member
  // or one of the wrong kind makes an element unreadable.
  EXPECT_FALSE(pathless->Path().has_value());
  EXPECT_EQ(pathless->Parameters()->at("k"), true);
  EXPECT_EQ(storage.DequeueRequest()->Path(), "b");
  EXPECT_TRUE(log.Contains("skipped 4 unreadable queued requests"));
}

TEST_F(JsonNetworkStorageTest, ContentThatIsNotAnArrayRestoresNothingAndIsNotFatal) {
  // In turn: an empty file, an object in place of the array, an array cut short, bytes that are
  // not UTF-8, and valid JSON of the wrong kind.
  const char* contents[] = {"", "{\"base_uri\":\"http://h/\"}", "[{\"base_uri\":", "\xff\xfe garbage", "null"};
  for (const char* content : contents) {
    SCOPED_TRACE(content);
    Write(file, content);
    JsonNetworkStorage storage(file);
    EXPECT_EQ(storage.Count(), 0u);
    EnqueueAndWait(storage, Event(9));
    JsonNetworkStorage again(file);
    // The count of one is the new request alone, so nothing of the damaged text was carried over.
    EXPECT_EQ(again.Count(), 1u) << "the next store replaces the damaged file";
  }
}

TEST_F(JsonNetworkStorageTest, AFileLeftOnlyAsItsTemporaryCopyIsRestored) {
  // An older build deleted the file before moving the new one in; a crash between the two left
  // only the complete temporary file.
  Write(file.string() + ".temp",
        R"([{"base_uri":"http://h/","path":"kept","method":"POST","params":null,"uri_params":null}])");
  // With no main file present, the storage falls back to the temporary copy.
  JsonNetworkStorage storage(file);
  ASSERT_EQ(storage.Count(), 1u);
  EXPECT_EQ(storage.PeekRequest()->Path(), "kept");
}

TEST_F(JsonNetworkStorageTest, ALeftoverTemporaryFileDoesNotOverrideTheFile) {
  Write(file, R"([{"base_uri":"http://h/","path":"real","method":"POST","params":null,"uri_params":null}])");
  Write(file.string() + ".temp", "[{\"base_uri\":\"http://h/\",\"pa");  // a rewrite cut short
  // When both files exist the main one is read, so the broken temporary text is never needed.
  JsonNetworkStorage storage(file);
  ASSERT_EQ(storage.Count(), 1u);
  EXPECT_EQ(storage.PeekRequest()->Path(), "real");
}

TEST_F(JsonNetworkStorageTest, AFailedStoreIsLoggedAndKeepsTheQueueInMemory) {
  TestSupport::LogCapture log;
  // A plain file where the storage folder should be: nothing can be written there.
  std::ofstream(temp / "plain-file") << "x";
  JsonNetworkStorage storage(temp / "plain-file" / JsonNetworkStorage::FILE_NAME);
  // This call returns only because the completion callback also runs when the write fails. The
  // request then stays available in memory for this session.
  EnqueueAndWait(storage, Event(1));
  EXPECT_TRUE(log.Contains("[QUORNetworking] Error jsonNetworkStorage: "));
  EXPECT_EQ(storage.Count(), 1u);
  EXPECT_NE(storage.PeekRequest(), nullptr);
}

// Between compactions the changes live in the journal: one line each, appended and flushed.
TEST_F(JsonNetworkStorageTest, ChangesAreJournalledAndARestartReplaysThem) {
  {
    JsonNetworkStorage storage(file);
    // The first store writes the array with request 1, and the four later ones go to the journal.
    // With the two removals that makes six changes, and the header brings the count below to seven
    // lines.
    for (int n = 1; n <= 5; ++n) EnqueueAndWait(storage, Event(n));
    storage.DequeueRequest();
    storage.DequeueRequest();
    storage.WaitForStores();
    EXPECT_EQ(Read(file).find("\"n\":2"), std::string::npos) << "the array is not rewritten for every change";
  }
  std::string journal = Read(file.string() + JsonNetworkStorage::JOURNAL_SUFFIX);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), 7) << "a header and six changes";
  JsonNetworkStorage restored(file);
  ASSERT_EQ(restored.Count(), 3u);
  // Replaying the journal over the array gives 1 to 5, and the two removals take 1 and 2 from the
  // head.
  for (int n = 3; n <= 5; ++n) EXPECT_EQ(restored.DequeueRequest()->Parameters()->at("n"), n);
}

TEST_F(JsonNetworkStorageTest, ATornLastChangeAndAStaleJournalAreIgnored) {
  {
    JsonNetworkStorage storage(file);
    EnqueueAndWait(storage, Event(1));
    EnqueueAndWait(storage, Event(2));
  }
  const std::string journalPath = file.string() + JsonNetworkStorage::JOURNAL_SUFFIX;
  // The array holds only request 1, while request 2 exists only in the journal. That difference
  // lets the cases below tell whether the journal was applied.
  const std::string base = Read(file);
  const std::string journal = Read(journalPath);
  // Replay stops at the first line it cannot read. In the third case the well-formed remove after
  // the garbage is ignored too, since request 1 is still there. In the last case the base in the
  // header does not match the array, so the whole journal is dropped: request 2 is lost with it,
  // but its remove does not take request 1 either.
  struct Case {
    const char* name;
    std::string journal;
    std::vector<int> expected;
  } cases[] = {
      {"intact", journal, {1, 2}},
      {"a change cut short by a crash", journal + R"({"add":{"base_uri":"http://h/","pa)", {1, 2}},
      {"a damaged change and what follows", journal + "{garbage}\n{\"remove\":1}\n", {1, 2}},
      // A compaction replaced the array and died before the new journal: the old one is stale.
      {"a journal of another array",
       R"({"journal":1,"base":"0000000000000000"})"
       "\n{\"remove\":1}\n",
       {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(journalPath, c.journal);
    TestSupport::LogCapture log;
    JsonNetworkStorage restored(file);
    std::vector<int> numbers;
    while (auto request = restored.DequeueRequest()) numbers.push_back(request->Parameters()->at("n").get<int>());
    // The removals must be on disk before another storage opens the same files, or it could still
    // find requests that were already taken.
    restored.WaitForStores();
    EXPECT_EQ(numbers, c.expected);
    // What a restore leaves behind must restore too, and to what the changes made.
    JsonNetworkStorage after(file);
    // Everything was dequeued, so a count above zero would mean that removals made after a damaged
    // restore were not kept.
    EXPECT_EQ(after.Count(), 0u);
    after.WaitForStores();
    // Draining the queue may have rewritten the array, so the original is put back and the next
    // case starts from the same base.
    Write(file, base);
  }
}

TEST_F(JsonNetworkStorageTest, TextThatIsNotUtf8IsRefusedAndLaterRequestsAreStillStored) {
  TestSupport::LogCapture log;
  {
    JsonNetworkStorage storage(file);
    EnqueueAndWait(storage, Event(1));
    auto broken = Event(2);
    // The four bytes end with the first byte of a two-byte character whose second byte is absent,
    // so the text cannot be written as JSON.
    broken->AddParameter("name", std::string("caf\xC3", 4));
    bool completed = false;
    // EnqueueAndWait would hang here, because the callback of a refused request is not called. The
    // flag is read only after WaitForStores, when a callback would already have run.
    storage.EnqueueRequest(broken, [&completed] { completed = true; });
    EnqueueAndWait(storage, Event(3));
    storage.Compact();
    storage.WaitForStores();
    EXPECT_FALSE(completed);
    // The refused request is not kept in memory either, so the queue and the file agree on
    // requests 1 and 3.
    EXPECT_EQ(storage.Count(), 2u);
  }
  EXPECT_TRUE(log.Contains("[QUORNetworking] Error jsonNetworkStorage: a request to nexum/api/event/new was refused"));
  JsonNetworkStorage restored(file);
  ASSERT_EQ(restored.Count(), 2u);
  EXPECT_EQ(restored.DequeueRequest()->Parameters()->at("n"), 1);
  EXPECT_EQ(restored.DequeueRequest()->Parameters()->at("n"), 3) << "a request after the bad one survives a restart";
}

TEST(JsonNetworkRequestConverterTest, JsonRoundTripAndAbsentText) {
  JsonNetworkRequestConverter converter;
  auto original = Event(5);
  // The two requests are compared through their JSON, so a member lost or changed on the way back
  // shows up as different text.
  auto copy = converter.RequestFromJson(converter.JsonFromRequest(*original));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(converter.JsonFromRequest(*copy), converter.JsonFromRequest(*original));
  // Absent text and unreadable text both give null instead of throwing, so a caller has to check
  // the result.
  EXPECT_EQ(converter.RequestFromJson(std::nullopt), nullptr);
  EXPECT_EQ(converter.RequestFromJson("not json"), nullptr);
}

}  // namespace
}  // namespace Tavrin::Networking
