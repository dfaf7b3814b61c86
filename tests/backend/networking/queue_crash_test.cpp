// A child that adds and drains queued requests is killed with SIGKILL at seeded random moments;
// after each kill the file must restore, in order, every request whose append was reported
// stored and that was not taken off.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <thread>

#include "backend/networking/json_network_storage.h"
#include "engine/core/random.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace Tavrin::Networking {
namespace {

struct ChildRun {
  std::set<long long> stored;
  std::set<long long> taken;
};

ChildRun RunAndKill(const std::filesystem::path& file, long long firstNumber, int killAfterMicroseconds) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::string fileArg = file.string();
  std::string firstArg = std::to_string(firstNumber);
  char* argv[] = {const_cast<char*>(LUMIVAR_QUEUE_CRASH_CHILD), fileArg.data(), firstArg.data(), nullptr};
  pid_t child = 0;
  int spawned = posix_spawn(&child, LUMIVAR_QUEUE_CRASH_CHILD, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) throw std::runtime_error("spawn failed");

  std::string output;
  std::thread reader([&] {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(n));
  });
  std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicroseconds));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  reader.join();
  ::close(pipeFds[0]);

  ChildRun run;
  std::istringstream lines(output);
  char kind;
  long long number;
  while (lines >> kind >> number) (kind == 'A' ? run.stored : run.taken).insert(number);
  return run;
}

TEST(QueueCrashTest, AKilledWriterNeverLosesAStoredRequestNorLeavesAnUnreadableFile) {
  TestSupport::TempDir temp;
  auto file = temp / JsonNetworkStorage::FILE_NAME;
  Engine::RandomGenerator random(20240305);
  std::set<long long> pending;  // stored by some run and not taken off since
  std::size_t storedInAll = 0, restoredInAll = 0;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int delay = random.Range(5'000, 150'000);
    ChildRun run = RunAndKill(file, round * 1'000'000LL, delay);
    storedInAll += run.stored.size();
    pending.insert(run.stored.begin(), run.stored.end());
    for (long long n : run.taken) pending.erase(n);

    JsonNetworkStorage restored(file);
    std::set<long long> present;
    long long previous = -1;
    for (std::size_t i = 0, count = restored.Count(); i < count; ++i) {
      auto request = restored.DequeueRequest();
      long long n = request->Parameters()->at("n").get<long long>();
      EXPECT_GT(n, previous) << "requests keep their order";
      previous = n;
      present.insert(n);
    }
    for (long long n : pending) EXPECT_TRUE(present.count(n)) << "lost stored request " << n;
    restoredInAll += present.size();
    restored.WaitForStores();
    // What the next run starts from is what this check restored (nothing: all taken off).
    pending.clear();
  }
  // The kills must land while work is going on, or the test proves nothing.
  EXPECT_GT(storedInAll, 25u);
  EXPECT_GT(restoredInAll, 0u);
  RecordProperty("stored", static_cast<int>(storedInAll));
  RecordProperty("restored", static_cast<int>(restoredInAll));
}

}  // namespace
}  // namespace Tavrin::Networking
