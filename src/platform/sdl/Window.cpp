// The windowed main loop: SDL events in, fixed simulation steps, one drawn frame per display frame.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>
#if defined(__linux__) && !defined(__ANDROID__)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/Registry.h"  // ContentError
#endif

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Loop.h"
#include "platform/Render.h"
#include "platform/sdl/DisplayProbe.h"
#include "platform/sdl/Rasterizer.h"
#include "platform/sdl/SdlBackend.h"

namespace platform {

namespace {
using sdl::SdlBackend;

// Behind by more than this many steps in one display frame, the rest is dropped.
constexpr int kMaxStepsPerFrame = 5;
// Any shape goes; below this a button no longer fits.
constexpr int kMinWindowWidth = 200, kMinWindowHeight = 200;

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

class VideoSession {
public:
    static constexpr Uint32 kSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    VideoSession() : ok_(SDL_InitSubSystem(kSystems) == 0) {}
    ~VideoSession() {
        if (ok_) SDL_QuitSubSystem(kSystems);
    }
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

Key MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_SPACE: return Key::Space;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_p: return Key::P;
        case SDLK_r: return Key::R;
        case SDLK_m: return Key::M;
        case SDLK_F1: return Key::F1;
        default: return Key::Unknown;
    }
}

#ifndef __EMSCRIPTEN__
// The renderer SDL would give an accelerated window: the one the hint names, else the
// first accelerated driver it lists.
std::string AcceleratedDriver() {
    if (const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER); hint && *hint) return hint;
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) && info.name) return info.name;
    }
    return {};
}

// What the display's OpenGL calls itself (its GL_RENDERER), asked on a hidden throwaway
// window; "" when there is none.
std::string OpenGlRenderer() {
    SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return {};
    std::string said;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned int);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned int kGlRenderer = 0x1F01;
        if (const unsigned char* name = getString ? getString(kGlRenderer) : nullptr)
            said = reinterpret_cast<const char*>(name);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return said;
}

constexpr const char* kProbeVariable = "MARBLECHAIN_OPENGL_PROBE";

#if defined(__linux__) && !defined(__ANDROID__)
// The OpenGL libraries stay loaded once a process has used them (Mesa's alone are some
// 50 MB), so the question goes to a copy of this program started for it, which answers on
// its output and ends. nullopt when no copy could be asked.
std::optional<std::string> OpenGlRendererApart() {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<std::string> held;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind(std::string(kProbeVariable) + "=", 0) != 0) held.emplace_back(*e);
    held.emplace_back(std::string(kProbeVariable) + "=1");
    std::vector<char*> env;
    for (std::string& e : held) env.push_back(e.data());
    env.push_back(nullptr);
    char name[] = "marblechain";
    char* argv[] = {name, nullptr};
    pid_t child = -1;
    const bool started = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string said;
    bool answered = false;
    if (started) {
        // A display that hangs must not hold the game: a few seconds, then no answer.
        const Uint64 until = SDL_GetTicks64() + 5000;
        char buffer[256];
        for (;;) {
            pollfd wait{out[0], POLLIN, 0};
            const auto left = static_cast<int>(std::max<Sint64>(0, static_cast<Sint64>(until - SDL_GetTicks64())));
            if (poll(&wait, 1, left) <= 0) break;
            const ssize_t got = read(out[0], buffer, sizeof buffer);
            if (got <= 0) {
                answered = got == 0;
                break;
            }
            said.append(buffer, static_cast<size_t>(got));
        }
        if (!answered) kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        answered = answered && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(out[0]);
    if (!answered) return std::nullopt;
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
    return said;
}
#endif

// Whether the display's OpenGL is itself a software rasterizer (Mesa's llvmpipe or
// softpipe, a virtual display's swrast).
bool SoftwareOpenGl(SDL_Window* window) {
#if defined(__linux__) && !defined(__ANDROID__)
    if (sdl::X11DisplayWithoutGpu(window)) return true;
    std::optional<std::string> said = OpenGlRendererApart();
    if (!said) said = OpenGlRenderer();
#else
    (void)window;
    std::optional<std::string> said = OpenGlRenderer();
#endif
    for (const char* kind : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"})
        if (said->find(kind) != std::string::npos) return true;
    return false;
}
#endif

#ifdef __EMSCRIPTEN__
// The page's safe area (the CSS env(safe-area-inset-*), which the page gives as the padding
// of its hidden #safe-area element), in canvas pixels.
ScreenInsets PageSafeArea(SDL_Window* window, int outputWidth) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const double scale = static_cast<double>(outputWidth) / std::max(ww, 1);
    auto inset = [&](int side) {
        double css = EM_ASM_DOUBLE(
            {
                var el = document.getElementById("safe-area");
                if (!el) return 0;
                // (No commas at this level: the EM_ASM macro would split its code at them.)
                var names = "paddingLeft paddingTop paddingRight paddingBottom".split(" ");
                var v = parseFloat(getComputedStyle(el)[names[$0]]);
                return isFinite(v) && v > 0 ? v : 0;
            },
            side);
        return static_cast<float>(css * scale);
    };
    return {inset(0), inset(1), inset(2), inset(3)};
}
#endif

// The largest window of the design screen's shape that fits the desktop comfortably.
SDL_Point InitialWindowSize() {
    Vector2 logical = SdlBackend::kDesignScreen;
    float scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        scale = std::min({1.0f, 0.9f * static_cast<float>(usable.w) / logical.x,
                          0.9f * static_cast<float>(usable.h) / logical.y});
    return {std::max(kMinWindowWidth, static_cast<int>(logical.x * scale)),
            std::max(kMinWindowHeight, static_cast<int>(logical.y * scale))};
}

class WindowLoop {
public:
    WindowLoop(Engine& engine, const LoopHooks& hooks, SDL_Window* window, SDL_Renderer* renderer, SdlBackend& backend)
        : engine_(engine),
          hooks_(hooks),
          window_(window),
          renderer_(renderer),
          backend_(backend),
          rasterizer_(renderer, engine.render().pictures(), engine.render().fontFiles(), engine.log()) {
        SDL_RendererInfo info{};
        software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        rasterizer_.Prepare();
        TakeScreenSize();
    }

    // One display frame: the events, the fixed steps real time asks for, the drawing.
    // False once the run is over. The browser calls this once per display frame; the
    // desktop loop below does the same.
    bool Frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e);
        if (!running_) return false;
        // The game sees the window's real shape; cameras and layouts fit it on their next step.
        TakeScreenSize();
        Uint64 now = SDL_GetPerformanceCounter();
        double elapsed = static_cast<double>(now - last_) / frequency_;
        last_ = now;
        if (paused_) {
            // Nothing moves while the game is away; coming back does not catch up.
            behind_ = 0;
            return true;
        }
        behind_ += elapsed;
        for (int steps = 0; running_ && behind_ >= kFixedStep; ++steps) {
            if (steps == kMaxStepsPerFrame) {
                behind_ = 0;
                break;
            }
            Step();
            behind_ -= kFixedStep;
        }
        if (!running_) return false;
        Draw();
        // The sounds are made once the first frame is out (those asked for before it are
        // made when asked); without a device none is ever made.
        if (!soundsAhead_) {
            soundsAhead_ = true;
            if (engine_.audio().deviceOpen()) engine_.audio().SynthesiseAhead();
        }
        return true;
    }

    void Run(const SdlBackend& backend) {
        for (;;) {
            Uint64 frameStart = SDL_GetPerformanceCounter();
            if (!Frame()) return;
            if (paused_)
                SDL_WaitEventTimeout(nullptr, 100);
            else
                Throttle(frameStart, frequency_, backend.targetFrameRate());
        }
    }

    // The application's pause: nothing moves and nothing sounds until it comes back.
    void SetPaused(bool paused) {
        if (paused == paused_) return;
        paused_ = paused;
        engine_.audio().PauseDevice(paused);
        engine_.ApplicationPause(paused);
    }

private:
    void TakeScreenSize() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        if (w <= 0 || h <= 0) return;  // minimised: keep the last shape
        const Vector2 size{static_cast<float>(w), static_cast<float>(h)};
        if (size == backend_.ScreenSize() && measured_) return;
        measured_ = true;
        // Asked of the page only when the shape changes (a turn of the phone does that).
        ScreenInsets safe;
#ifdef __EMSCRIPTEN__
        safe = PageSafeArea(window_, w);
#endif
        backend_.SetScreen(size, safe);
    }

    void Step() {
        double next = engine_.time().unscaledTime + kFixedStep;
        if (hooks_.beforeStep && !hooks_.beforeStep(next)) {
            running_ = false;
            return;
        }
        engine_.Step(kFixedStep);
        if (engine_.quitRequested() || (hooks_.done && hooks_.done())) running_ = false;
    }

    void Draw() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        // The software renderer draws into the window's surface, which a resize replaces.
        if (software_) rasterizer_.SetTarget(SDL_GetWindowSurface(window_));
        // The frame is built for the screen the game last saw; a resize since then shows
        // scaled for one frame rather than cut.
        rasterizer_.Draw(engine_.render().BuildFrame(), sdl::FitViewport(backend_.ScreenSize(), w, h));
        SDL_RenderPresent(renderer_);
    }

    // Vsync usually paces the loop already; this covers drivers without it and lower targets.
    static void Throttle(Uint64 frameStart, double frequency, int fps) {
        if (fps <= 0) return;
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
        double wait = 1.0 / fps - spent;
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }

    // Window coordinates (points on a high-density display) to the game's screen pixels.
    Vector2 ToScreen(float windowX, float windowY) const {
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        sdl::Viewport v = sdl::FitViewport(backend_.ScreenSize(), ow, oh);
        float ox = windowX * static_cast<float>(ow) / static_cast<float>(std::max(ww, 1));
        float oy = windowY * static_cast<float>(oh) / static_cast<float>(std::max(wh, 1));
        return {(ox - v.offsetX) / v.scale, (oy - v.offsetY) / v.scale};
    }

    Vector2 FingerToScreen(const SDL_TouchFingerEvent& f) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        return ToScreen(f.x * static_cast<float>(ww), f.y * static_cast<float>(wh));
    }

    void Handle(const SDL_Event& e) {
        InputState& input = engine_.input();
        switch (e.type) {
            case SDL_QUIT: running_ = false; break;
            case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
            case SDL_WINDOWEVENT:
                // A surface made again may sit where the old one did; never trust what it holds.
                rasterizer_.Invalidate();
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) SetPaused(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) SetPaused(false);
                // A hidden browser page pauses through AppPauseFromPage: it gets no frames to
                // read events in.
                break;
            // Touches also arrive as mouse events from SDL; those are left to the finger path.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.PointerDown(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.PointerMove(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    input.PointerMove(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                    input.PointerUp();
                }
                break;
            // One finger is the pointer; others are ignored until it lifts.
            case SDL_FINGERDOWN:
                if (!finger_) {
                    finger_ = e.tfinger.fingerId;
                    input.PointerDown(FingerToScreen(e.tfinger));
                }
                break;
            case SDL_FINGERMOTION:
                if (finger_ && *finger_ == e.tfinger.fingerId) input.PointerMove(FingerToScreen(e.tfinger));
                break;
            case SDL_FINGERUP:
                if (finger_ && *finger_ == e.tfinger.fingerId) {
                    input.PointerMove(FingerToScreen(e.tfinger));
                    input.PointerUp();
                    finger_.reset();
                }
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat)
                    if (Key k = MapKey(e.key.keysym.sym); k != Key::Unknown) input.KeyDown(k);
                break;
            default: break;
        }
    }

    Engine& engine_;
    const LoopHooks& hooks_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SdlBackend& backend_;
    sdl::Rasterizer rasterizer_;
    bool soundsAhead_ = false;
    bool software_ = false;
    bool measured_ = false;
    std::optional<SDL_FingerID> finger_;
    bool running_ = true;
    bool paused_ = false;
    const double frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last_ = SDL_GetPerformanceCounter();
    double behind_ = 0;
};

// Everything one windowed run holds. The desktop keeps it for the length of RunWindow; the
// browser's loop outlives that call and owns it until the run's last frame.
struct WindowRun {
    WindowRun(Engine& e, LoopHooks h) : engine(e), hooks(std::move(h)) {}
    ~WindowRun() {
#ifdef __EMSCRIPTEN__
        EM_ASM({ Module.appPause = null; });
#endif
        loop.reset();
        if (audioTried) engine.audio().CloseDevice();
        // A headless backend again, so nothing reaches a closed window.
        if (backend) engine.SetBackend(std::make_unique<HeadlessBackend>(backend->ScreenSize()));
        renderer.reset();
        window.reset();
    }
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    Engine& engine;
    LoopHooks hooks;  // destroyed last: it may keep the engine's owner alive
    VideoSession video;
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    SdlBackend* backend = nullptr;
    bool audioTried = false;
    bool shown = false;
    std::optional<WindowLoop> loop;
};

#ifdef __EMSCRIPTEN__
// The page's application pause (hidden, left, shown again), called from its own events:
// a hidden page gets no more frames, so the pause and its save cannot wait for one.
void AppPauseFromPage(WindowRun* run, int paused) {
    if (run->loop) run->loop->SetPaused(paused != 0);
}

// One browser frame. The page learns when the first frame is on screen and when the run ended.
void BrowserFrame(void* arg) {
    auto* run = static_cast<WindowRun*>(arg);
    bool going = false;
    try {
        going = run->loop->Frame();
    } catch (const ContentError& e) {
        // As on the desktop, where the caller of RunWindow stops on it with code 1.
        emscripten_cancel_main_loop();
        std::unique_ptr<WindowRun> owned(run);
        std::fprintf(stderr, "marblechain: content error: %s\n", e.what());
        EM_ASM({ if (Module.onGameEnd) Module.onGameEnd(1); });
        return;
    }
    if (going) {
        if (!run->shown) EM_ASM({
                Module.firstFrameAt = performance.now();
                if (Module.onFirstFrame) Module.onFirstFrame();
            });
        // With no threads to make the sounds, one a frame once the first is on screen.
        if (run->shown && run->engine.audio().deviceOpen()) run->engine.audio().SynthesiseNext();
        run->shown = true;
        EM_ASM({ Module.gameTime = $0; }, run->engine.time().unscaledTime);
        return;
    }
    emscripten_cancel_main_loop();
    std::unique_ptr<WindowRun> owned(run);  // handed over by RunWindow
    int code = owned->hooks.ended ? owned->hooks.ended() : 0;
    EM_ASM({ if (Module.onGameEnd) Module.onGameEnd($0); }, code);
}
#endif
}  // namespace

int ServeWindowProbe() {
#ifdef __EMSCRIPTEN__
    return -1;
#else
    const char* asked = std::getenv(kProbeVariable);
    if (!asked || std::string(asked) != "1") return -1;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    const std::string said = OpenGlRenderer();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::printf("%s\n", said.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
#endif
}

bool RunWindow(Engine& engine, const LoopHooks& hooks, std::string& error, WindowSize windowSize) {
    auto run = std::make_unique<WindowRun>(engine, hooks);
    if (!run->video.ok()) {
        error = std::string("cannot open a window (") + SDL_GetError() +
                "); run with --headless, or under a virtual display: xvfb-run -a ./run.sh";
        return false;
    }
    // Without a display SDL settles for a window nobody sees; only take that when asked for.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
        error = "no display to open a window on; run with --headless, or under a virtual display: xvfb-run -a ./run.sh";
        return false;
    }
    SDL_Point size = windowSize.width > 0 && windowSize.height > 0 ? SDL_Point{windowSize.width, windowSize.height}
                                                                  : InitialWindowSize();
    std::unique_ptr<SDL_Window, WindowDeleter>& window = run->window;
    window.reset(
        SDL_CreateWindow("marblechain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) {
        error = std::string("cannot open a window (") + SDL_GetError() + "); run with --headless";
        return false;
    }
    SDL_SetWindowMinimumSize(window.get(), kMinWindowWidth, kMinWindowHeight);
    std::unique_ptr<SDL_Renderer, RendererDeleter>& renderer = run->renderer;
#ifndef __EMSCRIPTEN__
    // OpenGL drawn in software costs more than our own loops drawing into the window's
    // surface, which then goes to the display as it is; a real GPU keeps OpenGL. A renderer
    // asked for by name is taken as it is.
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (named && std::string(named) == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!(named && *named) && AcceleratedDriver().rfind("opengl", 0) == 0 && SoftwareOpenGl(window.get())) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the surface itself, not a texture of it
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
        if (!renderer)
            engine.log().Write(LogLevel::Info, std::string("no software drawing in the window (") + SDL_GetError() + ")");
    }
#endif
    if (!renderer)
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!renderer) {
        engine.log().Write(LogLevel::Info, std::string("no accelerated drawing (") + SDL_GetError() + "); drawing in software");
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer) {
        error = std::string("cannot draw in the window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.get(), &info);
    engine.log().Write(LogLevel::Info, std::string("window on the ") + SDL_GetCurrentVideoDriver() + " display, drawing with " +
                                           (info.name ? info.name : "an unnamed renderer"));

    auto backend = std::make_unique<SdlBackend>();
    run->backend = backend.get();
    engine.SetBackend(std::move(backend));

    // No sound card is no reason not to play: the game runs on in silence.
    std::string audioWhy;
    engine.audio().OpenDevice(audioWhy);
    run->audioTried = true;

    run->loop.emplace(engine, run->hooks, window.get(), renderer.get(), *run->backend);
#ifdef __EMSCRIPTEN__
    EM_ASM({
        var run = $0;
        var pause = $1;
        Module.appPause = function (paused) { dynCall('vii', pause, [run, paused ? 1 : 0]); };
        if (Module.onAppPauseReady) Module.onAppPauseReady();
    }, run.get(), reinterpret_cast<intptr_t>(&AppPauseFromPage));
    // The page calls one frame per display frame, after this call has returned.
    emscripten_set_main_loop_arg(BrowserFrame, run.release(), 0, 0);
#else
    run->loop->Run(*run->backend);
    if (run->hooks.ended) run->hooks.ended();
#endif
    return true;
}

int ProgramEnded(int code) {
#ifdef __EMSCRIPTEN__
    // A run whose loop goes on tells the page itself, from its last frame.
    EM_ASM({
        if (!Browser.mainLoop.func && Module.onGameEnd) Module.onGameEnd($0);
    }, code);
#endif
    return code;
}

}  // namespace platform
