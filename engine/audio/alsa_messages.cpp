/*
 * Formats libasound's error callbacks into single lines for the engine's debug log, and compiles
 * to an empty routing function without ALSA.
 */
#include "engine/audio/alsa_messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"

#if LUMIVAR_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace Engine {

std::string AlsaLogLine(const char* file, int line, const char* function, int err, const std::string& message) {
  std::string text = "ALSA " + std::string(file ? file : "?") + ":" + std::to_string(line) + " (" +
                     std::string(function ? function : "?") + ") " + message;
  // Accepts error codes of either sign, since strerror needs the positive one; 0 adds no suffix.
  if (err != 0) text += ": " + std::string(std::strerror(err < 0 ? -err : err));
  return text;
}

#if LUMIVAR_HAVE_ALSA
namespace {

void ToLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  // Longer messages are cut to 511 characters plus the terminator.
  char message[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(message, sizeof message, fmt ? fmt : "", args);
  va_end(args);
  // Passed as an argument, so braces in the message are not read as format fields.
  Log::Get().debug("{}", AlsaLogLine(file, line, function, err, message));
}

}  // namespace

void RouteAlsaMessagesToLog() { snd_lib_error_set_handler(&ToLog); }
#else
void RouteAlsaMessagesToLog() {}
#endif

}  // namespace Engine
