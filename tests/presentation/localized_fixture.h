// A scene with the localization manager running on a small English table.
#pragma once

#include "localization/localization_manager.h"
#include "tests/presentation/scene_fixture.h"

namespace PresentationTest {

class LocalizedFixture : public SceneFixture {
 protected:
  // The table is filled before the node exists because std::move hands the assets over to the
  // component, and the local must not be used after that.
  LocalizedFixture() {
    Lumivar::LocalizationAssets assets;
    assets.localizationData.AddLocalization("en",
                                            {{"noInternet", "No internet connection. Please try again later."},
                                             {"rewardedVideoNotAvailable", "The video is not available right now."},
                                             {"rewardedVideoNotReceived", "Watch the whole video to get the reward."}});
    auto& manager =
        scene.CreateNode("Localization").AddComponent<Lumivar::LocalizationManager>(std::move(assets), "en");
    manager.Initialize();
  }
  // A derived destructor body runs before the base fixture's members are destroyed, so the static
  // reset happens while the scene and its manager node still exist.
  ~LocalizedFixture() override { Lumivar::LocalizationManager::ResetShared(); }
};

}  // namespace PresentationTest
