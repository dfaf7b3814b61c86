/*
 * Covers what the desktop build learns from its surroundings: the culture from locale variables,
 * reachability from the interface list, opening of links, and device and application facts. Most
 * of it runs on injected functions for the environment, the interfaces, process start and new
 * identifiers, so the results do not depend on the machine. A few tests use the real system, to
 * list interfaces and to start helper programs. The device tests share a fixture whose temporary
 * folder outlives the single device objects, which lets a second object show what the first one
 * stored.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <map>

#include "engine/device/culture.h"
#include "engine/device/desktop_reachability.h"
#include "engine/device/device_info.h"
#include "engine/device/url_opener.h"
#include "lumivar/build_settings.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

using namespace Engine;

namespace {

// ---- culture ----

struct CultureCase {
  // Only the variables listed here are seen by the code under test; a name not in the map reads as
  // unset.
  std::map<std::string, std::string> env;
  std::optional<std::string> named;  // what the locale names; none: the fallback culture
};

// The rows fix the rules: LC_ALL wins over LC_MESSAGES, which wins over LANG. Encoding and
// modifier are cut off and the region is put in capitals, so "pt_br.utf8@latin" gives "pt-BR".
// Anything that is not a plain language and region, such as "C" or "de_DEUTSCH", names no culture.
TEST(SystemCulture, FromTheLocaleEnvironment) {
  const CultureCase cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, "de-DE"},
      {{{"LANG", "en_US.UTF-8"}}, "en-US"},
      {{{"LANG", "fr"}}, "fr"},
      {{{"LANG", "pt_br.utf8@latin"}}, "pt-BR"},
      {{{"LANG", "es_419.UTF-8"}}, "es-419"},
      {{{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "ru_RU"}, {"LANG", "de_DE"}}, "ja-JP"},
      {{{"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "de_DE"}}, "ru-RU"},
      {{{"LANG", "C.UTF-8"}}, std::nullopt},
      {{{"LANG", "POSIX"}}, std::nullopt},
      {{{"LANG", "x"}}, std::nullopt},
      {{{"LANG", "de_DEUTSCH"}}, std::nullopt},
      {{{"LANG", "en_US; rm -rf"}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto env = [&](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    // Only a label for failures. The map is sorted by name, so the row with three variables is
    // labelled with its LANG value, although LC_ALL decides it.
    const std::string which = c.env.empty() ? "(none)" : c.env.begin()->second;
    EXPECT_EQ(SystemCulture(env), c.named.value_or(FALLBACK_CULTURE)) << which;
    // The region the consent rules look at comes from here: the fallback's is nobody's.
    EXPECT_EQ(LocaleCulture(env), c.named) << which;
  }
}

// ---- reachability ----

TEST(DesktopReachability, NeedsANonLoopbackInterfaceUpWithAnAddress) {
  struct Case {
    std::vector<NetworkInterfaceInfo> interfaces;
    NetworkReachability expected;
  };
  // Each row that fails lacks one thing: an interface other than loopback, one that is up, or one
  // with an address. The last row has all three on "wlan0".
  const Case cases[] = {
      {{}, NetworkReachability::NotReachable},
      {{{"lo", true, true, true}}, NetworkReachability::NotReachable},
      {{{"lo", true, true, true}, {"eth0", false, false, true}}, NetworkReachability::NotReachable},
      {{{"lo", true, true, true}, {"wlan0", true, false, false}}, NetworkReachability::NotReachable},
      {{{"lo", true, true, true}, {"wlan0", true, false, true}}, NetworkReachability::ReachableViaLocalAreaNetwork},
  };
  for (const auto& c : cases) {
    DesktopReachability reachability([&] { return c.interfaces; });
    EXPECT_EQ(reachability.Current(), c.expected) << c.interfaces.size() << " interfaces";
  }
}

TEST(DesktopReachability, ListsTheMachinesInterfaces) {
  auto interfaces = ListNetworkInterfaces();
  // Every Linux machine has a loopback interface; we only read, never connect.
  EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(), [](const auto& i) { return i.loopback; }));
}

// ---- addresses ----

TEST(UrlOpener, OpensOnlyWebAndMailAddresses) {
  // The scheme is compared without regard to case, and a scheme with nothing after it is refused.
  // So are blanks and line breaks, and "--help", which a helper program could take for an option.
  const std::pair<const char*, bool> cases[] = {
      {"https://lumivar.example/privacy", true},
      {"HTTP://lumivar.example", true},
      {BuildSettings::FEEDBACK_URL, true},
      {BuildSettings::PRIVACY_POLICY_URL, true},
      {"mailto:", false},
      {"https:", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"lumivar.example", false},
      {"https://lumivar.example/a b", false},
      {"https://lumivar.example/\n--x", false},
      {"", false},
  };
  for (const auto& [url, openable] : cases) EXPECT_EQ(IsOpenableUrl(url), openable) << url;
}

TEST(UrlOpener, HandsTheAddressAsOneArgumentWithoutAShell) {
  std::vector<std::vector<std::string>> spawned;
  DesktopUrlOpener opener("xdg-open", [&](const std::vector<std::string>& argv) {
    spawned.push_back(argv);
    return true;
  });
  // Holds characters that a shell would act on. They must arrive unchanged inside one argument.
  const std::string link = "mailto:support@lumivar.example?subject=%5BA%5D&body=Hi;$(reboot)";
  EXPECT_TRUE(opener.Open(link));
  TestSupport::LogCapture log;
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  // Still one after two calls: the refused address never got as far as the spawn function.
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", link}));
  EXPECT_TRUE(log.Contains("Refused to open an address with scheme 'file'"));
}

// "true" exists on the search path and exits at once. A missing program and a file that cannot be
// executed both have to come back as false, so a failure to execute must find its way back to the
// caller.
TEST(UrlOpener, RealSpawnReportsWhetherTheHelperStarted) {
  EXPECT_TRUE(DesktopUrlOpener("true").Open("https://lumivar.example"));
  TestSupport::LogCapture log;
  EXPECT_FALSE(DesktopUrlOpener("lumivar-no-such-helper").Open("https://lumivar.example"));
  EXPECT_TRUE(log.Contains("Could not start lumivar-no-such-helper"));
  EXPECT_FALSE(DesktopUrlOpener("/etc/hostname").Open("https://lumivar.example")) << "not a program";
}

// The helper is not our child: the system reaps it, no thread of ours waits for it.
TEST(UrlOpener, RealSpawnLeavesNoChildToReap) {
  ASSERT_TRUE(DesktopUrlOpener("true").Open("https://lumivar.example"));
  // Cleared first, so that the ECHILD checked below can only come from this waitpid.
  errno = 0;
  // A running child would give 0 and a finished one its process id. Only a process without
  // children gets -1 with ECHILD.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(UrlOpener, RecordingOpenerAppliesTheSameRule) {
  RecordingUrlOpener opener;
  EXPECT_TRUE(opener.Open("https://lumivar.example"));
  EXPECT_FALSE(opener.Open("ftp://lumivar.example"));
  EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://lumivar.example"}));
}

// ---- device and application facts ----

class DeviceInfoTest : public ::testing::Test {
 protected:
  TestSupport::TempDir dir;
  // Counts how often a new identifier was asked for, across all device objects made in one test.
  int generated = 0;
  // Points the files at the temporary folder and fixes the locale to German. The identifier
  // function captures the fixture, so the options must not be used after the test ends.
  DesktopDeviceOptions Options() {
    DesktopDeviceOptions options;
    options.dataFolder = dir.Path() / "data";
    options.productNameFile = dir / "product_name";
    options.getEnv = [](const char* name) -> std::optional<std::string> {
      return std::string(name) == "LANG" ? std::optional<std::string>("de_DE.UTF-8") : std::nullopt;
    };
    options.newIdentifier = [this] {
      ++generated;
      // 31 letters and one digit make a valid identifier of 32 characters. The digit changes with
      // each call, so two equal identifiers mean that the second was read from the file.
      return std::string(31, 'a') + std::to_string(generated % 10);
    };
    return options;
  }
};

TEST_F(DeviceInfoTest, IdentifierIsMadeOnceAndKept) {
  std::string first = DesktopDeviceInfo(Options()).DeviceUniqueIdentifier();
  EXPECT_EQ(first, std::string(31, 'a') + "1");
  EXPECT_EQ(DesktopDeviceInfo(Options()).DeviceUniqueIdentifier(), first);
  EXPECT_EQ(generated, 1);
  // No temporary file may be left beside the stored identifier.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data" / "device_id.tmp"));
}

TEST_F(DeviceInfoTest, DamagedIdentifierFileIsReplaced) {
  std::filesystem::create_directories(dir.Path() / "data");
  // The third value has the right length but capital letters, which also counts as damaged.
  for (const char* damaged : {"", "xyz", "0123456789ABCDEF0123456789ABCDEF", "\x01\x02garbage"}) {
    std::ofstream(dir.Path() / "data" / "device_id") << damaged;
    TestSupport::LogCapture log;
    std::string id = DesktopDeviceInfo(Options()).DeviceUniqueIdentifier();
    EXPECT_TRUE(DesktopDeviceInfo::IsValidIdentifier(id)) << id;
    // An empty file is replaced too, but need not be called damaged in the log.
    EXPECT_TRUE(log.Contains("damaged") || std::string(damaged).empty());
    EXPECT_EQ(DesktopDeviceInfo(Options()).DeviceUniqueIdentifier(), id);
  }
}

// An identifier that is there but cannot be read is the device's identity all the same: it is
// kept as it is, with a warning, and this run alone uses another one.
TEST_F(DeviceInfoTest, AnUnreadableIdentifierIsKeptAndOnlyThisRunUsesAnother) {
  const auto file = dir.Path() / "data" / "device_id";
  std::filesystem::create_directories(file / "in-the-way");  // read() fails: it is a folder
  TestSupport::LogCapture log;
  const std::string id = DesktopDeviceInfo(Options()).DeviceUniqueIdentifier();
  EXPECT_TRUE(DesktopDeviceInfo::IsValidIdentifier(id)) << id;
  EXPECT_TRUE(log.Contains("cannot be read")) << ::testing::PrintToString(log.Lines());
  EXPECT_FALSE(log.Contains("damaged"));
  EXPECT_TRUE(std::filesystem::is_directory(file / "in-the-way")) << "the unreadable file was replaced";
}

TEST_F(DeviceInfoTest, UnwritableFolderStillGivesAnIdentifierForThisRun) {
  std::ofstream(dir / "blocker") << "a file where the folder should be";
  auto options = Options();
  // The parent is a regular file, so creating the folder fails even for root, whom permission bits
  // would not stop.
  options.dataFolder = dir.Path() / "blocker" / "data";
  TestSupport::LogCapture log;
  EXPECT_TRUE(DesktopDeviceInfo::IsValidIdentifier(DesktopDeviceInfo(options).DeviceUniqueIdentifier()));
  EXPECT_TRUE(log.Contains("Could not store the device identifier"));
}

TEST_F(DeviceInfoTest, ModelFromProductNameElseUname) {
  std::ofstream(dir / "product_name") << "ThinkPad X1 Carbon\n";
  EXPECT_EQ(DesktopDeviceInfo(Options()).DeviceModel(), "ThinkPad X1 Carbon");
  // A filler text that some boards report in place of a model; it has to be treated like a missing
  // file.
  std::ofstream(dir / "product_name") << "To be filled by O.E.M.\n";
  // rfind with position 0 tests for a prefix: the result is 0 only if the text starts with "Linux
  // ".
  EXPECT_EQ(DesktopDeviceInfo(Options()).DeviceModel().rfind("Linux ", 0), 0u);
  std::filesystem::remove(dir / "product_name");
  EXPECT_EQ(DesktopDeviceInfo(Options()).DeviceModel().rfind("Linux ", 0), 0u);
}

TEST_F(DeviceInfoTest, ApplicationFactsAndCulture) {
  DesktopDeviceInfo info(Options());
  EXPECT_EQ(info.ApplicationIdentifier(), BuildSettings::APPLICATION_ID);
  EXPECT_EQ(info.Version(), BuildSettings::VERSION);
  EXPECT_EQ(info.BuildNumber(), BuildNumberFromVersion(BuildSettings::VERSION));
  EXPECT_EQ(info.SystemCulture(), "de-DE");
}

TEST(BuildNumber, FromVersion) {
  // The number is major * 10000 + minor * 100 + patch, so "1.4.2" gives 10000 + 400 + 2 = 10402. A
  // missing patch counts as 0. Suffixes and a minor of 100, which would spill into the major
  // digits, give 0.
  const std::pair<const char*, int> cases[] = {{"1.4.2", 10402},  {"0.1.0", 100}, {"2.10", 21000}, {"12.0.7", 120007},
                                               {"1.2.3-beta", 0}, {"1.100.0", 0}, {"", 0},         {"abc", 0}};
  for (const auto& [version, expected] : cases) EXPECT_EQ(BuildNumberFromVersion(version), expected) << version;
}

}  // namespace
