/*
 * Collects the device facts that describe who is asking. GetInfo fills unset readers through
 * WithDefaults, reads the plain facts synchronously, then waits for the advertising-identifier
 * provider or a timer. Both report to one shared Gathering, whose Finish lets only the first of
 * them resume the coroutine. The callbacks hold weak pointers, so a late answer does not prolong
 * the Gathering's life. Process-wide defaults sit behind their own mutex and must be installed
 * before the GetInfo that is to use them.
 */
#include "backend/networking/device_info.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "backend/core/device.h"
#include "backend/core/native_utilities.h"
#include "engine/core/log.h"
#include "lumivar/build_settings.h"

namespace Tavrin::Networking {
namespace {

// One gathering: the facts so far, and the completion of whoever answers first.
struct Gathering {
  std::mutex lock;
  bool done = false;
  DeviceInfo info;
  std::function<void(std::exception_ptr, DeviceInfo)> complete;
  std::unique_ptr<IOneShotTimer> timer;

  // The first caller sets done and takes the completion out under the lock; later callers return
  // without effect. Moving it out also ends the ownership loop in which this object holds the
  // completion and the completion holds the suspended coroutine that holds this object. The call
  // itself happens after the lock is released.
  void Finish(std::exception_ptr error, DeviceInfo result) {
    std::function<void(std::exception_ptr, DeviceInfo)> completion;
    {
      std::lock_guard guard(lock);
      if (done) return;
      done = true;
      completion = std::move(complete);
    }
    completion(error, std::move(result));
  }
};

struct InstalledDefaults {
  std::mutex lock;
  std::shared_ptr<const Engine::IDeviceInfo> device;
  std::shared_ptr<Platform::IAdvertisingIdProvider> advertisingIdProvider;
};

// Allocated once and never destroyed, so code still running during process exit can use it.
InstalledDefaults& Installed() {
  static auto* installed = new InstalledDefaults();
  return *installed;
}

}  // namespace

void DeviceInfoSources::InstallDefaults(std::shared_ptr<const Engine::IDeviceInfo> device,
                                        std::shared_ptr<Platform::IAdvertisingIdProvider> advertisingIdProvider) {
  std::lock_guard guard(Installed().lock);
  Installed().device = std::move(device);
  Installed().advertisingIdProvider = std::move(advertisingIdProvider);
}

// Each reader is chosen in a fixed order: the one already set, then the installed device, then the
// native bridge or build. The model has no native reader and ends as an empty string. The lambdas
// share ownership of the device, so a later InstallDefaults does not affect them.
DeviceInfoSources DeviceInfoSources::WithDefaults() const {
  DeviceInfoSources sources = *this;
  std::shared_ptr<const Engine::IDeviceInfo> device;
  {
    std::lock_guard guard(Installed().lock);
    device = Installed().device;
    if (!sources.advertisingIdProvider) sources.advertisingIdProvider = Installed().advertisingIdProvider;
  }
  if (device) {
    if (!sources.idfv) sources.idfv = [device] { return device->DeviceUniqueIdentifier(); };
    if (!sources.deviceModel) sources.deviceModel = [device] { return device->DeviceModel(); };
    if (!sources.appVersion) sources.appVersion = [device] { return device->Version(); };
  }
  if (!sources.idfv) sources.idfv = [] { return Native::Device::Current().IDFV(); };
  if (!sources.region) sources.region = [] { return Native::NativeUtilities::CurrentLocaleRegionCode(); };
  if (!sources.preferredLanguages)
    sources.preferredLanguages = [] { return Native::NativeUtilities::LocalePreferredLanguages(); };
  if (!sources.deviceModel) sources.deviceModel = [] { return std::string(); };
  if (!sources.appVersion) sources.appVersion = [] { return std::string(BuildSettings::VERSION); };
  return sources;
}

// Needs a non-null device, because the readers dereference it when called. Region and languages
// stay unset here and are filled by WithDefaults inside GetInfo.
DeviceInfoSources DeviceInfoSources::FromDevice(
    std::shared_ptr<const Engine::IDeviceInfo> device,
    std::shared_ptr<Platform::IAdvertisingIdProvider> advertisingIdProvider) {
  DeviceInfoSources sources;
  sources.idfv = [device] { return device->DeviceUniqueIdentifier(); };
  sources.deviceModel = [device] { return device->DeviceModel(); };
  sources.appVersion = [device] { return device->Version(); };
  sources.advertisingIdProvider = std::move(advertisingIdProvider);
  return sources;
}

DeviceInfo::DeviceInfo(std::optional<std::string> idfv, std::string region, std::string device,
                       std::optional<std::string> idfa, std::string appVersion,
                       std::vector<std::string> preferredLanguages)
    : _idfv(std::move(idfv)),
      _region(std::move(region)),
      _device(std::move(device)),
      _idfa(std::move(idfa)),
      _appVersion(std::move(appVersion)),
      _preferredLanguages(std::move(preferredLanguages)) {
  // Keeps the first six languages in their given order; a list of eight loses its last two.
  if (_preferredLanguages.size() > 6) _preferredLanguages.resize(6);
}

Core::Task<DeviceInfo> DeviceInfo::GetInfo(DeviceInfoSources sources, std::chrono::milliseconds timeout,
                                           std::shared_ptr<ITimerSource> timers) {
  sources = sources.WithDefaults();
  std::string idfv = sources.idfv();
  auto gathering = std::make_shared<Gathering>();
  // An empty identifier is recorded as absent. This info, still without the advertising
  // identifier, is also the result when the timer wins.
  gathering->info = DeviceInfo(idfv.empty() ? std::nullopt : std::optional<std::string>(idfv), sources.region(),
                               sources.deviceModel(), std::nullopt, sources.appVersion(), sources.preferredLanguages());
  if (!sources.advertisingIdProvider) co_return gathering->info;

  auto initiation = [](auto handler, std::shared_ptr<Gathering> state, DeviceInfoSources from,
                       std::chrono::milliseconds wait, std::shared_ptr<ITimerSource> timerSource) {
    // The handler can only be moved, while std::function needs a copyable target, so it is held
    // through a shared pointer.
    auto shared = std::make_shared<decltype(handler)>(std::move(handler));
    state->complete = [shared](std::exception_ptr error, DeviceInfo info) {
      auto executor = asio::get_associated_executor(*shared, Core::Async::Executor());
      // Posting keeps the coroutine from resuming inside the provider's or the timer's own call.
      asio::post(executor, [shared, error, info = std::move(info)]() mutable { (*shared)(error, std::move(info)); });
    };
    // The timer is stored before the provider is asked: an immediate answer may resume the
    // coroutine on another thread, which then reads this field. Without a timer source there is no
    // deadline.
    if (timerSource) {
      state->timer = timerSource->CreateTimer();
      std::weak_ptr<Gathering> weak = state;
      state->timer->Start(wait, [weak] {
        auto alive = weak.lock();
        if (!alive) return;
        Engine::Log::Warning("RequestAdvertisingId error: no answer from the advertising-identifier provider");
        // Copied in a separate scope because Finish takes the same non-recursive mutex.
        DeviceInfo info;
        {
          std::lock_guard guard(alive->lock);
          info = alive->info;
        }
        alive->Finish(nullptr, std::move(info));
      });
    }
    std::weak_ptr<Gathering> weak = state;
    try {
      from.advertisingIdProvider->RequestAdvertisingId([weak](const std::string& identifier, bool trackingAllowed,
                                                              const std::string& error) {
        if (!error.empty()) Engine::Log::Error("RequestAdvertisingId error: {}", error);
        auto alive = weak.lock();
        if (!alive) return;
        DeviceInfo info;
        {
          std::lock_guard guard(alive->lock);
          if (alive->done) return;
          DeviceInfo& base = alive->info;
          std::optional<std::string> idfa;
          // The identifier is kept only when tracking is allowed and the text is not empty. An
          // answer with an error text still completes the operation.
          if (trackingAllowed && !identifier.empty()) idfa = identifier;
          info =
              DeviceInfo(base.Idfv(), base.Region(), base.Device(), idfa, base.AppVersion(), base.PreferredLanguages());
        }
        alive->Finish(nullptr, std::move(info));
      });
    } catch (...) {
      // A throw from the provider reaches the caller through co_await, unless an answer has
      // already finished the gathering.
      state->Finish(std::current_exception(), DeviceInfo());
    }
  };
  DeviceInfo result =
      co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr, DeviceInfo)>(
          initiation, asio::use_awaitable, gathering, std::move(sources), timeout, std::move(timers));
  if (gathering->timer) gathering->timer->Stop();
  co_return result;
}

}  // namespace Tavrin::Networking
