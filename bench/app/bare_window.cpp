// lumivar-bare-window: the baseline of the window benchmarks. A bare SDL2 program that opens a
// window as the game does (portrait, most of the screen's height, hardware renderer or the
// software one), clears and presents it, and quits: after --frames N frames, or when asked to
// end (SIGTERM), presenting at 60 frames per second until then.
#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

volatile std::sig_atomic_t stop = 0;
extern "C" void OnSignal(int) { stop = 1; }

}  // namespace

int main(int argc, char** argv) {
  long frames = -1;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::strtol(argv[i + 1], nullptr, 10);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  SDL_Rect usable{0, 0, 1280, 800};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int height = std::max(480, static_cast<int>(usable.h * 0.9f));
  const int width = std::max(270, height * 1080 / 1920);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return 2;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return 2;
  for (long frame = 0; !stop && (frames < 0 || frame < frames); ++frame) {
    const Uint64 start = SDL_GetTicks64();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) stop = 1;
    }
    SDL_SetRenderDrawColor(renderer, 0x10, 0x14, 0x26, 0xFF);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const Uint64 spent = SDL_GetTicks64() - start;
    if (frames < 0 && spent < 16) SDL_Delay(static_cast<Uint32>(16 - spent));
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
