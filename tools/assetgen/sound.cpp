#include "tools/assetgen/sound.hpp"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

#include "engine/util/rng.hpp"

namespace assetgen {

namespace {
constexpr double pi = std::numbers::pi;
constexpr double twoPi = 2 * pi;

std::vector<float> silence(double seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * sampleRate), 0.0f);
}

// The gain of a note `t` seconds after it starts, of `length` seconds in all: it rises over `attack`
// and falls over `release` along a half cosine, so that no note starts or stops with a step (a step in
// the wave, or in its slope, is heard as a click). 0 outside the note.
double noteGain(double t, double length, double attack, double release) {
    if (t < 0 || t >= length) return 0;
    double g = 1;
    if (t < attack) g *= 0.5 - 0.5 * std::cos(pi * t / attack);
    if (length - t < release) g *= 0.5 - 0.5 * std::cos(pi * (length - t) / release);
    return g;
}

// The attack of every tone: a few milliseconds, short enough to keep the sounds crisp.
constexpr double toneAttack = 0.003;

// A sound that is one note from end to end: shaped by noteGain over its whole length.
void shapeNote(std::vector<float>& s, double attack, double release) {
    const double length = static_cast<double>(s.size()) / sampleRate;
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] *= static_cast<float>(noteGain(static_cast<double>(i) / sampleRate, length, attack, release));
}

std::vector<float> chime() {
    const double length = 0.7;
    auto s = silence(length);
    const double partials[][3] = {
        {1568.0, 1.0, 5.0}, {2093.0, 0.7, 6.0}, {2637.0, 0.5, 7.0}, {3136.0, 0.3, 9.0}, {4186.0, 0.15, 12.0}};
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double v = 0;
        for (const auto& p : partials) {
            const double start = (&p - partials) * 0.035;  // a quick upward arpeggio
            if (t < start) continue;
            const double tt = t - start;
            v += p[1] * noteGain(tt, length - start, toneAttack, 0.06) * std::exp(-tt * p[2]) *
                 std::sin(twoPi * p[0] * tt);
        }
        s[i] = static_cast<float>(v);
    }
    return s;
}

// A band-pass filter of the second order, of gain 1 at its centre.
class BandPass {
  public:
    BandPass(double centre, double q) {
        const double w = twoPi * centre / sampleRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0_ = alpha / a0;
        a1_ = -2 * std::cos(w) / a0;
        a2_ = (1 - alpha) / a0;
    }
    double operator()(double x) {
        const double y = b0_ * (x - x2_) - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double b0_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One clap of a child's hands at `when` seconds: a burst of noise rung through the cupped palms (two
// band-pass stages about `centre`), rising within a couple of milliseconds and dying away with time
// constant `decay`.
void clap(std::vector<float>& s, double when, double centre, double gain, double decay, eng::Random& rng) {
    const double attack = 0.0015, length = attack + 6 * decay;
    BandPass palms(centre, 1.2), ring(centre * 1.15, 1.8);
    const auto start = static_cast<std::size_t>(when * sampleRate);
    const auto n = static_cast<std::size_t>(length * sampleRate);
    for (std::size_t k = 0; k < n && start + k < s.size(); ++k) {
        const double t = static_cast<double>(k) / sampleRate;
        const double v = ring(palms(rng.random() * 2 - 1));
        const double env = noteGain(t, length, attack, 0.003) * std::exp(-std::max(0.0, t - attack) / decay);
        s[start + k] += static_cast<float>(gain * env * v);
    }
}

std::vector<float> applause() {
    auto s = silence(3.0);
    eng::Random rng(4242);
    // A class of children clapping, each at a pace and pitch of its own and never quite evenly: they join
    // in over the first quarter second and stop one by one over the last second.
    const int children = 28;
    for (int c = 0; c < children; ++c) {
        const double pace = 1 / (3.4 + 2.2 * rng.random());  // seconds from clap to clap
        const double centre = 1100 + 1500 * rng.random();    // cupped hands ring low, flat ones high
        const double loud = 0.5 + 0.5 * rng.random();
        const double stop = 2.2 + 0.7 * rng.random();
        // the first child's first clap starts the sound
        for (double when = c == 0 ? 0.0 : 0.25 * rng.random(); when < stop;
             when += pace * (0.75 + 0.5 * rng.random())) {
            const double fade = when > 2.0 ? std::max(0.0, 1 - (when - 2.0) / 0.9) : 1.0;
            const double gain = loud * (0.7 + 0.3 * rng.random()) * fade;
            clap(s, when, centre * (0.92 + 0.16 * rng.random()), gain, 0.004 + 0.005 * rng.random(), rng);
        }
    }
    shapeNote(s, toneAttack, 0.2);
    return s;
}

std::vector<float> boing() {
    auto s = silence(0.32);
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double f = 220 + 240 * std::exp(-t * 10) + 40 * std::sin(twoPi * 14 * t) * std::exp(-t * 4);
        phase += twoPi * f / sampleRate;
        const double env = std::exp(-t * 9);
        s[i] = static_cast<float>(env * (std::sin(phase) + 0.25 * std::sin(2 * phase)));
    }
    shapeNote(s, 0.004, 0.03);
    return s;
}

std::vector<float> swoosh() {
    auto s = silence(0.42);
    eng::Random rng(777);
    double bp1 = 0, bp2 = 0, phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double f = 1800 * std::exp(-t * 4.5) + 200;  // falling
        const double w = twoPi * f / sampleRate;
        const double noise = rng.random() * 2 - 1;
        // a simple resonant band-pass following the falling pitch
        const double q = 0.08;
        bp1 += w * (noise - bp1 - q * bp2);
        bp2 += w * bp1;
        phase += w * 0.5;
        const double env = std::sin(pi * std::min(1.0, t / 0.42));
        s[i] = static_cast<float>(env * (bp1 * 0.6 + 0.35 * std::sin(phase)));
    }
    shapeNote(s, toneAttack, 0.04);
    return s;
}

std::vector<float> click() {
    auto s = silence(0.08);
    eng::Random rng(31);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double env = std::exp(-t * 70);
        s[i] = static_cast<float>(env * (std::sin(twoPi * 1400 * t) * 0.8 + std::sin(twoPi * 2900 * t) * 0.3 +
                                         (rng.random() * 2 - 1) * 0.2 * std::exp(-t * 300)));
    }
    shapeNote(s, 0.002, 0.01);
    return s;
}

std::vector<float> pop() {
    auto s = silence(0.16);
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double f = 280 + 900 * std::exp(-t * 35);
        phase += twoPi * f / sampleRate;
        s[i] = static_cast<float>(std::exp(-t * 28) * std::sin(phase));
    }
    shapeNote(s, 0.002, 0.02);
    return s;
}

std::vector<float> blink() {
    auto s = silence(0.15);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double env = std::sin(pi * t / 0.15);
        const double f = 1300 + 900 * t / 0.15;
        s[i] = static_cast<float>(env * env * 0.6 * std::sin(twoPi * f * t) +
                                  env * 0.2 * std::sin(twoPi * 2.0 * f * t));
    }
    shapeNote(s, toneAttack, 0.01);
    return s;
}

std::vector<float> ocean() {
    // 24 s of surf: brown-ish noise under slow swells whose period divides the loop, then the tail
    // cross-faded into the head so the ends join
    const double loopSeconds = 24.0, fadeSeconds = 2.0;
    const std::size_t n = static_cast<std::size_t>(loopSeconds * sampleRate);
    const std::size_t nf = static_cast<std::size_t>(fadeSeconds * sampleRate);
    std::vector<float> raw(n + nf);
    eng::Random rng(90210);
    double lp = 0, lp2 = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double noise = rng.random() * 2 - 1;
        const double swell = 0.55 + 0.45 * std::sin(twoPi * t / 6.0 - pi / 2);  // 4 swells a loop
        const double cut = 0.02 + 0.08 * swell;
        lp += cut * (noise - lp);
        lp2 += 0.02 * (lp - lp2);
        raw[i] = static_cast<float>((lp * 1.5 + lp2 * 2.0) * (0.25 + 0.75 * swell * swell));
    }
    std::vector<float> s(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t i = 0; i < nf; ++i) {
        const double a = static_cast<double>(i) / static_cast<double>(nf);
        s[i] = static_cast<float>(s[i] * std::sqrt(a) + raw[n + i] * std::sqrt(1 - a));
    }
    return s;
}

}  // namespace

std::vector<float> synthesize(const std::string& name) {
    if (name == "chime") return chime();
    if (name == "applause") return applause();
    if (name == "boing2") return boing();
    if (name == "return1") return swoosh();
    if (name == "button") return click();
    if (name == "pop") return pop();
    if (name == "splashblink") return blink();
    if (name == "ocean") return ocean();
    return {};
}

void levelSound(std::vector<float>& s, double targetRmsDb, double peakDb) {
    if (s.empty()) return;
    double sum = 0, peak = 0;
    for (float v : s) {
        sum += static_cast<double>(v) * v;
        peak = std::max(peak, static_cast<double>(std::abs(v)));
    }
    const double rms = std::sqrt(sum / static_cast<double>(s.size()));
    if (rms <= 0 || peak <= 0) return;
    double gain = std::pow(10.0, targetRmsDb / 20.0) / rms;
    gain = std::min(gain, std::pow(10.0, peakDb / 20.0) / peak);
    for (float& v : s) v = static_cast<float>(v * gain);
}

bool writeWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [f](std::uint32_t v) {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [f](std::uint16_t v) {
        const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(sampleRate);
    u32(sampleRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    for (float v : samples) {
        const long q = std::lround(std::clamp(static_cast<double>(v), -1.0, 1.0) * 32767.0);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

bool writeMp3(const std::filesystem::path& path, const std::vector<float>& samples) {
    lame_global_flags* lame = lame_init();
    if (!lame) return false;
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 96);
    lame_set_quality(lame, 3);
    lame_set_bWriteVbrTag(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    std::vector<short> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] =
            static_cast<short>(std::lround(std::clamp(static_cast<double>(samples[i]), -1.0, 1.0) * 32767.0));
    std::vector<unsigned char> out(
        static_cast<std::size_t>(1.25 * static_cast<double>(pcm.size()) + 7200 + 8192));
    const int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), out.data(),
                                     static_cast<int>(out.size()));
    if (n < 0) {
        lame_close(lame);
        return false;
    }
    const int m = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(lame);
    if (m < 0) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(out.data(), 1, static_cast<std::size_t>(n + m), f);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

}  // namespace assetgen
