#include "backend/core/async.h"

#include <algorithm>
#include <thread>

#include "engine/core/log.h"

namespace Tavrin::Core::Async {
namespace {

unsigned PoolSize(unsigned minimum) { return std::max(minimum, std::thread::hardware_concurrency()); }

void LogEscapedError(const char* tag, std::exception_ptr error) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Engine::Log::Error("{} Unhandled asynchronous error: {}", tag, e.what());
  } catch (...) {
    Engine::Log::Error("{} Unhandled asynchronous error", tag);
  }
}

}  // namespace

// Both pools live for the whole process, as the core does: tearing them down at exit would
// join threads that may be inside a send.
asio::thread_pool& Pool() {
  static asio::thread_pool* instance = new asio::thread_pool(PoolSize(2));
  return *instance;
}

asio::thread_pool::executor_type Executor() { return Pool().get_executor(); }

unsigned BlockingPoolSize() { return PoolSize(8); }

asio::thread_pool& BlockingPool() {
  // Sends block a thread each for their whole exchange; size for a handful in flight at once.
  static asio::thread_pool* instance = new asio::thread_pool(BlockingPoolSize());
  return *instance;
}

void StopPools() {
  Pool().stop();
  BlockingPool().stop();
  Pool().join();
  BlockingPool().join();
}

void Spawn(Task<void> task, const char* tag) {
  asio::co_spawn(Executor(), std::move(task), [tag](std::exception_ptr error) { LogEscapedError(tag, error); });
}

Task<void> Delay(std::chrono::steady_clock::duration duration) {
  asio::steady_timer timer(co_await asio::this_coro::executor, duration);
  co_await timer.async_wait(asio::use_awaitable);
}

}  // namespace Tavrin::Core::Async
