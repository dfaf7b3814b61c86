/*
 * Checks the static native helpers and the desktop shim. The helpers forward to an installed shim,
 * which the first tests replace with a table so that languages and region can be chosen freely.
 * The desktop shim is called directly, with a temporary folder as its data path and real files for
 * the package reads.
 */
#include "backend/core/native_utilities.h"

#include <gtest/gtest.h>

#include <fstream>

#include "backend/core/shim_editor.h"
#include "tests/support/temp_dir.h"

namespace Tavrin::Native {
namespace {

// A shim answering from a table, like a device would.
class TableShim final : public INativeShim {
 public:
  // Tests fill this list before asking; its size is also the count the shim reports.
  std::vector<std::string> languages;
  std::string region = "US";
  std::string ApplicationBuildNumber() override { return "42"; }
  std::string DevicePlatform() override { return "Phone"; }
  std::string OperatingSystem() override { return "Android 33"; }
  int LocalePreferredLanguagesCount() override { return static_cast<int>(languages.size()); }
  std::string LocalePreferredLanguageAtIndex(int index) override {
    // Adds the region as a device would, so en becomes en_US. An index outside the list throws
    // from at(), which would expose a caller that reads past the reported count.
    return languages.at(static_cast<std::size_t>(index)) + "_" + region;
  }
  std::string LocaleCurrentRegionCode() override { return region; }
  std::string DirectoryCache() override { return "/cache"; }
  std::string DirectoryApplicationSupport() override { return "/support"; }
  std::string AssetsFileContent(const std::string&) override { return ""; }
  std::vector<std::uint8_t> AssetsFileBytes(const std::string&) override { return {}; }
  bool CanOpenURL(const std::string&) override { return false; }
  bool AttachCurrentThread() override { return true; }
};

class NativeUtilitiesTest : public ::testing::Test {
 protected:
  // The installed shim is shared by the whole process, so TearDown removes it again; otherwise
  // later tests would get answers from this table.
  void SetUp() override { NativeUtilities::SetInstance(shim); }
  void TearDown() override { NativeUtilities::SetInstance(nullptr); }
  std::shared_ptr<TableShim> shim = std::make_shared<TableShim>();
};

TEST_F(NativeUtilitiesTest, PreferredLanguagesCarryTheRegionAndAreCappedAtSix) {
  struct Case {
    std::vector<std::string> languages;
    std::vector<std::string> expected;
  };
  // With no languages the result is a plain en without a region. With eight, the first six are
  // kept in their order and g and h are dropped.
  const Case cases[] = {
      {{"en", "de", "fr"}, {"en_US", "de_US", "fr_US"}},
      {{}, {"en"}},
      {{"a", "b", "c", "d", "e", "f", "g", "h"}, {"a_US", "b_US", "c_US", "d_US", "e_US", "f_US"}},
  };
  for (const auto& c : cases) {
    // The fixture keeps its own pointer to the installed shim, so this change reaches the helpers
    // without installing it again.
    shim->languages = c.languages;
    EXPECT_EQ(NativeUtilities::LocalePreferredLanguages(), c.expected) << c.languages.size() << " languages";
  }
}

TEST_F(NativeUtilitiesTest, ForwardsToTheInstalledShim) {
  EXPECT_EQ(NativeUtilities::AppBuildNumber(), "42");
  EXPECT_EQ(NativeUtilities::OperatingSystem(), "Android 33");
  EXPECT_EQ(NativeUtilities::ApplicationSupportPath(), "/support");
  EXPECT_TRUE(NativeUtilities::AttachCurrentThread());
}

TEST(ShimEditorTest, AnswersAsADesktopBuild) {
  TestSupport::TempDir temp;
  ShimEditor shim(temp.Path(), "Linux 6.1 x86_64");
  EXPECT_EQ(shim.ApplicationBuildNumber(), "1");
  EXPECT_EQ(shim.DevicePlatform(), "Desktop");
  EXPECT_EQ(shim.OperatingSystem(), "Linux 6.1 x86_64");
  EXPECT_EQ(shim.LocalePreferredLanguagesCount(), 1);
  // Index 3 lies beyond the reported count of 1 and still gives en: the desktop shim answers the
  // same for this index instead of failing.
  EXPECT_EQ(shim.LocalePreferredLanguageAtIndex(3), "en");
  EXPECT_EQ(shim.LocaleCurrentRegionCode(), "en");
  // The cache and support paths are both the folder given to the constructor, so files written to
  // either one land side by side.
  EXPECT_EQ(shim.DirectoryCache(), temp.Path().string());
  EXPECT_EQ(shim.DirectoryApplicationSupport(), temp.Path().string());
  EXPECT_TRUE(shim.CanOpenURL("https://lumivar.example"));
  // A desktop build has no thread to attach, so false is the normal answer here and not an error.
  EXPECT_FALSE(shim.AttachCurrentThread());
}

TEST(ShimEditorTest, ReadsPackageFilesFromDiskAndReportsMissingOnes) {
  TestSupport::TempDir temp;
  ShimEditor shim(temp.Path(), "os");
  std::ofstream(temp / "levels.json", std::ios::binary) << "[1,2]\n";
  EXPECT_EQ(shim.AssetsFileContent((temp / "levels.json").string()), "[1,2]\n");
  // The text is five characters and a newline, so 6 bytes show that the line end is neither
  // dropped nor converted.
  EXPECT_EQ(shim.AssetsFileBytes((temp / "levels.json").string()).size(), 6u);
  // A plain EXPECT_THROW would check just the type; catching by hand also allows a look at the
  // file name the error carries. FAIL covers the path where nothing is thrown.
  try {
    shim.AssetsFileContent((temp / "missing.json").string());
    FAIL() << "a missing file must fail";
  } catch (const FileNotFoundError& e) {
    EXPECT_EQ(e.FileName(), (temp / "missing.json").string());
  }
}

}  // namespace
}  // namespace Tavrin::Native
