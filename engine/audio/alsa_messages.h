// ALSA's own messages. libasound (under SDL's audio) prints its errors straight to standard
// error: a machine without a sound card gets a dozen "ALSA lib ... cannot find card" lines
// before SDL gives up. RouteAlsaMessagesToLog sends them to the engine's log at debug level
// instead, so such a start prints only the audio device's one warning. A build without ALSA
// (Android, a desktop without libasound) has nothing to route.
#pragma once

#include <string>

namespace Engine {

// Idempotent; call before the audio subsystem opens.
void RouteAlsaMessagesToLog();

// The line one ALSA message becomes in the log (what the handler writes).
std::string AlsaLogLine(const char* file, int line, const char* function, int err, const std::string& message);

}  // namespace Engine
