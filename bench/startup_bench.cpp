// Cold start to the first rendered frame of the main screen, offscreen, with a seeded database, and the peak
// resident memory at that frame, beside a minimal Qt Quick Controls window with a 20-row list measured in the
// same run. Each iteration starts a fresh process; the process reports its first frame on standard output (see
// TIVORA_QUIT_AFTER_FIRST_FRAME in src/app/main.cpp and startup_peer.cpp) and ends.
#include "BenchRatios.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace
{

struct Launch {
    bool ok = false;
    double seconds = 0; ///< from the spawn to the first-frame line
    double peakMiB = 0; ///< the process's peak resident memory at its first frame
    double cpuMs = 0; ///< the processor time the process used up to its first frame, all threads
};

std::string makeDirectory(const char *pattern)
{
    std::string path = std::string("/tmp/") + pattern;
    if (!mkdtemp(path.data()))
        return {};
    chmod(path.c_str(), 0700);
    return path;
}

/// The environment of every probe: offscreen, a data directory of its own, the first-frame report switched on.
std::vector<std::string> probeEnvironment()
{
    static const std::string dataDirectory = makeDirectory("tivora-startup-XXXXXX");
    static const std::string runtimeDirectory = makeDirectory("tivora-runtime-XXXXXX");
    std::vector<std::string> variables;
    for (char **entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        for (const char *replaced : {"QT_QPA_PLATFORM=", "TIVORA_", "QT_LOGGING_RULES=", "XDG_RUNTIME_DIR="}) {
            if (variable.rfind(replaced, 0) == 0)
                goto next;
        }
        variables.push_back(variable);
    next:;
    }
    variables.push_back("QT_QPA_PLATFORM=offscreen");
    variables.push_back("TIVORA_QUIT_AFTER_FIRST_FRAME=1");
    variables.push_back("TIVORA_DATA_DIR=" + dataDirectory);
    variables.push_back("XDG_RUNTIME_DIR=" + runtimeDirectory);
    return variables;
}

Launch launch(const char *program)
{
    static const std::vector<std::string> variables = probeEnvironment();
    std::vector<char *> envp;
    for (const std::string &variable : variables)
        envp.push_back(const_cast<char *>(variable.c_str()));
    envp.push_back(nullptr);

    int output[2];
    if (pipe(output) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>(program), nullptr};

    Launch result;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        return {};
    }
    std::string text;
    char buffer[256];
    ssize_t n = 0;
    while (text.find('\n') == std::string::npos && (n = read(output[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, std::size_t(n));
    const auto frame = std::chrono::steady_clock::now();
    close(output[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    unsigned long peakKiB = 0;
    long cpuMs = 0;
    result.ok = text.rfind("first-frame", 0) == 0
        && std::sscanf(text.c_str(), "first-frame VmHWM: %lu kB cpu: %ld ms", &peakKiB, &cpuMs) == 2;
    result.cpuMs = double(cpuMs);
    result.seconds = std::chrono::duration<double>(frame - start).count();
    result.peakMiB = double(peakKiB) / 1024.0;
    return result;
}

std::map<std::string, double> g_peakMiB;
std::map<std::string, double> g_cpuMs;

void coldStart(benchmark::State &state, const char *program, const std::string &name)
{
    // One untimed start first: it seeds the database and brings the binaries and fonts into the page cache.
    if (!launch(program).ok) {
        state.SkipWithError("the program did not report its first frame");
        return;
    }
    double peak = 0;
    double cpu = 0;
    for (auto _ : state) {
        const Launch run = launch(program);
        if (!run.ok) {
            state.SkipWithError("the program did not report its first frame");
            return;
        }
        state.SetIterationTime(run.seconds);
        peak += run.peakMiB;
        cpu += run.cpuMs;
    }
    const double meanPeak = peak / double(state.iterations());
    state.counters["peak_MiB"] = meanPeak;
    g_peakMiB[name] = meanPeak;
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    g_cpuMs[name] = cpu / double(state.iterations());
}

void BM_ColdStartToFirstFrame_Tivora(benchmark::State &state)
{
    coldStart(state, TIVORA_APP_BINARY, "BM_ColdStartToFirstFrame_Tivora/iterations:20/manual_time");
}
BENCHMARK(BM_ColdStartToFirstFrame_Tivora)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_ColdStartToFirstFrame_QuickControlsList(benchmark::State &state)
{
    coldStart(state, TIVORA_PEER_BINARY, "BM_ColdStartToFirstFrame_QuickControlsList/iterations:20/manual_time");
}
BENCHMARK(BM_ColdStartToFirstFrame_QuickControlsList)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string ours = "BM_ColdStartToFirstFrame_Tivora/iterations:20/manual_time";
    const std::string peer = "BM_ColdStartToFirstFrame_QuickControlsList/iterations:20/manual_time";
    reporter.printRatios({{ours, peer}}, 2.0);
    if (g_peakMiB.count(ours) && g_peakMiB.count(peer) && g_peakMiB[peer] > 0) {
        const double ratio = g_peakMiB[ours] / g_peakMiB[peer];
        std::printf("ratio %-40s / %-40s = %6.3f  (goal <= 1.50%s)  peak memory %.1f MiB / %.1f MiB\n",
            ours.c_str(),
            peer.c_str(),
            ratio,
            ratio <= 1.5 ? "" : ", MISSED",
            g_peakMiB[ours],
            g_peakMiB[peer]);
    }
    if (g_cpuMs.count(ours) && g_cpuMs.count(peer) && g_cpuMs[peer] > 0)
        std::printf("processor time to the first frame (all threads, less sensitive to a busy machine): %.1f ms / "
                    "%.1f ms = %.3f\n",
            g_cpuMs[ours],
            g_cpuMs[peer],
            g_cpuMs[ours] / g_cpuMs[peer]);
    benchmark::Shutdown();
    return 0;
}
