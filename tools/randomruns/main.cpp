// quorix-randomruns DIR [--count N] [--seed S]
//     Writes N random maps and a random run of each (DIR/NNN.dat, DIR/NNN.rec; default 300, seed 1):
//     walled rooms of every size with walls of all colours, coins, pads, killers and finishes
//     strewn about, and runs that steer, thrust and brake in random holds. scripts/proof-lines.sh
//     --set DIR replays them, so that CI compares far more flights (bounces, pads, long turns)
//     than the proof runs between its builds. The same seed gives the same files on every machine:
//     only integer arithmetic.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Rng {
    uint64_t s;
    uint32_t next() { // xorshift64*
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return uint32_t((s * 0x2545F4914F6CDD1DULL) >> 32);
    }
    int below(int n) { return int(next() % uint32_t(n)); }
    int between(int a, int b) { return a + below(b - a + 1); }
};

std::string level(Rng& rng) {
    const int w = rng.between(12, 48), h = rng.between(10, 40);
    std::vector<std::string> rows(h, std::string(w, '/'));
    const char walls[] = "RGBW";
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            char& c = rows[y][x];
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                c = walls[rng.below(4)];
                continue;
            }
            const int roll = rng.below(1000);
            if (roll < 70) c = walls[rng.below(4)];
            else if (roll < 100) c = '$';
            else if (roll < 118) c = '+';
            else if (roll < 136) c = '-';
            else if (roll < 142) c = '#';
            else if (roll < 147) c = '<';
        }
    }
    // The start: a free block with free blocks around it.
    for (int tries = 0;; tries++) {
        const int x = rng.between(2, w - 3), y = rng.between(2, h - 3);
        bool free = true;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) free = free && rows[y + dy][x + dx] == '/';
        if (free || tries > 200) {
            rows[y][x] = '>';
            break;
        }
    }
    std::string out;
    for (const std::string& r : rows) out += r + "\r\n";
    const int timeMax = rng.between(10, 120) * 1000;
    auto line = [&out](const std::string& s) { out += s + "\r\n"; };
    line("[start]");
    line("direction=" + std::to_string(rng.below(360)));
    line("[size]");
    line("w=" + std::to_string(w));
    line("h=" + std::to_string(h));
    line("[time]");
    line("max=" + std::to_string(timeMax));
    line("bronze=" + std::to_string(timeMax * 8 / 10));
    line("silver=" + std::to_string(timeMax * 6 / 10));
    line("gold=" + std::to_string(timeMax * 4 / 10));
    line("[whits]");
    line("max=30");
    line("bronze=10");
    line("silver=5");
    line("gold=2");
    line("[coins]");
    line("bronze=1");
    line("silver=3");
    line("gold=5");
    line("[total]");
    line("bronze=10000");
    line("silver=30000");
    line("gold=60000");
    line("[complete]");
    line("medal=" + std::to_string(rng.between(0, 3)));
    return out;
}

// Holds of the steering, thrust and brake keys, several seconds of them after the countdown.
std::string run(Rng& rng) {
    static const char* const keys[] = {"-", "b", "left", "right", "left+b", "right+b", "up", "down+b"};
    // The brake burns ten times thrust's fuel: held now and then, briefly.
    static const char* const brakes[] = {"l", "left+l", "right+l", "b+l", "left+b+l", "right+b+l"};
    std::string out = "fuel " + std::to_string(rng.between(30, 100)) + "\n135 -\n";
    const int frames = rng.between(200, 1500);
    for (int at = 0; at < frames;) {
        // Mostly thrust and turns, held a few frames to a couple of seconds.
        const int n = rng.between(1, rng.below(4) == 0 ? 120 : 30);
        const char* hold = rng.below(3) == 0 ? "b" : keys[rng.below(int(sizeof keys / sizeof *keys))];
        if (rng.below(12) == 0) {
            hold = brakes[rng.below(int(sizeof brakes / sizeof *brakes))];
            if (n > 10) continue;
        }
        out += std::to_string(n) + " " + hold + "\n";
        at += n;
    }
    return out;
}

bool write(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    return bool(f);
}

int usage() {
    std::fprintf(stderr, "usage: quorix-randomruns DIR [--count N] [--seed S]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string dir = argv[1];
    long count = 300;
    unsigned long long seed = 1;
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc) return usage();
        char* end = nullptr;
        const unsigned long long v = std::strtoull(argv[i + 1], &end, 10);
        if (*end != '\0' || end == argv[i + 1]) return usage();
        if (std::string(argv[i]) == "--count" && v >= 1 && v <= 100000) count = long(v);
        else if (std::string(argv[i]) == "--seed") seed = v;
        else return usage();
    }
    std::error_code ignored; // a folder that cannot be made fails the first write
    std::filesystem::create_directories(dir, ignored);
    Rng rng{seed * 0x9E3779B97F4A7C15ULL + 1};
    for (long n = 0; n < count; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "/%03ld", n);
        if (!write(dir + name + ".dat", level(rng)) || !write(dir + name + ".rec", run(rng))) {
            std::fprintf(stderr, "quorix-randomruns: cannot write into '%s'\n", dir.c_str());
            return 1;
        }
    }
    std::printf("quorix-randomruns: %ld maps and runs in %s (seed %llu)\n", count, dir.c_str(), seed);
    return 0;
}
