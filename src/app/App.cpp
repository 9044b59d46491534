#include "app/App.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include <CLI/CLI.hpp>

#include "app/AwaitCommands.h"
#include "app/AutopilotCommands.h"
#include "app/Backends.h"
#include "app/BenchmarkMode.h"
#include "app/BuildInfo.h"
#include "app/ComponentLists.h"
#include "app/ContentLocator.h"
#include "app/FrameOverlay.h"
#include "app/IconRenderMode.h"
#include "app/InputCommands.h"
#include "app/PlayScript.h"
#include "app/PrefCommands.h"
#include "app/RenderCommands.h"
#include "app/RuntimeCommands.h"
#include "app/Soak.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/NumberConventions.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/lobby/Lobby.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Png.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/GameServices.h"
#include "platform/store/Store.h"
#include "platform/ui/EventSystem.h"
#include "sdl/Desktop.h"
#include "sdl/SdlUrlOpener.h"
#include "sdl/SdlInput.h"
#include "state/Prefs.h"
#include "autopilot/Autopilot.h"

namespace app {

namespace {
constexpr const char* kWorldScene = "Main";
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int signal) {
    g_stop = 1;
    RequestScriptStop(signal);
}

void RegisterPrefCommands() {
    for (const char* verb : {"set pref", "expect pref", "print pref"}) {
        AddPlayCommand(verb, std::string(verb) + " plain|protected TYPE KEY VALUE",
                       [](ScriptContext& ctx, const std::vector<std::string>& words) {
                           PrefCommandResult r = RunPrefCommand(words);
                           if (!r.ok) {
                               ctx.error = r.text;
                               return false;
                           }
                           if (words[0] == "print") ctx.Print(r.text);
                           return true;
                       });
    }
}
} // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{VersionLine() + "\nDrive a truck across nine cities, deliver cargo, build a company.", "longhaul"};
    cli.set_version_flag("--version", VersionLine(), "print the version and exit");
    auto* headless = cli.add_flag("--headless", o.headless, "run without a window, graphics or sound (tests, servers)");
    cli.add_option("--data-dir", o.dataDir, "folder for saved games (default: the player's data folder)");
    cli.add_option("--content", o.contentDir,
                   "content folder with project.json, scenes and resources (default: 'content' next to the "
                   "program, else PREFIX/share/longhaul/content, else longhaul/content in $XDG_DATA_DIRS)");
    cli.add_option("--scene", o.scene, "scene to start in, by name or build index (default: index 0)");
    cli.add_option("--frames", o.frames, "stop after this many frames")->check(CLI::NonNegativeNumber);
    auto* run = cli.add_option("--run", o.runFile, "play script to run (exit status 0 when every line passes)")
                    ->check(CLI::ExistingFile);
    unsigned long long seed = 0;
    auto* seedOpt = cli.add_option("--seed", seed, "seed for the random source (repeatable runs)");
    cli.add_flag("--fullscreen", o.fullscreen, "start in full screen");
    cli.add_option("--width", o.width, "window width in pixels")->check(CLI::Range(320, 16384))->capture_default_str();
    cli.add_option("--height", o.height, "window height in pixels")->check(CLI::Range(200, 16384))->capture_default_str();
    cli.add_flag("--editor-input", o.editorInput, "keyboard driving without the intro (development)");
    auto* bench = cli.add_flag("--benchmark", o.benchmark,
                               "fly a fixed camera path through the world and print the frame times of each view "
                               "(the saved games are not touched)")
                      ->excludes(headless)
                      ->excludes(run);
    cli.add_option("--quality", o.quality, "quality level for --benchmark (default: the stored choice)")
        ->check(CLI::IsMember({"Low", "Medium", "High"}))
        ->needs(bench);
    cli.add_option("--render-icon", o.renderIcon,
                   "render the game's icon in the usual sizes into DIR/hicolor/NxN/apps/longhaul.png and exit")
        ->excludes(headless)
        ->excludes(run)
        ->excludes(bench);
    cli.add_option("--soak", o.soak, "the career soak: the autopilot drives N deliveries as fast as it can, "
                                     "and the books are checked after each")
        ->check(CLI::Range(1, 1000));
    cli.add_flag("--autopilot", o.autopilot, "the game drives the career by itself (any driving input takes over)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::printf("%s", cli.help().c_str());
        return 0;
    } catch (const CLI::CallForAllHelp& e) {
        std::printf("%s", cli.help().c_str());
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::printf("%s\n", e.what());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "longhaul: %s\n\n%s", e.what(), cli.help().c_str());
        return 2;
    }
    if (*seedOpt) o.seed = seed;
    return std::nullopt;
}

namespace {

// The window, the renderer, the event translator and the sound device, real or null as the
// flags say. False (with the message printed) when a window was asked for and cannot open.
bool OpenDevices(const Options& o, platform::Runtime& runtime, platform::InputSystem& input,
                 std::unique_ptr<platform::Desktop>& desktop, std::unique_ptr<platform::SdlInput>& sdlInput,
                 platform::RenderSystem*& renderer) {
    if (!o.headless) {
        platform::DesktopOptions d;
        d.width = o.width;
        d.height = o.height;
        d.fullscreen = o.fullscreen;
        // Scripts and the benchmark run as fast as the machine allows; play is paced.
        if (!o.runFile.empty() || o.benchmark || !o.renderIcon.empty()) {
            d.vsync = false;
            d.frameCap = 0;
        }
        // The icon is drawn in a square window nobody sees (a build step may have no display).
        if (!o.renderIcon.empty()) {
            d.hidden = true;
            d.width = d.height = kIconRenderSize;
            d.fullscreen = false;
        }
        // Without a display the game says what to do instead of showing a black window.
        std::string error;
        desktop = platform::Desktop::Open(d, error);
        if (!desktop) {
            std::fprintf(stderr, "longhaul: %s\n", error.c_str());
            return false;
        }
        renderer = runtime.AddSystem(desktop->CreateRenderer());
        // With a window, controllers and the tilt sensor are opened too.
        sdlInput = std::make_unique<platform::SdlInput>(input, /*openDevices=*/true);
        desktop->AddEventListener([in = sdlInput.get()](const SDL_Event& e) { in->HandleEvent(e); });
        // Links open in the player's browser; a scripted run only records them.
        if (o.runFile.empty()) platform::UrlOpener::Set(std::make_unique<platform::SdlUrlOpener>());
    } else {
        // No GPU, but cameras still run their before/after-render hooks, as with a window.
        renderer = runtime.AddSystem(std::make_unique<platform::RenderSystem>());
    }
    // Sound: without a device (or headless) sources still keep their state and time.
    runtime.AddSystem(CreateAudioSystem(o.headless || !o.renderIcon.empty()));
    return true;
}

// The saved games, in --data-dir or the player's data folder. False with the message printed.
bool OpenSaves(const Options& o) {
    std::filesystem::path dataDir = o.dataDir.empty() ? DefaultDataDirectory() : std::filesystem::path(o.dataDir);
    if (dataDir.empty()) {
        std::fprintf(stderr, "longhaul: no folder for saved games was found; use --data-dir DIR\n");
        return false;
    }
    std::string storeError;
    if (!platform::Stores::Open(dataDir, &storeError)) {
        std::fprintf(stderr, "longhaul: %s\n", storeError.c_str());
        return false;
    }
    // The player's achievements and best scores live in the same saves.
    platform::GameServices::Set(
        std::make_unique<platform::LocalGameServices>([]() -> platform::PlainStore& { return platform::Stores::Plain(); }));
    return true;
}

// The benchmark and the icon play the world without touching the player's saves: they run
// on saves in memory, the benchmark with the quality asked for, else the player's stored one.
bool OpenSavesInMemory(const Options& o, std::string& quality) {
    quality = o.quality;
    if (o.benchmark && quality.empty()) {
        if (!OpenSaves(o)) return false;
        quality = game::Prefs::Quality();
        platform::Stores::Close();
    }
    platform::Stores::OpenInMemory();
    if (!quality.empty()) game::Prefs::SetQuality(quality);
    return true;
}

// The window's icon from the installed (or built) icon theme. False, with the path printed,
// when a file is there but cannot be read; no file leaves the desktop's default icon.
bool SetWindowIcon(platform::Desktop& desktop, const std::filesystem::path& programDir) {
    const std::filesystem::path icon = LocateIcon(programDir, std::getenv("XDG_DATA_DIRS"), 64);
    if (icon.empty()) {
        platform::Log::Info("window icon: none installed beside the program or in the data folders");
        return true;
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    if (!platform::ReadPng(icon.string(), w, h, rgba, error)) {
        std::fprintf(stderr, "longhaul: the window icon %s cannot be read: %s\n", icon.string().c_str(), error.c_str());
        return false;
    }
    desktop.SetIcon(rgba, w, h);
    return true;
}

// The scene to start in: --scene by name or build index, else the first of the build list.
// Empty (with the message printed) when --scene names none.
std::string FirstScene(const Options& o, platform::SceneManager& sm) {
    if (sm.sceneCountInBuildSettings() == 0) throw platform::ContentError("project.json: the build list is empty");
    if (o.scene.empty()) return sm.buildList().front();
    char* end = nullptr;
    long idx = std::strtol(o.scene.c_str(), &end, 10);
    if (end && *end == '\0') {
        if (idx < 0 || idx >= sm.sceneCountInBuildSettings()) {
            std::fprintf(stderr, "longhaul: --scene %s: the build list has %d scenes\n", o.scene.c_str(),
                         sm.sceneCountInBuildSettings());
            return {};
        }
        return sm.buildList()[static_cast<size_t>(idx)];
    }
    if (sm.IndexOf(o.scene) < 0) {
        std::fprintf(stderr, "longhaul: --scene %s: no such scene in the build list\n", o.scene.c_str());
        return {};
    }
    return o.scene;
}

// Plays until the window closes, the game quits, a signal arrives or --frames have run.
void PlayLoop(const Options& o, platform::Runtime& runtime, platform::Desktop* desktop) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long long frame = 0;
    const auto frameLength = std::chrono::microseconds(16667);
    while (!runtime.quitRequested() && !g_stop && (o.frames < 0 || frame < o.frames)) {
        if (desktop) {
            if (!desktop->PumpEvents()) break;
            runtime.Frame(o.frames >= 0 ? 1.0 / 60.0 : desktop->FrameSeconds());
            desktop->Present();
        } else {
            auto now = Clock::now();
            double dt = o.frames >= 0 ? 1.0 / 60.0 : std::chrono::duration<double>(now - last).count();
            last = now;
            runtime.Frame(dt);
            if (o.frames < 0) std::this_thread::sleep_until(now + frameLength);
        }
        ++frame;
    }
}

} // namespace

int Run(const Options& o) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    platform::Random::Seed(o.seed ? *o.seed : std::random_device{}());
    platform::Application::SetEditorInput(o.editorInput);
    platform::Application::SetPlatformName(o.headless ? "Headless" : "Desktop");
    // Money and distances are written the way the player's system writes numbers.
    platform::NumberConventions::SetCurrent(platform::NumberConventions::FromSystem());

    platform::Runtime runtime;
    RegisterAllComponents();
    const std::filesystem::path programDir = ProgramDirectory();
    std::filesystem::path contentDir;
    std::string locateError;
    if (!LocateContent(o.contentDir, programDir, std::getenv("XDG_DATA_DIRS"), contentDir, locateError)) {
        std::fprintf(stderr, "longhaul: %s\n", locateError.c_str());
        return 1;
    }
    try {
        platform::Content::Open(contentDir, runtime);
    } catch (const platform::ContentError& e) {
        std::fprintf(stderr, "longhaul: the content cannot be loaded:\n%s\n", e.what());
        return 1;
    }

    // Input first in every frame; the UI takes its pointers from the touches (the mouse
    // counts as one touch; the input system hands them to the UI).
    auto* input = runtime.AddSystem(std::make_unique<platform::InputSystem>());
    // Physics runs in every mode, headless too, so what is tested is what is played.
    runtime.AddSystem(std::make_unique<platform::PhysicsWorld>());
    std::unique_ptr<platform::Desktop> desktop;
    std::unique_ptr<platform::SdlInput> sdlInput;
    platform::RenderSystem* renderer = nullptr;
    if (!OpenDevices(o, runtime, *input, desktop, sdlInput, renderer)) return 1;
    if (desktop && o.renderIcon.empty() && !SetWindowIcon(*desktop, programDir)) return 1;

    if (o.benchmark || !o.renderIcon.empty()) {
        std::string quality;
        if (!OpenSavesInMemory(o, quality)) return 1;
        int status = 1;
        try {
            status = o.benchmark ? RunBenchmark(runtime, *desktop, *renderer, quality, g_stop)
                                 : RenderIcons(runtime, *desktop, o.renderIcon, g_stop);
        } catch (const platform::ContentError& e) {
            std::fprintf(stderr, "longhaul: the content cannot be loaded:\n%s\n", e.what());
        }
        platform::Stores::Close();
        return status;
    }
    if (!OpenSaves(o)) return 1;
    // Headless too, where it counts no draw calls but scripts can look at it.
    FrameOverlay::Create(renderer);
    platform::Lobby::Set(CreateLobby());

    int status = 0;
    try {
        auto& sm = runtime.scenes();
        const std::string first = FirstScene(o, sm);
        if (first.empty()) {
            platform::Stores::Close();
            return 2;
        }
        if (o.soak > 0) {
            SoakOptions soak;
            soak.deliveries = o.soak;
            status = RunSoak(runtime, soak);
        } else if (!o.runFile.empty()) {
            auto step = [&](int n, double dt) {
                for (int i = 0; i < n && !runtime.quitRequested() && !g_stop; ++i) {
                    if (desktop && !desktop->PumpEvents()) {
                        runtime.RequestQuit();
                        break;
                    }
                    runtime.Frame(dt);
                    if (desktop) desktop->Present();
                }
            };
            // A script starts in the chosen scene (the first by default) unless it loads its own.
            if (!o.scene.empty() || !ScriptLoadsAScene(o.runFile)) sm.LoadSceneImmediate(first);
            RegisterPrefCommands();
            RegisterInputCommands();
            RegisterRenderCommands(desktop.get());
            RegisterRuntimeCommands();
            RegisterAwaitCommands();
            RegisterAutopilotCommands();
            ScriptContext ctx{runtime, step, o.headless, {}, {}, {}};
            status = RunPlayScript(o.runFile, ctx);
        } else {
            sm.LoadSceneImmediate(first);
            // The game plays itself in the world; in a window the camera cycles its views.
            if (o.autopilot) {
                game::Autopilot::Engage(!o.headless);
                if (first != kWorldScene && sm.IndexOf(kWorldScene) >= 0) sm.LoadSceneImmediate(kWorldScene);
            }
            PlayLoop(o, runtime, desktop.get());
        }
        runtime.SendApplicationQuit();
    } catch (const platform::ContentError& e) {
        std::fprintf(stderr, "longhaul: the content cannot be loaded:\n%s\n", e.what());
        status = 1;
    }
    platform::Lobby::Set(nullptr); // leaves any room, so the others see this player go
    platform::Stores::Close();
    return status;
}

} // namespace app
