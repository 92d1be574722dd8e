// Typed decode of a large catalogue beside the bare parse of the same bytes, its
// encode, the memory the decoded catalogue keeps and the peak memory of decoding it.

#include "support/LargeCatalogue.h"

#include "core/base/JSONCoders.h"
#include "model/catalogue/ApplicationInformation.h"

#include <QFile>
#include <QJsonDocument>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <memory>

namespace {
const QByteArray &largeCatalogue()
{
    static const QByteArray bytes = generateLargeCatalogue(QStringLiteral(VELMO_SAMPLE_CATALOGUE));
    return bytes;
}

double residentMegabytes()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// The most memory the process has held since the last resetPeak (VmHWM), in megabytes.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void resetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void setFileSize(benchmark::State &state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * largeCatalogue().size());
    state.counters["file_MB"] = double(largeCatalogue().size()) / (1024.0 * 1024.0);
}

void BM_BareParse(benchmark::State &state)
{
    const QByteArray &bytes = largeCatalogue();
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
    }
    setFileSize(state);
}

void BM_TypedDecode(benchmark::State &state)
{
    const QByteArray &bytes = largeCatalogue();
    for (auto _ : state) {
        auto info = ApplicationInformation::decode(bytes);
        if (!info.ok())
            state.SkipWithError(qPrintable(info.error().toString()));
        benchmark::DoNotOptimize(info);
    }
    setFileSize(state);
}

// The mapping alone: the typed records built from a tree that is already parsed.
void BM_TypedFromParsedTree(benchmark::State &state)
{
    const QJsonValue tree = QJsonDocument::fromJson(largeCatalogue()).object();
    for (auto _ : state) {
        auto info = decodeJsonValue<ApplicationInformation>(tree);
        benchmark::DoNotOptimize(info);
    }
    setFileSize(state);
}

void BM_Encode(benchmark::State &state)
{
    const ApplicationInformation info = *ApplicationInformation::decode(largeCatalogue());
    for (auto _ : state) {
        auto bytes = info.encode();
        benchmark::DoNotOptimize(bytes);
    }
    setFileSize(state);
}

void BM_ResidentMemory(benchmark::State &state)
{
    largeCatalogue();
    for (auto _ : state) {
        const double before = residentMegabytes();
        auto info = std::make_unique<ApplicationInformation>(*ApplicationInformation::decode(largeCatalogue()));
        const double after = residentMegabytes();
        state.counters["resident_MB"] = after - before;
        benchmark::DoNotOptimize(info);
    }
    state.counters["file_MB"] = double(largeCatalogue().size()) / (1024.0 * 1024.0);
}
}

// The peak above the resident memory before decoding: the bytes are held by the caller
// throughout, so this is what the decode adds at its worst. Once straight from the bytes
// (what ApplicationInformation::decode does) and once through Qt's parsed tree.
template <bool throughQtTree>
void BM_PeakMemory(benchmark::State &state)
{
    largeCatalogue();
    for (auto _ : state) {
        resetPeak();
        const double before = residentMegabytes();
        resetPeak();
        JsonResult<ApplicationInformation> info = throughQtTree
            ? decodeJsonValue<ApplicationInformation>(*parseJSON(largeCatalogue()))
            : ApplicationInformation::decode(largeCatalogue());
        state.counters["peak_MB"] = peakMegabytes() - before;
        benchmark::DoNotOptimize(info);
    }
    state.counters["file_MB"] = double(largeCatalogue().size()) / (1024.0 * 1024.0);
}

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedFromParsedTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_TEMPLATE(BM_PeakMemory, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_TEMPLATE(BM_PeakMemory, true)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
