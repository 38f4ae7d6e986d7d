// The 3D scenes' own work and their frame time.
//
// Deformation on the shipped meshes (hisphere2.ebr, torus2.ebr), per vertex:
// the trigonometry alone as the baseline, the deformation, and the
// deformation with the normal recomputation that follows it in every render.
// Frame time of the wave and twirl slots against the empty loop, in a real
// 800 x 600 GL context: each frame renders the scene twice, at 256 x 256 (as
// into the p-buffer) and at 800 x 600, and waits for the GL to finish. And
// the time building each scene adds to loading.
#include "assets/Model.h"
#include "gl/GL.h"
#include "platform/OffscreenContext.h"
#include "run/SceneTimeline.h"
#include "scenes/EmptyScene.h"
#include "scenes/TwirlScene.h"
#include "scenes/TwistMorph.h"
#include "scenes/WaveRipple.h"
#include "scenes/WaveScene.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string sourceRoot = fs::path(__FILE__).parent_path().parent_path().string();

const Model& shipped(const char* name) {
    static Model sphere((sourceRoot + "/Data/hisphere2.ebr").c_str());
    static Model torus((sourceRoot + "/Data/torus2.ebr").c_str());
    return std::string(name) == "sphere" ? sphere : torus;
}

// Seconds per vertex, shown in ns.
void perVertex(benchmark::State& state, int vertices) {
    state.counters["per_vertex"] =
        benchmark::Counter(double(vertices) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A copy of mesh 0 of a model, in a model of its own.
std::unique_ptr<Model> copyOf(const Model& from) {
    auto to = std::make_unique<Model>();
    const Mesh& source = *from.meshes[0];
    Mesh* mesh = new Mesh(source.vertexCount, source.triangleCount);
    std::copy(source.positions, source.positions + 3 * source.vertexCount, mesh->positions);
    std::copy(source.normals, source.normals + 3 * source.vertexCount, mesh->normals);
    std::copy(source.texCoords, source.texCoords + 2 * source.vertexCount, mesh->texCoords);
    std::copy(source.indices, source.indices + 3 * source.triangleCount, mesh->indices);
    to->meshCount = 1;
    to->meshes = new Mesh* [1] { mesh };
    return to;
}

const float kBass[512] = {0.3f, 0.2f, 0.1f};

// The three sines per vertex of the ripple and nothing else.
void BM_WaveSinesAlone(benchmark::State& state) {
    const Mesh& rest = *shipped("sphere").meshes[0];
    std::vector<float> out(rest.vertexCount);
    float t = 7.125f;
    for (auto _ : state) {
        WaveFactors f = waveFactors(t);
        for (int i = 0; i < rest.vertexCount; ++i) {
            const float* n = rest.normals + 3 * i;
            out[i] = std::sin(t + f.a * n[0]) * std::sin(t + f.b * n[1]) * std::sin(t + f.c * n[2]);
        }
        benchmark::DoNotOptimize(out.data());
        t += 1 / 60.0f;
    }
    perVertex(state, rest.vertexCount);
}
BENCHMARK(BM_WaveSinesAlone);

void BM_WaveRipple(benchmark::State& state) {
    const Model& rest = shipped("sphere");
    std::unique_ptr<Model> sphere = copyOf(rest);
    int vertices = rest.meshes[0]->vertexCount;
    float t = 7.125f;
    for (auto _ : state) {
        rippleVertices(sphere->meshes[0]->positions, rest.meshes[0]->positions,
                       rest.meshes[0]->normals, vertices, t, kBass);
        benchmark::ClobberMemory();
        t += 1 / 60.0f;
    }
    perVertex(state, vertices);
}
BENCHMARK(BM_WaveRipple);

void BM_WaveRippleWithNormals(benchmark::State& state) {
    const Model& rest = shipped("sphere");
    std::unique_ptr<Model> sphere = copyOf(rest);
    float t = 7.125f;
    for (auto _ : state) {
        rippleModel(*sphere, rest, t, kBass);
        benchmark::ClobberMemory();
        t += 1 / 60.0f;
    }
    perVertex(state, rest.meshes[0]->vertexCount);
}
BENCHMARK(BM_WaveRippleWithNormals);

// The three sine-cosine pairs per vertex of the twist, in double as the
// rotations take them, and nothing else; on the angles the twist goes
// through during its slot, since their size decides what the trigonometry
// costs.
void BM_TwistSinesAlone(benchmark::State& state) {
    const Mesh& rest = *shipped("torus").meshes[0];
    TwistMorph morph(rest.positions, unsigned(rest.vertexCount));
    std::vector<float> out(3 * std::size_t(rest.vertexCount));
    std::vector<std::vector<float>> snapshots;
    for (float t = 23.125f; t < 32.0f; t += 1 / 120.0f) {
        TwistTargets target = twistTargets(t);
        morph.update(out.data(), target.x, target.y, target.z, 1 / 120.0f);
        snapshots.emplace_back(morph.angles, morph.angles + out.size());
    }
    std::vector<double> sums(rest.vertexCount);
    std::size_t snapshot = 0;
    for (auto _ : state) {
        const float* angles = snapshots[snapshot].data();
        for (int i = 0; i < rest.vertexCount; ++i) {
            double sum = 0;
            for (int axis = 0; axis < 3; ++axis) {
                double a = angles[3 * i + axis];
                sum += std::sin(a) * std::cos(a);
            }
            sums[i] = sum;
        }
        benchmark::DoNotOptimize(sums.data());
        snapshot = (snapshot + 1) % snapshots.size();
    }
    perVertex(state, rest.vertexCount);
}
BENCHMARK(BM_TwistSinesAlone);

// The twist through its slot at 120 steps a second (two renders a pass at
// 60 frames a second); with normals recomputed after each step when asked.
void twistMorph(benchmark::State& state, bool withNormals) {
    const Model& rest = shipped("torus");
    std::unique_ptr<Model> torus = copyOf(rest);
    const Mesh& restMesh = *rest.meshes[0];
    TwistMorph morph(restMesh.positions, unsigned(restMesh.vertexCount));
    float t = 23.125f;
    for (auto _ : state) {
        TwistTargets target = twistTargets(t);
        morph.update(torus->meshes[0]->positions, target.x, target.y, target.z, 1 / 120.0f);
        if (withNormals)
            torus->recomputeNormals();
        benchmark::ClobberMemory();
        t = t < 32.0f ? t + 1 / 120.0f : 23.125f;
    }
    perVertex(state, restMesh.vertexCount);
}
BENCHMARK_CAPTURE(twistMorph, BM_TwistMorph, false);
BENCHMARK_CAPTURE(twistMorph, BM_TwistMorphWithNormals, true);

// Runs in a folder for the life of the object.
struct WorkingDir {
    fs::path previous = fs::current_path();
    explicit WorkingDir(const std::string& dir) { fs::current_path(dir); }
    ~WorkingDir() { fs::current_path(previous); }
};

// One frame of a slot: the scene at 256 x 256, then at 800 x 600, each on a
// fresh clear, finished by the GL. Slot 1 is the empty loop.
void BM_SlotFrame(benchmark::State& state) {
    unsigned slot = unsigned(state.range(0));
    platform::OffscreenContext context(800, 600);
    if (!context.ok()) {
        state.SkipWithError("no GL context");
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
    std::unique_ptr<Scene> scene;
    {
        WorkingDir root(sourceRoot);
        if (slot == 3)
            scene = std::make_unique<WaveScene>(SceneTimeline::slots[3].pictures[0],
                                                SceneTimeline::slots[3].pictures[1]);
        else if (slot == 5)
            scene = std::make_unique<TwirlScene>(SceneTimeline::slots[5].pictures[0]);
        else
            scene = std::make_unique<EmptyScene>();
    }
    float time = slot == 5 ? 23.125f : 7.125f;
    const float delta = 1 / 60.0f;
    for (auto _ : state) {
        glViewport(0, 0, 256, 256);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->render(time, delta, kBass);
        glViewport(0, 0, 800, 600);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->render(time, delta, kBass);
        glFinish();
        time += delta;
    }
}
// What building a scene adds to the loading time, models and textures.
void BM_SceneLoad(benchmark::State& state) {
    platform::OffscreenContext context(800, 600);
    if (!context.ok()) {
        state.SkipWithError("no GL context");
        return;
    }
    WorkingDir root(sourceRoot);
    for (auto _ : state) {
        std::unique_ptr<Scene> scene;
        if (state.range(0) == 3)
            scene = std::make_unique<WaveScene>(SceneTimeline::slots[3].pictures[0],
                                                SceneTimeline::slots[3].pictures[1]);
        else
            scene = std::make_unique<TwirlScene>(SceneTimeline::slots[5].pictures[0]);
        glFinish();
    }
}
BENCHMARK(BM_SceneLoad)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_SlotFrame)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
