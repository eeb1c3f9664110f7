// Matrix product and inverse throughput: the routines of the PIII_ALGEBRA table (called through
// their pointers, as the system calls them) against plain loops the compiler may inline.
#include <cmath>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "Core/Geometry/Matrix.h"
#include "Core/Geometry/PIIIAlgebra.h"

namespace {

using GEOMETRY::MATRIX;
using GEOMETRY::V3;

// Each benchmark iteration runs this many products or inverses, and SetItemsProcessed multiplies
// the iteration count by it, so items per second are matrix operations per second.
constexpr size_t BatchSize = 256;

// Every entry combines a rotation about X, a rotation about Y, a scale and a translation. The
// scale components (1 + f, 2, 0.5) stay nonzero for the seeds used, so each matrix has an inverse.
// f grows with the index, for example 0.1 to 2.65 for seed 0.1, so the entries differ.
std::vector<MATRIX> MakeBatch(float seed)
{
    std::vector<MATRIX> batch(BatchSize);
    MATRIX step;
    for (size_t i = 0; i < BatchSize; ++i) {
        const float f = seed + 0.01f * float(i);
        batch[i].RotationX(f);
        batch[i] = batch[i] * step.RotationY(2 * f) * step.Scale(V3(1 + f, 2, 0.5f)) *
                   step.Translation(V3(f, -f, 3 * f));
    }
    return batch;
}

// Writes o while it still reads a and b, so o must not alias either input.
void PlainLoopMultiply(const MATRIX& a, const MATRIX& b, MATRIX& o)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[r][k] * b.m[k][c];
            o.m[r][c] = sum;
        }
}

// Gauss-Jordan elimination with partial pivoting, the textbook loop.
void PlainLoopInvert(const MATRIX& source, MATRIX& o)
{
    // The augmented matrix [source | identity]: once the left half is reduced to identity, the
    // right half holds the inverse.
    float w[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            w[r][c] = source.m[r][c];
            w[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    for (int col = 0; col < 4; ++col) {
        // Chooses the row at or below the diagonal with the largest magnitude in this column. For
        // a singular source that magnitude is zero, and scale becomes infinite.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(w[r][col]) > std::fabs(w[pivot][col]))
                pivot = r;
        if (pivot != col)
            for (int c = 0; c < 8; ++c)
                std::swap(w[col][c], w[pivot][c]);
        const float scale = 1.0f / w[col][col];
        for (int c = 0; c < 8; ++c)
            w[col][c] *= scale;
        // Clears this column in every other row, above and below the pivot, so no
        // back-substitution pass follows.
        for (int r = 0; r < 4; ++r) {
            if (r == col)
                continue;
            const float f = w[r][col];
            for (int c = 0; c < 8; ++c)
                w[r][c] -= f * w[col][c];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            o.m[r][c] = w[r][c + 4];
}

template <class PRODUCT>
void RunProducts(benchmark::State& state, PRODUCT product)
{
    // The two batches come from different seeds, so each product pairs two distinct matrices.
    const std::vector<MATRIX> a = MakeBatch(0.1f), b = MakeBatch(0.7f);
    std::vector<MATRIX> o(BatchSize);
    for (auto _ : state) {
        for (size_t i = 0; i < BatchSize; ++i)
            product(a[i], b[i], o[i]);
        // DoNotOptimize on the output and ClobberMemory make the written matrices count as used,
        // so the compiler cannot drop the products or inverses from the timed loop.
        benchmark::DoNotOptimize(o.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(BatchSize));
}

template <class INVERSE>
void RunInverses(benchmark::State& state, INVERSE inverse)
{
    const std::vector<MATRIX> a = MakeBatch(0.3f);
    std::vector<MATRIX> o(BatchSize);
    for (auto _ : state) {
        for (size_t i = 0; i < BatchSize; ++i)
            inverse(a[i], o[i]);
        benchmark::DoNotOptimize(o.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(BatchSize));
}

void BM_TableMultiply(benchmark::State& state)
{
    // Passes the table's function pointer itself, so every call goes through the pointer.
    RunProducts(state, PIII_ALGEBRA::pTable->Multiply);
}

void BM_TableMultiplyInPlace(benchmark::State& state)
{
    const auto multiplyInPlace = PIII_ALGEBRA::pTable->MultiplyInPlace;
    // Copies a into o first, so the in-place routine turns o into the product. That copy is timed
    // as well.
    RunProducts(state, [multiplyInPlace](const MATRIX& a, const MATRIX& b, MATRIX& o) {
        o = a;
        multiplyInPlace(o, b);
    });
}

void BM_PlainLoopMultiply(benchmark::State& state) { RunProducts(state, PlainLoopMultiply); }

void BM_TableInvert(benchmark::State& state) { RunInverses(state, PIII_ALGEBRA::pTable->Invert); }

void BM_TableInvertInPlace(benchmark::State& state)
{
    const auto invertInPlace = PIII_ALGEBRA::pTable->InvertInPlace;
    RunInverses(state, [invertInPlace](const MATRIX& a, MATRIX& o) {
        o = a;
        invertInPlace(o);
    });
}

void BM_PlainLoopInvert(benchmark::State& state) { RunInverses(state, PlainLoopInvert); }

} // namespace

BENCHMARK(BM_TableMultiply);
BENCHMARK(BM_TableMultiplyInPlace);
BENCHMARK(BM_PlainLoopMultiply);
BENCHMARK(BM_TableInvert);
BENCHMARK(BM_TableInvertInPlace);
BENCHMARK(BM_PlainLoopInvert);

BENCHMARK_MAIN();
