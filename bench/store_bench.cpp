// First start (create, key, seed) and a warm open with its first query, beside the floor they cannot go
// below: a keyed open of the same file with one SELECT, which pays SQLCipher's key derivation.
#include "BenchRatios.h"

#include "Database.h"
#include "QXDBHelper.h"
#include "QXUserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>

namespace
{

const QByteArray kKey = QByteArrayLiteral("Kp3!wQ8#zT6@vN");
const QXDBHelper::DeviceSeed kSeed {QStringLiteral("USD,EUR,JPY"), QStringLiteral("en-US")};

/// A seeded data directory that the warm benchmarks open again and again.
QString seededDirectory()
{
    // Both are static, so the directory is made once per process and removed at its end. The
    // lambda seeds it on the first call only, and its helper is destroyed when the lambda returns,
    // leaving the seeded files for every later open.
    static QTemporaryDir dir;
    static const bool seeded = [] {
        QXUserDefaults defaults(QDir(dir.path()).filePath(QStringLiteral("defaults.ini")));
        QXDBHelper helper(dir.path(), kKey, defaults, kSeed);
        helper.openDatabase();
        return true;
    }();
    (void)seeded;
    return dir.path();
}

void BM_KeyedOpenOneSelect(benchmark::State &state)
{
    // Opens the store file with Database directly, without the helper, so each iteration pays only
    // the keyed open and one query.
    const QString path = QDir(seededDirectory()).filePath(QStringLiteral("db.sqlite"));
    for (auto _ : state) {
        Database db(path);
        db.setKey(kKey);
        ResultSet rs
            = db.executeQuery(QStringLiteral("select * from t_currency where short_name = ?"), {QStringLiteral("USD")});
        benchmark::DoNotOptimize(rs.next());
    }
}
BENCHMARK(BM_KeyedOpenOneSelect)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FirstStart(benchmark::State &state)
{
    for (auto _ : state) {
        // Making the directory and the defaults file stays untimed, so only the helper's
        // construction, the open with its seeding and the first lookup are measured.
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        QXUserDefaults defaults(QDir(dir->path()).filePath(QStringLiteral("defaults.ini")));
        state.ResumeTiming();
        {
            QXDBHelper helper(dir->path(), kKey, defaults, kSeed);
            helper.openDatabase();
            benchmark::DoNotOptimize(helper.getCurrencyByShortName(QStringLiteral("USD")));
        }
        state.PauseTiming();
        // The directory is removed untimed, so the next iteration starts again from an empty one.
        dir.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WarmOpenFirstQuery(benchmark::State &state)
{
    const QString directory = seededDirectory();
    QXUserDefaults defaults(QDir(directory).filePath(QStringLiteral("defaults.ini")));
    for (auto _ : state) {
        // Each iteration builds a new helper over the already seeded directory, so it measures
        // reopening and the first query, not seeding.
        QXDBHelper helper(directory, kKey, defaults, kSeed);
        helper.openDatabase();
        benchmark::DoNotOptimize(helper.getCurrencyByShortName(QStringLiteral("USD")));
    }
}
BENCHMARK(BM_WarmOpenFirstQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Silences info messages from the tivora categories so they do not interleave with the
    // benchmark output.
    QLoggingCategory::setFilterRules(QStringLiteral("tivora.*.info=false"));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names carry the "/min_time:2.000" suffix that MinTime(2.0) adds to reported names, and
    // they must match it exactly.
    reporter.printRatios({{"BM_FirstStart/min_time:2.000", "BM_KeyedOpenOneSelect/min_time:2.000"}}, 1.3);
    reporter.printRatios({{"BM_WarmOpenFirstQuery/min_time:2.000", "BM_KeyedOpenOneSelect/min_time:2.000"}}, 1.1);
    benchmark::Shutdown();
    return 0;
}
