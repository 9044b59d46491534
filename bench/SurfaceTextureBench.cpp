// What the world's procedural surfaces cost to draw at load: one texture of each kind at the
// size the content asks for, and every texture the content describes (all cities' façades,
// roofs and the ground), as the world scene's load makes them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "ProgramRun.h"
#include "platform/content/Fields.h"
#include "platform/render/Texture.h"

using namespace platform;

namespace {

TextureDescription Describe(const char* kind, const char* style, int w, int h) {
    TextureDescription d;
    d.kind = kind;
    d.style = style;
    d.width = w;
    d.height = h;
    d.color = Color(0.7f, 0.5f, 0.4f, 1);
    d.color2 = Color(0.15f, 0.18f, 0.22f, 1);
    d.cells = 8;
    d.seed = 5;
    return d;
}

void BM_SurfaceTexture(benchmark::State& state, const char* kind, const char* style, int w, int h) {
    TextureDescription d = Describe(kind, style, w, h);
    std::string error;
    for (auto _ : state) {
        auto t = Texture::Generate(d, error);
        if (!t) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(t->pixels().data());
    }
}

// Every generated texture under resources/Textures of the content folder (bench::ContentDir).
void BM_SurfaceTexturesOfTheWorld(benchmark::State& state) {
    std::vector<TextureDescription> all;
    const std::filesystem::path root = bench::ContentDir() / "resources/Textures";
    for (const auto& f : std::filesystem::recursive_directory_iterator(root)) {
        if (f.path().extension() != ".json") continue;
        std::ifstream in(f.path());
        Json j = Json::parse(in, nullptr, false);
        if (!j.is_object() || j.value("asset", "") != "Texture") continue;
        j.erase("asset");
        j.erase("comment");
        TextureDescription d;
        LoadContext ctx(f.path().string());
        ReadStruct(&d, StructInfo<TextureDescription>(), j, ctx);
        if (ctx.ok()) all.push_back(d);
    }
    std::string error;
    for (auto _ : state)
        for (const auto& d : all) benchmark::DoNotOptimize(Texture::Generate(d, error));
    state.counters["textures"] = static_cast<double>(all.size());
}

} // namespace

BENCHMARK_CAPTURE(BM_SurfaceTexture, facade_plaster, "facade", "plaster", 256, 256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SurfaceTexture, facade_glass, "facade", "glass", 256, 256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SurfaceTexture, roof_tiles, "roof", "tiles", 256, 256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SurfaceTexture, asphalt, "asphalt", "", 256, 256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SurfaceTexture, grass, "grass", "", 256, 256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SurfaceTexture, rock, "rock", "", 256, 256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceTexturesOfTheWorld)->Unit(benchmark::kMillisecond);
