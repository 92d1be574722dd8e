// Typed decode of a large catalogue beside the bare parse of the same bytes, its
// encode, and the memory the decoded catalogue keeps.

#include "LargeCatalogue.h"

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

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedFromParsedTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
