// Cost of loading and saving one vessel's settings against the size of the
// settings file: 10, 1,000 and 100,000 sections of ten keys, the vessel's own
// section last, where a load finds it only after every other name; and
// against the file's shape: 16 MB and 100 MB in short lines, in one line, or
// in long section names.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/SettingsFiles.h"
#include "bench/SettingsWorld.h"
#include "host/Host.h"
#include "module/Module.h"
#include "module/WindState.h"

namespace {

using namespace settings_bench;

void Finish(benchmark::State& state, const SettingsWorld& w) {
  state.SetComplexityN(state.range(0));
  state.counters["fileKiB"] = static_cast<double>(w.fileBytes) / 1024.0;
}

// Loads the vessel's section over other settings, as often as the benchmark
// asks.
void TimeLoads(benchmark::State& state, SettingsWorld& w) {
  Apply(*w.module, kStoredB);
  for (auto _ : state) w.module->LoadSettings();
  if (WindState.WNDlvl != kStoredA.wndLvl || WindState.SHRt != kStoredA.shrT)
    state.SkipWithError("the vessel's section was not loaded");
}

// Saves the vessel's settings with every key other than the file holds, so
// that each of the ten writes replaces the whole file.
void TimeSavesOfChangedKeys(benchmark::State& state, SettingsWorld& w) {
  bool b = false;
  for (auto _ : state) {
    b = !b;
    Apply(*w.module, b ? kStoredB : kStoredA);
    w.module->SaveSettings(w.module->vessel);
  }
  if (w.StoredInt("WNDlvl") != (b ? kStoredB : kStoredA).wndLvl) state.SkipWithError("the save did not reach the file");
}

void BM_LoadSettings(benchmark::State& state) {
  SettingsWorld w(state.range(0));
  TimeLoads(state, w);
  Finish(state, w);
}

void BM_SaveSettingsAllKeysChanged(benchmark::State& state) {
  SettingsWorld w(state.range(0));
  TimeSavesOfChangedKeys(state, w);
  Finish(state, w);
}

// The values the file already holds: what a page's StoreStatus costs when
// nothing was changed.
void BM_SaveSettingsUnchanged(benchmark::State& state) {
  SettingsWorld w(state.range(0));
  Apply(*w.module, kStoredA);
  for (auto _ : state) w.module->SaveSettings(w.module->vessel);
  if (w.StoredInt("WNDlvl") != kStoredA.wndLvl) state.SkipWithError("the vessel's section was lost");
  Finish(state, w);
}

// Real time: the writes wait for the disk, which processor time leaves out.
void SettingsFileSizes(benchmark::internal::Benchmark* b) {
  b->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity();
}

BENCHMARK(BM_LoadSettings)->Apply(SettingsFileSizes);
BENCHMARK(BM_SaveSettingsAllKeysChanged)->Apply(SettingsFileSizes);
BENCHMARK(BM_SaveSettingsUnchanged)->Apply(SettingsFileSizes);

// The shapes of a file, about mb megabytes of other vessels' lines around
// the vessel's own section. The reading of one long line must cost what the
// same bytes cost in short lines.
enum Shape : int64_t { kShortLines, kOneLine, kLongNamesOwnFirst, kLongNamesOwnLast };

SettingsWorld ShapedWorld(Shape shape, int64_t mb) {
  const size_t bytes = static_cast<size_t>(mb) << 20;
  std::string others;
  others.reserve(bytes + 256);
  if (shape == kShortLines) {
    for (int64_t i = 0; others.size() < bytes; ++i) others += SectionText(ClassName(i) + "Earth", kOthers);
  } else if (shape == kOneLine) {
    others.append(";").append(bytes, 'c').append("\r\n");
  } else {
    // Empty sections: the list of their names is as long as the file.
    for (int64_t i = 0; others.size() < bytes; ++i) others += "[" + std::string(90, 'N') + std::to_string(i) + "]\r\n";
  }
  const bool ownFirst = shape == kLongNamesOwnFirst;
  return SettingsWorld(ownFirst ? "" : others, "Glider1", ownFirst ? others : "");
}

const char* const kShapeNames[] = {"short lines", "one line", "long names, own first", "long names, own last"};

void BM_LoadShapedFile(benchmark::State& state) {
  SettingsWorld w = ShapedWorld(static_cast<Shape>(state.range(0)), state.range(1));
  state.SetLabel(kShapeNames[state.range(0)]);
  TimeLoads(state, w);
  state.counters["fileMiB"] = static_cast<double>(w.fileBytes) / (1 << 20);
}

void BM_SaveShapedFile(benchmark::State& state) {
  SettingsWorld w = ShapedWorld(static_cast<Shape>(state.range(0)), state.range(1));
  state.SetLabel(kShapeNames[state.range(0)]);
  TimeSavesOfChangedKeys(state, w);
  state.counters["fileMiB"] = static_cast<double>(w.fileBytes) / (1 << 20);
}

void LoadShapes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"shape", "MB"})->Unit(benchmark::kMillisecond)->UseRealTime();
  for (int64_t mb : {16, 100})
    for (int64_t shape : {kShortLines, kOneLine, kLongNamesOwnFirst, kLongNamesOwnLast}) b->Args({shape, mb});
}

void SaveShapes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"shape", "MB"})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
  for (int64_t shape : {kShortLines, kOneLine, kLongNamesOwnFirst, kLongNamesOwnLast}) b->Args({shape, 100});
}

BENCHMARK(BM_LoadShapedFile)->Apply(LoadShapes);
BENCHMARK(BM_SaveShapedFile)->Apply(SaveShapes);

}  // namespace
