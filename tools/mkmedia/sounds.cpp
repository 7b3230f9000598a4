// Synthesis of the game's sounds from sines, shaped noise and envelopes. Noise comes from a fixed
// sequence, so the files are the same on every build.
#include "sounds.h"

#include <cmath>
#include <cstdint>

namespace {

const double PI = 3.14159265358979323846;
const double TAU = 2 * PI;

struct Noise {
    uint32_t state;
};

double noiseNext(Noise& n) {
    n.state ^= n.state << 13;
    n.state ^= n.state >> 17;
    n.state ^= n.state << 5;
    return (n.state / 4294967295.0) * 2 - 1;
}

int samplesFor(double seconds) {
    return static_cast<int>(seconds * SND_RATE);
}

// Scales the sound so that its loudest sample reaches peak.
void normalise(std::vector<double>& s, double peak) {
    double m = 0;
    for (double v : s)
        m = std::fmax(m, std::fabs(v));
    if (m > 0)
        for (double& v : s)
            v *= peak / m;
}

// Short linear ramps at both ends so that no sound starts or stops with a click.
void edges(std::vector<double>& s, double seconds) {
    int n = samplesFor(seconds);
    int len = static_cast<int>(s.size());
    for (int i = 0; i < n && i < len; i++) {
        double k = static_cast<double>(i) / n;
        s[i] *= k;
        s[len - 1 - i] *= k;
    }
}

// A soft square: odd harmonics that fall off quickly, brighter than a sine, never harsh.
double softSquare(double phase) {
    return std::sin(phase) + std::sin(3 * phase) / 5 + std::sin(5 * phase) / 14;
}

std::vector<double> button() {
    std::vector<double> s(samplesFor(0.05));
    Noise n{0x1234567u};
    for (size_t i = 0; i < s.size(); i++) {
        double t = static_cast<double>(i) / SND_RATE;
        double body = std::sin(TAU * 1500 * t) * std::exp(-t / 0.010) +
                      0.4 * std::sin(TAU * 2900 * t) * std::exp(-t / 0.005);
        double tick = noiseNext(n) * std::exp(-t / 0.0015);
        s[i] = body + 0.5 * tick;
    }
    edges(s, 0.001);
    normalise(s, 0.55);
    return s;
}

std::vector<double> wallHit() {
    std::vector<double> s(samplesFor(0.24));
    Noise n{0x9e3779b9u};
    double phase = 0, low = 0;
    for (size_t i = 0; i < s.size(); i++) {
        double t = static_cast<double>(i) / SND_RATE;
        double f = 55 + 125 * std::exp(-t / 0.035); // the thud drops in pitch
        phase += TAU * f / SND_RATE;
        double thud = std::sin(phase) * std::exp(-t / 0.07);
        low += (noiseNext(n) - low) * 0.18;
        double crunch = low * 3.0 * std::exp(-t / 0.025);
        double clank = (std::sin(TAU * 523 * t) + 0.7 * std::sin(TAU * 1371 * t) +
                        0.4 * std::sin(TAU * 2219 * t)) *
                       0.22 * std::exp(-t / 0.045);
        s[i] = thud + crunch + clank;
    }
    edges(s, 0.002);
    normalise(s, 0.85);
    return s;
}

// Notes one after the other; each holds until the next starts and rings out after the last.
struct Note {
    double start, freq, length;
};

std::vector<double> tune(const std::vector<Note>& notes, double total, double decay, double vibrato,
                         double peak) {
    std::vector<double> s(samplesFor(total), 0.0);
    for (const Note& note : notes) {
        int i0 = samplesFor(note.start);
        int len = samplesFor(note.length);
        double phase = 0;
        for (int i = 0; i < len && i0 + i < static_cast<int>(s.size()); i++) {
            double t = static_cast<double>(i) / SND_RATE;
            double f =
                note.freq * (1 + vibrato * std::sin(TAU * 5.5 * t) * std::fmin(1.0, t / 0.15));
            phase += TAU * f / SND_RATE;
            double env = std::fmin(1.0, t / 0.006) * std::exp(-t / decay);
            double release = std::fmin(1.0, (note.length - t) / 0.02);
            s[i0 + i] += softSquare(phase) * env * release;
        }
    }
    edges(s, 0.002);
    normalise(s, peak);
    return s;
}

std::vector<double> coin() {
    return tune({{0.0, 987.77, 0.075}, {0.07, 1318.51, 0.26}}, 0.33, 0.12, 0.0, 0.6);
}

std::vector<double> failure() {
    return tune(
        {{0.0, 392.0, 0.24}, {0.22, 369.99, 0.24}, {0.44, 349.23, 0.24}, {0.66, 293.66, 0.62}}, 1.3,
        0.35, 0.012, 0.65);
}

std::vector<double> success() {
    std::vector<double> s = tune({{0.0, 523.25, 0.13},
                                  {0.11, 659.25, 0.13},
                                  {0.22, 783.99, 0.13},
                                  {0.33, 1046.5, 0.7},
                                  {0.33, 1318.51, 0.7},
                                  {0.33, 783.99, 0.7}},
                                 1.1, 0.4, 0.006, 0.65);
    return s;
}

// The engine: one burst whose every component repeats a whole number of times within it, so
// that the game restarting it whenever it ends gives an even drone.
std::vector<double> engine() {
    const int period = 300; // samples: a 73.5 Hz hum
    const int count = 22;
    const int len = period * count;
    std::vector<double> s(len, 0.0);
    // Noise made periodic by filtering around the loop twice and keeping the second pass.
    Noise n{0xC0FFEEu};
    std::vector<double> white(len);
    for (double& v : white)
        v = noiseNext(n);
    std::vector<double> rumble(len), roar(len);
    double a = 0, b = 0, c = 0;
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < len; i++) {
            a += (white[i] - a) * 0.03;
            b += (a - b) * 0.03;
            rumble[i] = b;
            c += (white[i] - c) * 0.2;
            roar[i] = c;
        }
    for (int i = 0; i < len; i++) {
        double p = 6.283185307179586 * i / period;
        // The pulse of the thrust: four beats per burst.
        double beat = 0.8 + 0.2 * std::sin(6.283185307179586 * 4.0 * i / len);
        double hum = std::sin(p) + 0.6 * std::sin(2 * p + 0.4) + 0.35 * std::sin(3 * p + 1.1) +
                     0.2 * std::sin(4 * p + 2.0) + 0.12 * std::sin(6 * p);
        // The roar is loudest at each firing of the hum, like a combustion pulse.
        double firing = 0.5 + 0.5 * std::cos(p);
        s[i] = (0.45 * hum + 9.0 * rumble[i] + 0.5 * roar[i] * firing) * beat;
    }
    edges(s, 0.003);
    normalise(s, 0.5);
    return s;
}

// A whoosh: band-passed noise whose band rises and falls, with a faint rising tone.
std::vector<double> fly() {
    std::vector<double> s(samplesFor(0.9));
    Noise n{0xBADA55u};
    double low = 0, band = 0, phase = 0;
    double total = static_cast<double>(s.size()) / SND_RATE;
    for (size_t i = 0; i < s.size(); i++) {
        double t = static_cast<double>(i) / SND_RATE;
        double u = t / total;
        double centre = 300 + 2400 * std::sin(PI * u);
        double g = 2 * std::sin(PI * centre / SND_RATE);
        // Chamberlin state-variable filter, band output.
        double x = noiseNext(n);
        low += g * band;
        double high = x - low - 0.25 * band;
        band += g * high;
        double env = std::pow(std::sin(PI * u), 1.5);
        phase += TAU * (260 + 520 * u) / SND_RATE;
        s[i] = (band * 0.5 + 0.1 * std::sin(phase)) * env;
    }
    edges(s, 0.005);
    normalise(s, 0.6);
    return s;
}

void put16(std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

} // namespace

std::string wavEncode(const std::vector<double>& samples) {
    uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::string s = "RIFF";
    put32(s, 36 + data);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1); // PCM
    put16(s, 1); // mono
    put32(s, SND_RATE);
    put32(s, SND_RATE * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, data);
    for (double v : samples) {
        long q = std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32767.0);
        put16(s, static_cast<unsigned>(static_cast<uint16_t>(static_cast<int16_t>(q))));
    }
    return s;
}

std::vector<Sound> sndAll() {
    return {{"game/sfx/button.wav", button()},   {"game/sfx/whit.wav", wallHit()},
            {"game/sfx/coin.wav", coin()},       {"game/sfx/failure.wav", failure()},
            {"game/sfx/success.wav", success()}, {"game/sfx/acc.wav", engine()},
            {"game/sfx/fly.wav", fly()}};
}
