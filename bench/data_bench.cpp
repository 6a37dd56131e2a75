// Throughput of the engine's data functions beside the plain versions they replace, on the same
// inputs: 1 MiB of C headers, 1 MiB of random bytes and a 512 x 512 RGBA picture for the LZ pair,
// a 1024 x 1024 picture for the image functions. After the runs a table sets each function
// against its reference; the ratios are the figures to compare between machines.
//
//   quarn_bench [--smoke] [Google Benchmark flags]
//
// --smoke shrinks every input so that one pass over all benchmarks takes a moment: it shows
// that each still builds, runs and produces a correct result, and measures nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <quarn/gfx_utils.h>
#include <quarn/memory.h>
#include <quarn/utils.h>
#include "reference/inputs.h"
#include "reference/reference.h"

using namespace quarn;

namespace {

using Bytes = std::vector<uint8_t>;

// Filled in main before anything is registered. The benchmark closures keep pointers into these
// vectors, so they must not grow, move or go away until the runs are over.
struct Inputs {
  std::vector<std::pair<std::string, Bytes>> lz;  // name, data
  uint32_t side = 0;                              // the square picture's width and height
  std::vector<Color> picture;
  Bytes text;
};

// Registers four benchmarks per input, named function/input. print_table looks the results up
// under exactly these names, so a rename here has to be made there too.
void register_lz(const Inputs& in) {
  for (const auto& [name, data_ref] : in.lz) {
    // A [=] closure copies the object that a reference names, so the closures take this pointer
    // instead and all read the one set of bytes in Inputs.
    const Bytes* data = &data_ref;
    const size_t bytes = data->size();
    const size_t stream_size = reference::engine_lz_compress(*data).size();
    // This one stream is both the expected output of the exhaustive compressor and the input of
    // the two decoders, so each pair works on identical data.
    auto* stream = new Bytes(reference::engine_lz_compress(*data));  // lives as long as the process

    benchmark::RegisterBenchmark(("lz_compress/" + name).c_str(), [=](benchmark::State& state) {
      for (auto _ : state) {
        uint32_t size = 0;
        // The buffer belongs to the caller, so allocating and freeing it are part of each timed
        // pass.
        uint8_t* out = lz_compress(data->data(), static_cast<uint32_t>(bytes), &size);
        benchmark::DoNotOptimize(out);
        mem_free(out);
        // Only the length is compared here; the byte-for-byte comparison with the stream is in the
        // exhaustive benchmark below.
        if (size != stream_size) state.SkipWithError("compressed size changed");
      }
      // Makes the library derive the bytes_per_second counter that TableReporter collects. All
      // four LZ benchmarks count uncompressed bytes, so compressing and decompressing 1 MiB in 1
      // ms both show as 1000 MiB/s, however short the stream is.
      state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    });
    benchmark::RegisterBenchmark(("lz_compress_exhaustive/" + name).c_str(),
                                 [=](benchmark::State& state) {
                                   for (auto _ : state) {
                                     Bytes out = reference::lz_compress(
                                         data->data(), static_cast<uint32_t>(bytes));
                                     benchmark::DoNotOptimize(out.data());
                                     // The exhaustive search must give the very stream the engine
                                     // gave. The ratio in the table then compares two ways to the
                                     // same result, not two different compression levels.
                                     if (out != *stream) state.SkipWithError("stream differs");
                                   }
                                   state.SetBytesProcessed(
                                       static_cast<int64_t>(state.iterations() * bytes));
                                 });
    benchmark::RegisterBenchmark(("lz_decompress/" + name).c_str(), [=](benchmark::State& state) {
      for (auto _ : state) {
        uint32_t size = 0;
        uint8_t* out =
            lz_decompress(stream->data(), static_cast<uint32_t>(stream->size()), &size);
        benchmark::DoNotOptimize(out);
        if (!out || size != bytes) state.SkipWithError("decoding failed");
        mem_free(out);
      }
      state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    });
    benchmark::RegisterBenchmark(("lz_decompress_plain/" + name).c_str(),
                                 [=](benchmark::State& state) {
                                   // Declared outside the loop, so storage it has already grown
                                   // can serve the next pass, whereas lz_decompress hands back a
                                   // buffer that is freed each time.
                                   Bytes out;
                                   for (auto _ : state) {
                                     bool ok = reference::lz_decompress(
                                         stream->data(), static_cast<uint32_t>(stream->size()),
                                         &out);
                                     benchmark::DoNotOptimize(out.data());
                                     if (!ok || out.size() != bytes)
                                       state.SkipWithError("decoding failed");
                                   }
                                   state.SetBytesProcessed(
                                       static_cast<int64_t>(state.iterations() * bytes));
                                 });
  }
}

void register_image(const Inputs& in) {
  // gfx_blur takes signed sizes and gfx_downscale unsigned ones, so the side is kept in both
  // forms.
  const int32_t side = static_cast<int32_t>(in.side);
  const size_t pixels = in.picture.size();
  const std::vector<Color>* picture = &in.picture;
  const Bytes* text = &in.text;
  // Blurring in place again and again: the passes take the same time whatever the content.
  benchmark::RegisterBenchmark("gfx_blur/picture", [=](benchmark::State& state) {
    // The blur overwrites its input, so it works on a copy; the shared picture stays intact for
    // the benchmarks that read it later.
    std::vector<Color> img = *picture;
    for (auto _ : state) {
      gfx_blur(img.data(), side, side);
      // Tells the compiler that memory may be read here, so it cannot drop the writes of a pass
      // whose pixels nobody looks at.
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels * sizeof(Color)));
  });
  benchmark::RegisterBenchmark("gfx_blur_clamped/picture", [=](benchmark::State& state) {
    std::vector<Color> img = *picture;
    for (auto _ : state) {
      reference::blur(img.data(), side, side);
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels * sizeof(Color)));
  });
  // The yardstick for the image functions: one read and one write of every pixel with no
  // arithmetic. The table gives blur and downscale as multiples of this time.
  benchmark::RegisterBenchmark("memcpy/picture", [=](benchmark::State& state) {
    std::vector<Color> img(pixels);
    for (auto _ : state) {
      std::memcpy(img.data(), picture->data(), pixels * sizeof(Color));
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels * sizeof(Color)));
  });
  benchmark::RegisterBenchmark("gfx_downscale/picture", [=](benchmark::State& state) {
    for (auto _ : state) {
      Color* half = gfx_downscale(picture->data(), in.side, in.side);
      benchmark::DoNotOptimize(half);
      if (!half) state.SkipWithError("no result");
      mem_free(half);
    }
    // Counts source pixels, not the quarter as many written: a 1024 x 1024 picture counts as 4 MiB
    // per pass although the result holds 1 MiB. That matches what memcpy/picture counts.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels * sizeof(Color)));
  });
  benchmark::RegisterBenchmark("hash_murmur/text", [=](benchmark::State& state) {
    for (auto _ : state) {
      // The hash has no other use, so without DoNotOptimize the compiler could remove the call and
      // leave an empty loop.
      benchmark::DoNotOptimize(hash_murmur(text->data(), static_cast<uint32_t>(text->size()), 7));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
  });
  benchmark::RegisterBenchmark("memcpy/text", [=](benchmark::State& state) {
    Bytes copy(text->size());
    for (auto _ : state) {
      std::memcpy(copy.data(), text->data(), text->size());
      benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
  });
}

// Passes every run on to the console and keeps each benchmark's bytes per second: the median
// over repetitions when there are several, else the single run.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Once set it stays set, and main turns it into the exit status. This comes before the
      // filters below, so a failed run counts even when it yields no rate.
      if (run.error_occurred) failed_ = true;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      auto it = run.counters.find("bytes_per_second");
      if (it == run.counters.end()) continue;
      // The run name carries no aggregate suffix, so the median of gfx_blur/picture lands under
      // the same key as its single repetitions.
      const std::string name = run.run_name.str();
      // Single runs overwrite one another until a median arrives, and after that they are ignored.
      // Repetitions at 100, 120 and 110 MiB/s leave 110 once the median is reported.
      if (run.run_type == Run::RT_Aggregate || !medians_.count(name)) {
        rates_[name] = it->second.value;
        if (run.run_type == Run::RT_Aggregate) medians_[name] = true;
      }
    }
    // The console gets the full list, including the aggregates skipped above.
    ConsoleReporter::ReportRuns(runs);
  }
  bool failed() const { return failed_; }
  const std::map<std::string, double>& rates() const { return rates_; }

 private:
  std::map<std::string, double> rates_;
  std::map<std::string, bool> medians_;
  bool failed_ = false;
};

std::string rate_text(double bytes_per_second) {
  char buf[32];
  // Binary units, as Google Benchmark's own lines show them.
  const double mib = 1024.0 * 1024.0;
  if (bytes_per_second >= 1024 * mib)
    std::snprintf(buf, sizeof buf, "%.2f GiB/s", bytes_per_second / (1024 * mib));
  else
    std::snprintf(buf, sizeof buf, "%.1f MiB/s", bytes_per_second / mib);
  return buf;
}

// One line per comparison: the function, its throughput, the reference's and how the two
// compare. `times_faster` false gives how many times the reference's time the function takes.
void print_table(const std::map<std::string, double>& rates) {
  // Both names are borrowed pointers, either to literals or into the strings of `names`, which
  // must therefore outlive the rows.
  struct Row {
    const char* fast;
    const char* reference;
    bool times_faster;
  };
  std::vector<Row> rows;
  std::vector<std::string> names;
  for (const char* input : {"text", "noise", "picture"}) {
    names.push_back(std::string("lz_compress/") + input);
    names.push_back(std::string("lz_compress_exhaustive/") + input);
  }
  for (const char* input : {"text", "noise", "picture"}) {
    names.push_back(std::string("lz_decompress/") + input);
    names.push_back(std::string("lz_decompress_plain/") + input);
  }
  // Even entries are the engine's functions and odd ones their references, so 12 names make 6
  // rows. The pointers are taken only after the last push_back, because growing the vector would
  // move the strings and invalidate them.
  for (size_t i = 0; i < names.size(); i += 2) rows.push_back({names[i].c_str(), names[i + 1].c_str(), true});
  rows.push_back({"gfx_blur/picture", "gfx_blur_clamped/picture", true});
  rows.push_back({"gfx_blur/picture", "memcpy/picture", false});
  rows.push_back({"gfx_downscale/picture", "memcpy/picture", false});
  rows.push_back({"hash_murmur/text", "memcpy/text", false});

  std::printf("\n| %-22s | %12s | %-30s | %12s | %-16s |\n", "function/input", "throughput",
              "reference", "throughput", "ratio");
  // Each run of dashes is its column's width plus the two spaces around it, such as 22 + 2 = 24
  // for the first.
  std::printf("|%s|%s|%s|%s|%s|\n", std::string(24, '-').c_str(), std::string(14, '-').c_str(),
              std::string(32, '-').c_str(), std::string(14, '-').c_str(),
              std::string(18, '-').c_str());
  for (const Row& row : rows) {
    auto f = rates.find(row.fast), r = rates.find(row.reference);
    // A benchmark left out by a filter flag has no rate, so its row is dropped. Rates of zero or
    // less are dropped too, as they would spoil the division.
    if (f == rates.end() || r == rates.end() || f->second <= 0 || r->second <= 0) continue;
    char ratio[48];
    // The quotient is turned round between the two forms. 3000 against a reference of 1000 MiB/s
    // prints "3.0x faster"; 2000 against a memcpy at 8000 prints "4.0x the time".
    if (row.times_faster)
      std::snprintf(ratio, sizeof ratio, "%.1fx faster", f->second / r->second);
    else
      std::snprintf(ratio, sizeof ratio, "%.1fx the time", r->second / f->second);
    std::printf("| %-22s | %12s | %-30s | %12s | %-16s |\n", row.fast, rate_text(f->second).c_str(),
                row.reference, rate_text(r->second).c_str(), ratio);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool smoke = false;
  // Everything but --smoke, program name included. The flag is taken out because the library would
  // report it as unrecognized and the program would stop.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0)
      smoke = true;
    else
      args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  // Removes the flags it knows from args and lowers count to match, so whatever is left after the
  // program name is an error.
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  const size_t lz_bytes = smoke ? 16 * 1024 : 1024 * 1024;
  const uint32_t lz_side = smoke ? 64 : 512;  // 4 bytes per pixel: 1 MiB at full size
  // Static, so the data that the registered closures point to lasts until the process ends.
  static Inputs in;
  in.lz.push_back({"text", reference::header_text(lz_bytes)});
  in.lz.push_back({"noise", reference::noise(lz_bytes, 1)});
  in.lz.push_back({"picture", reference::picture_bytes(lz_side, lz_side, 1)});
  in.side = smoke ? 128 : 1024;
  in.picture = reference::picture(in.side, in.side, 1);
  // Relies on the text having been pushed first above.
  in.text = in.lz[0].second;
  // Registration takes pointers to the elements of in.lz, so it has to follow the last push_back
  // and the filling of picture and text.
  register_lz(in);
  register_image(in);

  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  print_table(reporter.rates());
  if (smoke) std::printf("\n(smoke run: small inputs, no meaningful figures)\n");
  // A failed check in any reported benchmark gives status 1, which lets a --smoke run serve as a
  // test.
  return reporter.failed() ? 1 : 0;
}
