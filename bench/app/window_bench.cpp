// lumivar-window-bench: the game against a bare SDL2 program in the same run, in a real window
// (under Xvfb in scripts/bench-window.sh). Never run by the test suite.
//
//   lumivar-window-bench start RUNS BARE GAME [GAME ARGS...]
//       start to exit of `--frames 1` (the first frame on screen, then quit), alternating the
//       two programs RUNS times: medians of the wall time and of the peak memory, and ratios.
//   lumivar-window-bench cpu WARMUP SECONDS BARE GAME [GAME ARGS...]
//       CPU time used from WARMUP seconds after the start for SECONDS more, the bare program
//       presenting at 60 frames per second, the game as its arguments make it (a still screen,
//       or autoplay's pours), then both asked to end with SIGTERM; the ratio.
//   lumivar-window-bench libraries WAIT BARE GAME [GAME ARGS...]
//       the shared libraries each program has mapped by its first frame (the most seen while
//       `--frames 1` runs, sampled every millisecond) and WAIT seconds after its start, counted,
//       and the game's beyond the bare program's at its first frame, named.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Run {
  double seconds = 0;
  double peakMiB = 0;
  int status = 0;
};

pid_t Spawn(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // Quiet children: their logs would be measured as much as their work.
    if (std::FILE* null = std::fopen("/dev/null", "w")) {
      dup2(fileno(null), 1);
      dup2(fileno(null), 2);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

Run Wait(pid_t pid, std::chrono::steady_clock::time_point started) {
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Run run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

Run Once(std::vector<std::string> command) {
  const auto started = std::chrono::steady_clock::now();
  return Wait(Spawn(command), started);
}

// User plus system CPU seconds of a running process (all its threads).
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) {
      stime = std::stoull(field);
      break;
    }
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double CpuOver(std::vector<std::string> command, double warmup, double seconds) {
  const pid_t pid = Spawn(command);
  std::this_thread::sleep_for(std::chrono::duration<double>(warmup));
  const double before = CpuSeconds(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double after = CpuSeconds(pid);
  kill(pid, SIGTERM);
  Wait(pid, std::chrono::steady_clock::now());
  return after - before;
}

// The shared objects a running process has mapped, by path.
std::set<std::string> MappedLibraries(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> libraries;
  std::string line;
  while (std::getline(maps, line)) {
    const auto path = line.find('/');
    if (path == std::string::npos) continue;
    std::string file = line.substr(path);
    const auto name = file.substr(file.rfind('/') + 1);
    if (name.find(".so") != std::string::npos) libraries.insert(std::move(file));
  }
  return libraries;
}

std::set<std::string> LibrariesAfter(std::vector<std::string> command, double wait) {
  const pid_t pid = Spawn(command);
  std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  auto libraries = MappedLibraries(pid);
  kill(pid, SIGTERM);
  Wait(pid, std::chrono::steady_clock::now());
  return libraries;
}

std::set<std::string> LibrariesByFirstFrame(std::vector<std::string> command) {
  command.insert(command.end(), {"--frames", "1"});
  const pid_t pid = Spawn(command);
  std::set<std::string> most;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    auto now = MappedLibraries(pid);
    if (now.size() > most.size()) most = std::move(now);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return most;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Usage() {
  std::fprintf(stderr,
               "usage: lumivar-window-bench start RUNS BARE GAME [ARGS...]\n"
               "       lumivar-window-bench cpu WARMUP SECONDS BARE GAME [ARGS...]\n"
               "       lumivar-window-bench libraries WAIT BARE GAME [ARGS...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  if (mode == "start" && argc >= 5) {
    const int runs = std::max(1, std::atoi(argv[2]));
    std::vector<std::string> bare{argv[3], "--frames", "1"};
    std::vector<std::string> game{argv[4]};
    for (int i = 5; i < argc; ++i) game.emplace_back(argv[i]);
    game.insert(game.end(), {"--frames", "1"});
    std::vector<double> bareTime, bareMemory, gameTime, gameMemory;
    Once(bare);  // warm the caches for both
    Once(game);
    for (int run = 0; run < runs; ++run) {
      const Run b = Once(bare);
      const Run g = Once(game);
      if (b.status != 0 || g.status != 0) {
        std::fprintf(stderr, "a run failed: bare %d, game %d\n", b.status, g.status);
        return 1;
      }
      bareTime.push_back(b.seconds);
      bareMemory.push_back(b.peakMiB);
      gameTime.push_back(g.seconds);
      gameMemory.push_back(g.peakMiB);
    }
    const double bt = Median(bareTime) * 1000, gt = Median(gameTime) * 1000;
    const double bm = Median(bareMemory), gm = Median(gameMemory);
    std::printf("start to first frame (median of %d): game %.0f ms, bare %.0f ms, ratio %.2f\n", runs, gt, bt, gt / bt);
    std::printf("peak memory (median of %d): game %.1f MiB, bare %.1f MiB, ratio %.2f\n", runs, gm, bm, gm / bm);
    return 0;
  }
  if (mode == "cpu" && argc >= 6) {
    const double warmup = std::atof(argv[2]);
    const double seconds = std::atof(argv[3]);
    std::vector<std::string> bare{argv[4]};
    std::vector<std::string> game{argv[5]};
    for (int i = 6; i < argc; ++i) game.emplace_back(argv[i]);
    const double b = CpuOver(bare, warmup, seconds);
    const double g = CpuOver(game, warmup, seconds);
    std::printf("CPU over %.0f s: game %.2f s (%.1f%%), bare at 60 fps %.2f s (%.1f%%), ratio %.2f\n", seconds, g,
                100 * g / seconds, b, 100 * b / seconds, b > 0 ? g / b : 0.0);
    return 0;
  }
  if (mode == "libraries" && argc >= 5) {
    const double wait = std::atof(argv[2]);
    std::vector<std::string> game{argv[4]};
    for (int i = 5; i < argc; ++i) game.emplace_back(argv[i]);
    const auto bareFirst = LibrariesByFirstFrame({argv[3]});
    const auto gameFirst = LibrariesByFirstFrame(game);
    const auto bareLater = LibrariesAfter({argv[3]}, wait);
    const auto gameLater = LibrariesAfter(game, wait);
    std::printf("libraries mapped by the first frame: game %zu, bare %zu; after %.1f s: game %zu, bare %zu\n",
                gameFirst.size(), bareFirst.size(), wait, gameLater.size(), bareLater.size());
    std::printf("the game's beyond the bare program's at the first frame:\n");
    for (const auto& library : gameFirst) {
      if (!bareFirst.count(library)) std::printf("  %s\n", library.c_str());
    }
    return 0;
  }
  return Usage();
}
