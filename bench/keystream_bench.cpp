// The wide-stride keystream against the plain per-byte loop, on one block.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/FileFormat.h"
#include "engine/Keystream.h"
#include "tests/support/ReferenceKeystream.h"

namespace {

// Gives ReferenceKeystream the same signature as KeystreamEncode, so both fit the one template
// parameter.
void PlainLoop(unsigned char* buffer, std::ptrdiff_t length, int grade, std::int32_t& position) {
    ReferenceKeystream(buffer, length, grade, position, true);
}

// Each instantiation runs the same harness with a different encoder; the benchmark argument is the
// grade.
template <void (*Encode)(unsigned char*, std::ptrdiff_t, int, std::int32_t&)>
void Keystream(benchmark::State& state) {
    const int grade = static_cast<int>(state.range(0));
    std::vector<unsigned char> block(BLOCK_SIZE, 0x5A);
    // `position` is kept across iterations rather than being reset each time.
    std::int32_t position = 0;
    for (auto _ : state) {
        Encode(block.data(), static_cast<std::ptrdiff_t>(block.size()), grade, position);
        // The block is never read, so these calls stop the compiler from dropping the encoding as
        // dead work.
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    // Iterations times BLOCK_SIZE bytes, so the benchmark reports throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(block.size()));
}

// Each encoder is measured at grades 1, 9 and 20.
BENCHMARK(Keystream<PlainLoop>)->Name("plain_loop/grade")->Arg(1)->Arg(9)->Arg(20);
BENCHMARK(Keystream<KeystreamEncode>)->Name("keystream/grade")->Arg(1)->Arg(9)->Arg(20);

}  // namespace

BENCHMARK_MAIN();
