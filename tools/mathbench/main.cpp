// quorix-mathbench [--count N] [--threads T] [--seed S]
//     Draws N random arguments (default 10^8) for each of sin, cos and atan2 from the ranges the
//     game gives them, and counts how often the game's functions (base/mathfn) and the C library's
//     differ from the correctly rounded value (MPFR) and from each other, and how many calls the
//     quick path left to the careful one. Exits 1 when the game's functions missed the correctly
//     rounded value at all, or when a function's careful share reached 1 in 1,000. Last, the time
//     of a call of each as a ratio to the C library's.
// quorix-mathbench --constants
//     Prints base/mathfn_tables.inc, the constants of the game's functions, from MPFR.
#include "base/mathfn.h"
#include "base/mathfn_paths.h"
#include "tools/mathbench/mathbench.h"
#include "tools/mathbench/ranges.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mpfr.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace mathargs;


struct Counts {
    uint64_t n = 0, gameWrong = 0, libWrong = 0, differ = 0, careful = 0;
    void addUp(const Counts& o) {
        n += o.n;
        careful += o.careful;
        gameWrong += o.gameWrong;
        libWrong += o.libWrong;
        differ += o.differ;
    }
};

bool same(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b);
}

void work(uint64_t seed, uint64_t count, Counts (*out)[RANGES]) {
    Rng rng{seed};
    mpfr_t mx, my, mr;
    mpfr_inits2(53, mx, my, mr, (mpfr_ptr) nullptr);
    for (int f = 0; f < FNS; f++) {
        for (uint64_t i = 0; i < count; i++) {
            const int range = int(i % RANGES);
            double x = 0, y = 0, game, lib, quick;
            bool answered;
            if (f == ATAN2) {
                DELTAS[range].draw(rng, y, x);
                game = geoAtan2(y, x);
                answered = geoQuickAtan2(y, x, quick);
                lib = std::atan2(y, x);
                mpfr_set_d(my, y, MPFR_RNDN);
                mpfr_set_d(mx, x, MPFR_RNDN);
                mpfr_atan2(mr, my, mx, MPFR_RNDN);
            } else {
                ANGLES[range].draw(rng, x, y);
                game = f == SIN ? geoSin(x) : geoCos(x);
                answered = f == SIN ? geoQuickSin(x, quick) : geoQuickCos(x, quick);
                lib = f == SIN ? std::sin(x) : std::cos(x);
                mpfr_set_d(mx, x, MPFR_RNDN);
                if (f == SIN)
                    mpfr_sin(mr, mx, MPFR_RNDN);
                else
                    mpfr_cos(mr, mx, MPFR_RNDN);
            }
            const double exact = mpfr_get_d(mr, MPFR_RNDN);
            Counts& c = out[f][range];
            c.n++;
            c.gameWrong += !same(game, exact);
            c.libWrong += !same(lib, exact);
            c.differ += !same(game, lib);
            c.careful += !answered;
        }
    }
    mpfr_clears(mx, my, mr, (mpfr_ptr) nullptr);
    mpfr_free_cache();
}

// Seconds for n calls of f over arguments in [0, 2pi) (atan2: over frame deltas).
template <typename F> double timed(F f, int n) {
    Rng rng{7};
    std::vector<double> a(1024), b(1024);
    for (size_t i = 0; i < a.size(); i++) {
        a[i] = rng.uniform(-32, 32);
        b[i] = rng.uniform(-32, 32);
    }
    volatile double sink = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; i++)
        sink = sink + f(a[i & 1023], b[i & 1023]);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int usage() {
    std::fprintf(stderr, "usage: quorix-mathbench [--count N] [--threads T] [--seed S]\n"
                         "       quorix-mathbench --constants\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    uint64_t count = 100000000, seed = 19;
    unsigned threads = std::thread::hardware_concurrency();
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "--constants" && argc == 2) {
            std::fputs(mathConstants().c_str(), stdout);
            return 0;
        }
        if (i + 1 >= argc) return usage();
        char* end = nullptr;
        const unsigned long long v = std::strtoull(argv[++i], &end, 10);
        if (*end != '\0' || end == argv[i]) return usage();
        if (a == "--count" && v > 0)
            count = v;
        else if (a == "--threads" && v > 0 && v <= 256)
            threads = unsigned(v);
        else if (a == "--seed")
            seed = v;
        else
            return usage();
    }
    if (threads == 0) threads = 1;
    if (threads > count) threads = unsigned(count);

    std::vector<Counts[FNS][RANGES]> results(threads);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; t++) {
        const uint64_t share = count / threads + (t < count % threads ? 1 : 0);
        pool.emplace_back(work, seed * 1000003 + t, share, results[t]);
    }
    for (std::thread& t : pool)
        t.join();

    uint64_t gameWrong = 0;
    bool carefulOver = false;
    std::printf("%-62s %12s %12s %12s %12s %12s\n", "arguments", "drawn", "game != CR",
                "libc != CR", "game != libc", "careful");
    for (int f = 0; f < FNS; f++) {
        Counts all;
        for (int r = 0; r < RANGES; r++) {
            Counts c;
            for (unsigned t = 0; t < threads; t++)
                c.addUp(results[t][f][r]);
            all.addUp(c);
            const std::string name =
                std::string(FN_NAMES[f]) + " " + (f == ATAN2 ? DELTAS[r].name : ANGLES[r].name);
            std::printf("%-62s %12llu %12llu %12llu %12llu %12llu\n", name.c_str(),
                        (unsigned long long)c.n, (unsigned long long)c.gameWrong,
                        (unsigned long long)c.libWrong, (unsigned long long)c.differ,
                        (unsigned long long)c.careful);
        }
        std::printf("%-62s %12llu %12llu %12llu %12llu %12llu\n",
                    (std::string(FN_NAMES[f]) + ", all").c_str(), (unsigned long long)all.n,
                    (unsigned long long)all.gameWrong, (unsigned long long)all.libWrong,
                    (unsigned long long)all.differ, (unsigned long long)all.careful);
        gameWrong += all.gameWrong;
        if (all.careful * 1000 >= all.n) carefulOver = true;
    }
    std::printf(
        "CR: MPFR's correctly rounded value; libc: this build's C library; careful: the calls\n"
        "the quick path left to the double-double one.\n");
    // The cost of a call, as a ratio to the C library's on this machine.
    const int calls = 2000000;
    std::printf("time per call, game / libc: sin %.1f, cos %.1f, atan2 %.1f\n",
                timed([](double x, double) { return geoSin(x); }, calls) /
                    timed([](double x, double) { return std::sin(x); }, calls),
                timed([](double x, double) { return geoCos(x); }, calls) /
                    timed([](double x, double) { return std::cos(x); }, calls),
                timed([](double y, double x) { return geoAtan2(y, x); }, calls) /
                    timed([](double y, double x) { return std::atan2(y, x); }, calls));
    if (carefulOver) std::printf("the careful path took 1 call in 1,000 or more\n");
    return gameWrong == 0 && !carefulOver ? 0 : 1;
}
