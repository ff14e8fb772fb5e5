// Start-up cost of the art: what the first menu frame needs, every texture,
// every sound, and each texture alone (to see which one to make cheaper).
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "art/ArtLibrary.hpp"

namespace {

// The pictures the menu page shows on its first frame.
const std::array<std::string, 10> kMenuTextures{"background", "logo", "button_wide_green", "button_wide_blue",
                                                 "button_wide_orange", "button_sound", "icon_sound_off",
                                                 "bottom_bar", "bottom_icon", "font2"};

void BM_MenuTextures(benchmark::State& state) {
    for (auto _ : state) {
        Art::ArtLibrary library;
        for (const std::string& name : kMenuTextures) benchmark::DoNotOptimize(library.texture(name).pixels.data());
    }
}
BENCHMARK(BM_MenuTextures)->Unit(benchmark::kMillisecond);

// The same pictures and the music, made on several threads at once, as the
// game does at start-up.
void BM_MenuPrepared(benchmark::State& state) {
    std::vector<std::string> names(kMenuTextures.begin(), kMenuTextures.end());
    names.emplace_back("music");
    for (auto _ : state) {
        Art::ArtLibrary library;
        library.prepare(names, static_cast<unsigned>(state.range(0)));
        benchmark::DoNotOptimize(library.texture("font2").pixels.data());
    }
}
BENCHMARK(BM_MenuPrepared)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AllTextures(benchmark::State& state) {
    std::size_t pixels = 0;
    for (auto _ : state) {
        Art::ArtLibrary library;
        pixels = 0;
        for (const std::string& name : Art::ArtLibrary::textureNames()) pixels += library.texture(name).pixels.size() / 4;
    }
    state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_AllTextures)->Unit(benchmark::kMillisecond);

void BM_SoundEffects(benchmark::State& state) {
    for (auto _ : state) {
        Art::ArtLibrary library;
        for (int id = 1; id <= 13; ++id) benchmark::DoNotOptimize(library.sound(id).samples.data());
    }
}
BENCHMARK(BM_SoundEffects)->Unit(benchmark::kMillisecond);

void BM_Music(benchmark::State& state) {
    for (auto _ : state) {
        Art::ArtLibrary library;
        benchmark::DoNotOptimize(library.music().samples.data());
    }
}
BENCHMARK(BM_Music)->Unit(benchmark::kMillisecond);

void BM_OneTexture(benchmark::State& state, const std::string& name) {
    Art::ArtLibrary library;
    library.glyphs();  // the font file is opened once, outside the timing
    for (auto _ : state) {
        benchmark::DoNotOptimize(library.texture(name).pixels.data());
        library.release(name);
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const std::string& name : Art::ArtLibrary::textureNames()) {
        benchmark::RegisterBenchmark(("BM_Texture/" + name).c_str(), BM_OneTexture, name)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
